#pragma once
// Key storm: seeded random sessions of the whole program, run headless in the current directory.
//
// A session is a key stream biased toward the keys the menus answer and toward answers that look
// valid (so it reaches deep into the flows), mixed with everything else a user can press: stray
// letters, punctuation, Enter, Backspace, Escape, Tab, extended keys, the close request, long
// lines and extreme numbers. Before it runs, the directory is emptied and, by the same seed,
// obstacles are planted where the program will write or read: directories under file names,
// damaged design files, a FIFO. The printer and the parallel port may be missing or failing.
//
// Shared by the storm tool (tools/arven_storm.cpp), the storm test (tests/flow/storm_test.cpp)
// and the whole-program fuzz target (fuzz/fuzz_program.cpp).
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/printer_device.hpp"
#include "console/surface.hpp"
#include "files/design_file.hpp"
#include "flow/program.hpp"
#include "flow/session.hpp"

namespace arven::storm {

// SplitMix64: the same numbers for a seed on every machine and library.
class Rng {
 public:
  // The seed is mixed first: neighbouring seeds must not give the same stream shifted by one.
  explicit Rng(std::uint64_t seed) : s_(mix(seed ^ 0x6A09E667F3BCC909ull)) {}
  std::uint64_t next() { return mix(s_ += 0x9E3779B97F4A7C15ull); }
  // 0 .. n-1
  std::size_t below(std::size_t n) { return n ? static_cast<std::size_t>(next() % n) : 0; }
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  static std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t s_;
};

// Every extended key: arrows, Home, End, Insert, Delete, Page Up/Down, F1-F10, the close request.
std::string extendedKeyNumber(std::size_t i);

// One character typed in a line. Never '/': typed names then stay inside the directory the
// storm runs in.
// A Q is mostly typed as something else: at the main menu it leads to the exit screen, and
// sessions that end early reach nothing.
char typedChar(Rng& r);

void typeLine(std::vector<std::string>& out, std::string_view text);

// Keys the menus and questions answer: main menu, yes/no questions, exit screen, save, recall and
// print menus, review screen.
// Q leads out of the program (the exit screen's E ends it), so it is rare: the session would
// otherwise end before it got anywhere.
inline constexpr std::string_view kMenuLetters = "DECSRPHYNLAWM4$VXFBGTKO0123456789Q";

// Numbers a design dialogue takes: frequencies, diameters, TAU, SIGMA, element counts, booms,
// impedances, spacings, in inches, metres, millimetres and feet.
inline constexpr const char* kPlausibleNumbers[] = {
    "14",  "30",   "7",    "3.5",  "50",  "144",  "430", "1.5", "0.5", "1",    "2",    "25",  "0.9",
    ".85", "0.93", "0.96", "0.15", ".17", "0.05", "12",  "8",   "20",  "6",    "600",  "300", "120",
    "40",  "100",  "200",  "300",  "450", "75",   "50",  "96",  "320", "1.2",  "0.25", "10",  "3",
    "28",  "1000", "0.8",  ".82",  "5",   "16",   "65",  "64",  "2.5", "0.75", "0.1"};

// Numbers at the edges: zero, negatives, the largest and smallest single-precision values,
// overflowing text (infinite in single precision), hexadecimal, octal and binary integers,
// 64-bit integers, text that reads as nothing.
inline constexpr const char* kExtremeNumbers[] = {"0",
                                                  "-1",
                                                  "1e38",
                                                  "1e-38",
                                                  "1e39",
                                                  "-1e39",
                                                  "&HFFFFFFFF",
                                                  "&H7FFFFFFF",
                                                  "&HFFFFFFFFFFFFFFFF",
                                                  "&O777",
                                                  "&B1011",
                                                  "3.4028235e38",
                                                  "1.4e-45",
                                                  "1d300",
                                                  "-1d-300",
                                                  "99999999999999999999",
                                                  "123456789012",
                                                  "-0",
                                                  ".",
                                                  "-",
                                                  "e5",
                                                  "1e",
                                                  "nan",
                                                  "inf",
                                                  "-inf",
                                                  "1,5",
                                                  "3 000",
                                                  "\"1,2\"",
                                                  "65.5",
                                                  "66",
                                                  "1e9",
                                                  "-65",
                                                  "2e-7",
                                                  "0.0000001",
                                                  "4294967296",
                                                  "-2147483649",
                                                  "1E+038",
                                                  "1.17549435E-38",
                                                  "abc",
                                                  "12abc",
                                                  "&H",
                                                  "&",
                                                  "+",
                                                  "++1",
                                                  "--1",
                                                  "1e-45",
                                                  "2.9",
                                                  "1.9999"};

inline constexpr const char* kAnswers[] = {"y", "n", "Y", "N", "yes", "no", "", " y", "y ", "m"};

// File names the saves and recalls share, so a recall often finds what an earlier save wrote
// (or an obstacle planted under the name).
inline constexpr const char* kNames[] = {
    "A",       "B",    "TEST",  "t",     "C",     "D", "E",  "F", "G", "",  "a b", "x,y",
    "\"q,r\"", "LPT1", "SCRN:", "scrn:", "A.LPD", ".", "..", "-", "~", "*", "?",   "A*"};

// Obstacles planted before a session: what stands where the program will write or read.
void plantObstacles(Rng& r);

// A printer in memory: the report is laid out and rendered, nothing leaves the process. It may
// be missing, or fail when the job starts or when the document is sent.
class MemoryPrinter final : public PrintBackend {
 public:
  enum class Mode { kWorks, kNoDefault, kOpenFails, kSendFails };
  explicit MemoryPrinter(Mode mode) : mode_(mode) {}
  bool findDefault(PageGeometry& g) override {
    if (mode_ == Mode::kNoDefault) return fail("no default destination");
    g = PageGeometry{612, 792, 18, 18, 36, 36};
    return true;
  }
  bool openJob(const std::string&) override {
    return mode_ == Mode::kOpenFails ? fail("the printer refused the job") : true;
  }
  bool sendDocument(std::string_view bytes) override {
    if (mode_ == Mode::kSendFails) return fail("the printer went away");
    bytes_ += bytes.size();
    return true;
  }
  bool finishJob() override { return true; }
  void cancelJob() override {}
  std::string error() const override { return error_; }
  std::size_t bytes() const { return bytes_; }

 private:
  bool fail(std::string why) {
    error_ = std::move(why);
    return false;
  }
  Mode mode_;
  std::string error_;
  std::size_t bytes_ = 0;
};

// What one session meets besides its keys.
struct Plan {
  std::uint64_t seed = 0;
  std::vector<std::string> keys;
  bool plantObstacles = true;
  int printer = 0;       // 0 none, 1 works, 2 no default, 3 job refused, 4 send fails
  std::string lpt1Path;  // the parallel port: a file here, or a port that is not there
  bool strict = false;   // check the derived values of the design too (designProblem)
};

// A whole errand as a user runs it, so that sessions reach the deep ends of the flows: a design
// entered and calculated, a file saved and recalled under one name, an export, a report.
void scenario(Rng& r, std::vector<std::string>& k);

// The key stream of one session, at most maxKeys long.
Plan makePlan(std::uint64_t seed, std::size_t maxKeys);

// Counts the keys taken, for the watchdog; ends the session (as if the keys ran out) once its
// time is up.
class TimedKeys final : public ScriptKeySource {
 public:
  TimedKeys(std::vector<std::string> keys, std::chrono::steady_clock::time_point deadline,
            std::atomic<std::uint64_t>& taken)
      : ScriptKeySource(std::move(keys)), deadline_(deadline), taken_(taken) {}
  std::string waitKey() override {
    if (onWait) onWait();
    if (std::chrono::steady_clock::now() > deadline_) {
      timedOut = true;
      throw KeysExhausted();
    }
    taken_.fetch_add(1, std::memory_order_relaxed);
    return ScriptKeySource::waitKey();
  }
  bool timedOut = false;
  std::function<void()> onWait;  // called whenever the program waits for a key

 private:
  std::chrono::steady_clock::time_point deadline_;
  std::atomic<std::uint64_t>& taken_;
};

// Ends the process when the program stops taking keys: a session that has not taken a key for
// the hang limit is stuck in a loop (or blocked) somewhere.
class Watchdog {
 public:
  explicit Watchdog(double hangSeconds) : hangSeconds_(hangSeconds), thread_([this] { watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  std::atomic<std::uint64_t> taken{0};
  // Names the session being run, for the message.
  void begin(std::uint64_t seed) {
    std::lock_guard lock(m_);
    seed_ = seed;
    active_ = true;
    lastTaken_ = taken.load();
    lastChange_ = std::chrono::steady_clock::now();
  }
  void end() {
    std::lock_guard lock(m_);
    active_ = false;
  }

 private:
  void watch() {
    std::unique_lock lock(m_);
    while (!stop_) {
      cv_.wait_for(lock, std::chrono::milliseconds(200));
      if (!active_) continue;
      const auto now = std::chrono::steady_clock::now();
      const std::uint64_t t = taken.load();
      if (t != lastTaken_) {
        lastTaken_ = t;
        lastChange_ = now;
      } else if (std::chrono::duration<double>(now - lastChange_).count() > hangSeconds_) {
        std::fprintf(stderr,
                     "\nkey storm: HANG: session with seed %llu took no key for %.0f s; replay it "
                     "with: arven-storm --seed %llu --sessions 1\n",
                     static_cast<unsigned long long>(seed_), hangSeconds_,
                     static_cast<unsigned long long>(seed_));
        std::fflush(stderr);
        std::abort();
      }
    }
  }
  double hangSeconds_;
  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false, active_ = false;
  std::uint64_t seed_ = 0, lastTaken_ = 0;
  std::chrono::steady_clock::time_point lastChange_;
  std::thread thread_;
};

// Empties the current directory (the storm's own temporary directory).
void emptyCurrentDirectory();

// What must hold of the design whenever the program is back at the main menu (inside a dialogue
// a refused answer may stand in the record until it is asked again): no NaN or infinity.
// Returns the first thing that does not hold, or "".
// The parameters, the estimates and the element table always; with `strict` also the values the
// calculation and the report derive (feeder, dipole impedances, ratios, feedline utility).
std::string designProblem(const Design& d, bool strict);

inline constexpr std::string_view kMainMenuTitle =
    "                             ARVEN 3.34   MAIN MENU";

// How deep sessions go: the places a session reached, told by what the screen showed.
struct Milestone {
  const char* what;
  const char* shown;
};
inline constexpr Milestone kMilestones[] = {
    {"entered a design", "Approx. Gain ="},
    {"calculated a design", "Feeder Impedance ="},
    {"saved a design file", "saved to:"},
    {"recalled a design file", "Finished recalling parameters."},
    {"had a recall refused", "was not recalled:"},
    {"ran an export", "Saving Design as "},
    {"was told a file was not written", "was not written:"},
    {"printed or viewed the report", "Calculation of Design:"},
    {"was told the report was not printed", "Not printed:"},
    {"viewed the layout", "Magnify? (Y/N)"},
    {"reached the exit screen", "PRESS  'E' TO EXIT"},
};
inline constexpr std::size_t kMilestoneCount = std::size(kMilestones);

// The design files (.LPD, .LPA, any letter case) of the current directory and what they hold.
std::map<std::string, std::string> designFiles();

struct Outcome {
  std::map<std::string, std::string> planted;  // design files before the session
  std::string problem;                         // the first broken design seen at the main menu
  unsigned reached = 0;                        // bit i: kMilestones[i]
  std::size_t keysOffered = 0;
  std::size_t keysTaken = 0;
  bool ended = false;     // E on the exit screen
  bool timedOut = false;  // cut at its time limit
  Design design;
  std::string screen;
};

// Runs one session in the current directory, which it empties first. Exceptions other than the
// end of the keys go to the caller: the program must never throw one. A surface may be handed in
// to be reused (start-up clears it): a fresh one per session costs more than a short session.
// A session of more than maxSeconds ends as if its keys had run out; with an infinite maxSeconds
// only its keys end it.
Outcome runPlan(const Plan& plan, const Font* font, double maxSeconds,
                std::atomic<std::uint64_t>& taken, Surface* reuse = nullptr);

// What must hold after any session: a sound design at every main menu, no temporary file left.
// Returns the first thing that does not hold, or "".
std::string checkOutcome(const Outcome& out);

// The session as an input of the whole-program fuzz target (fuzz/fuzz_program.cpp): a first byte
// choosing the printer and the port, then a byte per key (Enter as LF, an extended key as 0 and
// its number). Keys that target cannot express (LF itself, codes 0x7F-0x9F) become Enter.
std::string fuzzInput(const Plan& plan);

// Where the storm's files go: $TMPDIR, or memory (/dev/shm) when there is one, so the syncs of
// every save cost nothing.
std::string stormTempBase();

// A fresh directory under stormTempBase().
std::string makeStormDirectory();

}  // namespace arven::storm
