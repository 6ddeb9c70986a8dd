#pragma once
#include <string>

#include "console/channels.hpp"

namespace arven {

// Opens the first parallel port (its device name, or the file a test points it at) on an output
// channel. A port that is missing or cannot be written leaves the channel closed: false, with
// the reason in error.
bool openParallelPort(Channels& channels, int channel, const std::string& path, std::string& error);

}  // namespace arven
