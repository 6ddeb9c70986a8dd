#pragma once

namespace arven {

// Spacing of two round tubes of diameter d that gives a line of impedance z: the wide-spacing
// approximation from 300 ohms up, the arccosh relation below.
float feedSpacing(float z, float d);

}  // namespace arven
