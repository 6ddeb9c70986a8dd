// The SDL window: built by the platform layer.
