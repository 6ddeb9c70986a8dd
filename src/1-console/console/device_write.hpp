#pragma once
// Writing to a device or FIFO (the parallel port) that may stop taking bytes: a printer out of
// paper, a reader that stopped reading.
#include <chrono>
#include <string>
#include <string_view>

#include "console/window_wait.hpp"

namespace arven {

// How long a device may take no byte at all before the write gives up, as the print service is
// waited for.
inline constexpr std::chrono::milliseconds kDeviceStallLimit{15000};

// Writes everything to fd (opened O_NONBLOCK). While the device takes nothing, waits for it
// with poll(), the window kept painted through wait; a wait without progress for stallLimit
// ends the write. Returns 0, the errno of a failure, or ETIME for a device that stopped taking
// bytes; sent (when given) counts the bytes the device took, so a failure can say what went out.
int writeToDevice(int fd, std::string_view bytes, std::chrono::milliseconds stallLimit,
                  const WindowWait& wait, std::size_t* sent = nullptr);

// The reason told for a device that took nothing for stallLimit.
std::string deviceStallReason(std::chrono::milliseconds stallLimit);

}  // namespace arven
