#pragma once
// The devices a headless run prints on: the default printer where the platform layer is built.
#include "flow/session.hpp"

namespace arven {

struct ToolDevices {
  explicit ToolDevices(Session&) {}
};

}  // namespace arven
