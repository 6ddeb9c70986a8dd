#include "console/device_write.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "console/file_steps.hpp"

namespace arven {

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(left.count());
}

// Whether fd takes bytes again before the deadline. Without a window, poll() waits alone; with
// one, poll() waits on a thread of its own while the window waits, woken when poll() returns.
bool waitWritable(int fd, Clock::time_point deadline, const WindowWait& wait) {
  if (!wait.wait) {
    for (;;) {
      pollfd p{fd, POLLOUT, 0};
      const int n = ::poll(&p, 1, millisecondsLeft(deadline));
      if (n > 0) return true;  // writable, or an error the next write reports
      if (n == 0) return false;
      if (errno != EINTR) return true;
    }
  }
  int stop[2];
  if (::pipe2(stop, O_CLOEXEC) != 0) return true;  // the next write tells
  file_steps::UniqueFd stopRead(stop[0]), stopWrite(stop[1]);
  std::atomic<bool> ready{false};
  std::thread watcher([&] {
    pollfd p[2] = {{fd, POLLOUT, 0}, {stopRead.get(), POLLIN, 0}};
    while (::poll(p, 2, -1) < 0 && errno == EINTR) {
    }
    if (p[1].revents) return;  // given up
    ready = true;
    if (wait.wake) wait.wake();
  });
  const bool done = wait.wait([&] { return ready.load(); }, deadline);
  const char byte = 0;
  while (::write(stopWrite.get(), &byte, 1) < 0 && errno == EINTR) {
  }
  watcher.join();
  return done || ready;
}

}  // namespace

int writeToDevice(int fd, std::string_view bytes, std::chrono::milliseconds stallLimit,
                  const WindowWait& wait, std::size_t* sent) {
  auto lastProgress = Clock::now();
  for (;;) {
    std::size_t written = 0;
    const int err = file_steps::writeAll(fd, bytes.data(), bytes.size(), &written);
    bytes.remove_prefix(written);
    if (sent) *sent += written;
    if (err != EAGAIN) return err;
    // Full: the limit counts from the last byte taken.
    if (written > 0) lastProgress = Clock::now();
    const auto deadline = lastProgress + stallLimit;
    if (!waitWritable(fd, deadline, wait) || Clock::now() >= deadline) return ETIME;
  }
}

std::string deviceStallReason(std::chrono::milliseconds stallLimit) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(stallLimit).count();
  return "it took no bytes for " + std::to_string(seconds) +
         (seconds == 1 ? " second" : " seconds");
}

}  // namespace arven
