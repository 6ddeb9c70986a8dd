// first_frame_probe [--idle SECONDS] -- PROGRAM [ARGS...]
// Starts PROGRAM on the current X display and measures, from outside the program:
//   startup_ms  from just before exec to the first frame on the screen: the first top-level
//               window mapped after the start whose pixel (5,5) shows light blue (85,85,255);
//   cpu_ms      CPU time the program itself had used by then (/proc/PID/schedstat: exact to the
//               nanosecond and, unlike wall time, not stretched by other work on the machine);
//   idle_ticks  CPU clock ticks (utime + stime) used while the program waits SECONDS for a key,
//               counted from 1 s after the first frame;
//   hwm_kb      peak resident set size (VmHWM) at the end.
// Then ends the program with SIGTERM. Prints one line of name=value pairs; exit 1 on timeout.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

long cpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> f; ++i) {  // field 3 is the state
    if (i == 14) utime = std::stol(f);
    if (i == 15) {
      stime = std::stol(f);
      break;
    }
  }
  return utime + stime;
}

double cpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = -1;
  in >> ns;
  return ns / 1e6;
}

long statusKb(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return -1;
}

int fail(pid_t pid, const char* what) {
  std::fprintf(stderr, "first_frame_probe: %s\n", what);
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int idleSeconds = 0, first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--idle") == 0) idleSeconds = std::atoi(argv[2]), first = 3;
  if (first >= argc || std::strcmp(argv[first], "--") != 0 || first + 1 >= argc) {
    std::fprintf(stderr, "usage: first_frame_probe [--idle SECONDS] -- PROGRAM [ARGS...]\n");
    return 2;
  }
  char** command = argv + first + 1;

  Display* display = XOpenDisplay(nullptr);
  if (!display) return fail(0, "no X display");
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(command[0], command);
    _exit(127);
  }
  const auto deadline = start + std::chrono::seconds(20);

  // Wait for the window to be mapped: events only, no polling.
  Window window = 0;
  while (!window) {
    if (Clock::now() > deadline) return fail(pid, "no window mapped within 20 s");
    if (!XPending(display)) {
      pollfd pfd{ConnectionNumber(display), POLLIN, 0};
      poll(&pfd, 1, 100);
      continue;
    }
    XEvent ev;
    XNextEvent(display, &ev);
    if (ev.type == MapNotify && ev.xmap.event == root && !ev.xmap.override_redirect)
      window = ev.xmap.window;
  }
  // Then look at one pixel until the first frame is there (every 0.2 ms: the probe's own error).
  for (;;) {
    if (Clock::now() > deadline) return fail(pid, "no frame within 20 s");
    XImage* image = XGetImage(display, window, 5, 5, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
    if (image) XDestroyImage(image);
    if (pixel == 0x5555FF) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const double startupMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  const double startupCpuMs = cpuMs(pid);

  long idleTicks = -1;
  if (idleSeconds > 0) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long before = cpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    idleTicks = cpuTicks(pid) - before;
  }
  const long hwm = statusKb(pid, "VmHWM:");
  const long threads = statusKb(pid, "Threads:");
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(display);
  std::printf("startup_ms=%.1f cpu_ms=%.1f hwm_kb=%ld threads=%ld idle_ticks=%ld ticks_per_s=%ld\n",
              startupMs, startupCpuMs, hwm, threads, idleTicks, sysconf(_SC_CLK_TCK));
  return 0;
}
