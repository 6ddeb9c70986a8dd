#pragma once
// Runs part of a test in a forked child, for what must not reach the test process itself: a
// file-size limit standing in for a full disk, or an ordinary user's rights under root.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace arven::test {

// Runs body in a child and returns the text it returned. A child that does not end normally
// (killed by a signal, or ended by the program under test) is a test failure.
template <class Body>
std::string inChild(Body body) {
  int fds[2];
  if (::pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "no fork";
    return {};
  }
  if (child == 0) {
    ::close(fds[0]);
    const std::string said = body();
    for (std::size_t done = 0; done < said.size();) {
      const ssize_t n = ::write(fds[1], said.data() + done, said.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string said;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
    said.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the child did not end normally: status " << status;
  return said;
}

}  // namespace arven::test
