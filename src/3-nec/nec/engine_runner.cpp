#include "nec/engine_runner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "console/channels_file.hpp"
#include "console/held_signals.hpp"
#include "nec/engine_output.hpp"
#include "nec/private_directory.hpp"

extern char** environ;

namespace arven::nec {

namespace {

namespace fs = std::filesystem;

// An output nec2c left, or nothing where it left none.
std::string readWhole(const fs::path& path) {
  auto text = readWholeFile(path.string(), WholeRead::ToTheEnd);
  return text ? std::move(text.value()) : std::string();
}

bool writeWhole(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

// Whether the output holds a frequency's answer, read a line at a time.
bool answersAFrequency(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);)
    if (line.find("FREQUENCY :") != std::string::npos) return true;
  return false;
}

// A child process: its id and a descriptor that becomes readable when it ends.
struct Child {
  pid_t pid = -1;
  int pidfd = -1;
  bool ended = false;
  int status = 0;
};

// The engine refuses long file names: it runs in the private directory on short ones. -1 with
// the error number in error when it cannot start. The child is told to die with this process
// (a rank or tool killed outright leaves no engine running on without a time limit); the check
// of its parent after that closes the window in which the parent died before the request.
pid_t spawnEngine(const std::string& engine, const fs::path& dir, int part, int& error) {
  const std::string deck = "p" + std::to_string(part) + ".nec",
                    out = "p" + std::to_string(part) + ".out",
                    log = (dir / ("p" + std::to_string(part) + ".log")).string();
  std::vector<std::string> args = {engine, "-i", deck, "-o", out};
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int report[2];  // the child's errno when it cannot start the engine; closed by exec
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = errno;
    return -1;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here: the parent may have other threads.
    int err = 0;
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) err = errno;
    if (!err && getppid() != parent) _exit(127);
    const int in = err ? -1 : open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (!err && in < 0) err = errno;
    const int to = err ? -1 : open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (!err && to < 0) err = errno;
    if (!err && chdir(dir.c_str()) != 0) err = errno;
    if (!err && (dup2(in, 0) < 0 || dup2(to, 1) < 0 || dup2(to, 2) < 0)) err = errno;
    // The engine gets the signal mask of a fresh program, not the parent's blocked set.
    sigset_t none;
    sigemptyset(&none);
    if (!err) sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!err) execve(engine.c_str(), argv.data(), environ);
    if (!err) err = errno;
    while (write(report[1], &err, sizeof err) < 0 && errno == EINTR) {
    }
    _exit(127);
  }
  close(report[1]);
  if (pid < 0) {
    error = errno;
    close(report[0]);
    return -1;
  }
  int childError = 0;
  ssize_t n;
  while ((n = read(report[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof childError)) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    error = childError;
    return -1;
  }
  error = 0;
  return pid;
}

// Interrupt, hang-up and terminate signals arrive as a readable descriptor while the engine
// runs (HeldSignals), so the children are stopped and the scratch directory removed before the
// program ends. SIGCHLD is held the same way, for a child that has no pidfd to wait on (a
// kernel before 5.3): its ending then wakes the wait too, and no wait goes on past the deadline.

enum class Wait { AllEnded, Deadline, Signal, Failed };

// Without a pidfd or a SIGCHLD descriptor a child's end wakes nothing: the wait then looks
// again at this interval, still bounded by the deadline.
constexpr int kBlindCheckMs = 100;

// Waits for every child until the deadline without polling in a loop: the pidfds become
// readable as the children end (SIGCHLD for a child without one). Failed, with the system's
// reason in error, when the wait itself fails.
Wait waitAll(std::vector<Child>& children, std::chrono::steady_clock::time_point deadline,
             const HeldSignals& held, const HeldSignals& childEnds, int& signal, int& error) {
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<Child*> waiting;
    bool blind = false;  // a child whose end only SIGCHLD (or a second look) tells
    for (Child& c : children) {
      if (c.ended) continue;
      if (c.pidfd < 0) {
        if (waitpid(c.pid, &c.status, WNOHANG) == c.pid)
          c.ended = true;
        else
          blind = true;
        continue;
      }
      fds.push_back({c.pidfd, POLLIN, 0});
      waiting.push_back(&c);
    }
    if (fds.empty() && !blind) return Wait::AllEnded;
    const std::size_t signals = fds.size();
    if (held.fd() >= 0) fds.push_back({held.fd(), POLLIN, 0});
    if (blind && childEnds.fd() >= 0) fds.push_back({childEnds.fd(), POLLIN, 0});
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Wait::Deadline;
    long long timeout = std::min<long long>(left.count(), 1 << 30);
    if (blind && childEnds.fd() < 0) timeout = std::min<long long>(timeout, kBlindCheckMs);
    const int ready = poll(fds.data(), fds.size(), static_cast<int>(timeout));
    if (ready < 0 && errno != EINTR) {
      error = errno;
      return Wait::Failed;
    }
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      if (fds[i].revents == 0) continue;
      if (waitpid(waiting[i]->pid, &waiting[i]->status, WNOHANG) == waiting[i]->pid)
        waiting[i]->ended = true;
    }
    if (held.fd() >= 0 && fds[signals].revents != 0) {
      signal = held.take();
      return Wait::Signal;
    }
    if (blind && childEnds.fd() >= 0)
      while (childEnds.take() != 0) {
      }  // several endings may share one SIGCHLD: every child is looked at again above
  }
}

std::string seconds(std::chrono::milliseconds ms) {
  std::ostringstream s;
  s << static_cast<double>(ms.count()) / 1000.0 << " s";
  return s.str();
}

}  // namespace

std::optional<std::string> findEngine(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::nullopt;
}

EngineRun runEngine(const std::string& engine, const std::vector<std::string>& decks,
                    std::chrono::milliseconds limit) {
  std::vector<std::string> outputs;
  EngineRun run = runEngine(engine, decks, limit, [&](std::size_t, std::istream& output) {
    std::ostringstream text;
    text << output.rdbuf();
    outputs.push_back(text.str());
  });
  if (run.status == EngineRun::Status::Done) run.outputs = std::move(outputs);
  return run;
}

EngineRun runEngine(const std::string& engine, const std::vector<std::string>& decks,
                    std::chrono::milliseconds limit, const EngineOutputRead& read) {
  EngineRun run;
  // Held before the directory is made and let go after it is removed: a signal that arrives
  // as the engines end is taken (or stays pending) only once nothing is left behind.
  const HeldSignals held;
  const HeldSignals childEnds({SIGCHLD});
  PrivateDirectory dir;
  if (!dir.ok()) {
    run.message = std::string("cannot make a temporary directory: ") + std::strerror(errno);
    return run;
  }
  for (std::size_t i = 0; i < decks.size(); ++i) {
    if (!writeWhole(dir.path() / ("p" + std::to_string(i) + ".nec"), decks[i])) {
      run.message = "cannot write the engine's input in " + dir.path().string();
      return run;
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<Child> children(decks.size());
  bool started = true;
  int spawnError = 0;
  for (std::size_t i = 0; i < decks.size() && started; ++i) {
    children[i].pid = spawnEngine(engine, dir.path(), static_cast<int>(i), spawnError);
    if (children[i].pid < 0) {
      started = false;
      children.resize(i);
      break;
    }
    children[i].pidfd = static_cast<int>(syscall(SYS_pidfd_open, children[i].pid, 0));
  }
  int signal = 0, waitError = 0;
  const Wait waited =
      started ? waitAll(children, deadline, held, childEnds, signal, waitError) : Wait::AllEnded;
  for (Child& c : children) {
    if (!c.ended) {
      kill(c.pid, SIGKILL);
      waitpid(c.pid, &c.status, 0);
      c.ended = true;
    }
    if (c.pidfd >= 0) close(c.pidfd);
  }
  if (!started) {
    run.message = "cannot start " + engine + ": " + std::strerror(spawnError);
    return run;
  }
  if (waited == Wait::Signal) {
    run.status = EngineRun::Status::Interrupted;
    run.signal = signal;
    run.message = std::string("stopped by ") + strsignal(signal);
    return run;
  }
  if (waited == Wait::Failed) {
    run.message = std::string("cannot wait for nec2c: ") + std::strerror(waitError);
    return run;
  }
  if (waited == Wait::Deadline) {
    run.status = EngineRun::Status::TimedOut;
    run.message = "the time limit of " + seconds(limit) + " ran out while nec2c was solving " +
                  std::to_string(decks.size()) +
                  " part(s) of the sweep; a longer one is set with --timeout";
    return run;
  }
  // Every part checked before any is read: an answer, or the engine's own words why not.
  for (std::size_t i = 0; i < children.size(); ++i) {
    const std::string p = "p" + std::to_string(i);
    const bool fine = WIFEXITED(children[i].status) && WEXITSTATUS(children[i].status) == 0 &&
                      answersAFrequency(dir.path() / (p + ".out"));
    if (!fine) {
      run.status = EngineRun::Status::Refused;
      std::string log = readWhole(dir.path() / (p + ".log"));
      run.message = log + engineErrorLines(readWhole(dir.path() / (p + ".out")));
      if (run.message.empty()) run.message = "nec2c ended without an answer\n";
      return run;
    }
  }
  for (std::size_t i = 0; i < children.size(); ++i) {
    std::ifstream output(dir.path() / ("p" + std::to_string(i) + ".out"), std::ios::binary);
    read(i, output);
  }
  run.status = EngineRun::Status::Done;
  return run;
}

}  // namespace arven::nec
