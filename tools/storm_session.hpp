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
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <cctype>
#include <map>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
#include "flow/program.hpp"
#include "files/design_file.hpp"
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
  template <class T, std::size_t N> const T& pick(const T (&items)[N]) { return items[below(N)]; }

 private:
  static std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t s_;
};

// Every extended key: arrows, Home, End, Insert, Delete, Page Up/Down, F1-F10, the close request.
inline std::string extendedKeyNumber(std::size_t i) {
  static constexpr char kLetters[] = {'H', 'P', 'K', 'M', 'G', 'O', 'R', 'S', 'I', 'Q', 'k'};
  constexpr std::size_t kNamed = sizeof kLetters;
  i %= kNamed + 10;
  return i < kNamed ? extendedKey(kLetters[i]) : keys::function(static_cast<int>(i - kNamed) + 1);
}

// One character typed in a line. Never '/': typed names then stay inside the directory the
// storm runs in.
// A Q is mostly typed as something else: at the main menu it leads to the exit screen, and
// sessions that end early reach nothing.
inline char typedChar(Rng& r) {
  if (r.chance(85)) {
    char c = static_cast<char>(' ' + r.below(95));
    if ((c == 'q' || c == 'Q') && r.chance(90)) c = 'z';
    return c == '/' ? '_' : c;
  }
  return static_cast<char>(128 + r.below(128));
}

inline void typeLine(std::vector<std::string>& out, std::string_view text) {
  for (char c : text) out.emplace_back(1, c == '/' ? '_' : c);
  out.push_back(keys::kEnter);
}

// Keys the menus and questions answer: main menu, yes/no questions, exit screen, save, recall and
// print menus, review screen.
// Q leads out of the program (the exit screen's E ends it), so it is rare: the session would
// otherwise end before it got anywhere.
inline constexpr std::string_view kMenuLetters = "DECSRPHYNLAWM4$VXFBGTKO0123456789Q";

// Numbers a design dialogue takes: frequencies, diameters, TAU, SIGMA, element counts, booms,
// impedances, spacings, in inches, metres, millimetres and feet.
inline constexpr const char* kPlausibleNumbers[] = {
    "14", "30", "7", "3.5", "50", "144", "430", "1.5", "0.5", "1", "2", "25", "0.9", ".85",
    "0.93", "0.96", "0.15", ".17", "0.05", "12", "8", "20", "6", "600", "300", "120", "40",
    "100", "200", "300", "450", "75", "50", "96", "320", "1.2", "0.25", "10", "3", "28", "1000",
    "0.8", ".82", "5", "16", "65", "64", "2.5", "0.75", "0.1"};

// Numbers at the edges: zero, negatives, the largest and smallest single-precision values,
// overflowing text (infinite in single precision), hexadecimal, octal and binary integers,
// 64-bit integers, text that reads as nothing.
inline constexpr const char* kExtremeNumbers[] = {
    "0", "-1", "1e38", "1e-38", "1e39", "-1e39", "&HFFFFFFFF", "&H7FFFFFFF", "&HFFFFFFFFFFFFFFFF",
    "&O777", "&B1011", "3.4028235e38", "1.4e-45", "1d300", "-1d-300", "99999999999999999999",
    "123456789012", "-0", ".", "-", "e5", "1e", "nan", "inf", "-inf", "1,5", "3 000", "\"1,2\"",
    "65.5", "66", "1e9", "-65", "2e-7", "0.0000001", "4294967296", "-2147483649", "1E+038",
    "1.17549435E-38", "abc", "12abc", "&H", "&", "+", "++1", "--1", "1e-45", "2.9", "1.9999"};

inline constexpr const char* kAnswers[] = {"y", "n", "Y", "N", "yes", "no", "", " y", "y ", "m"};

// File names the saves and recalls share, so a recall often finds what an earlier save wrote
// (or an obstacle planted under the name).
inline constexpr const char* kNames[] = {"A", "B", "TEST", "t", "C", "D", "E", "F", "G", "",
                                         "a b", "x,y", "\"q,r\"", "LPT1", "SCRN:", "scrn:",
                                         "A.LPD", ".", "..", "-", "~", "*", "?", "A*"};

// Obstacles planted before a session: what stands where the program will write or read.
inline void plantObstacles(Rng& r) {
  namespace fs = std::filesystem;
  std::error_code ec;
  auto put = [](const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
  };
  static constexpr const char* kDirectories[] = {"A.LPD", "TEST.NEC", "B.ANT", ".A.LPD.tmp",
                                                 "TEST.LPA", "C.N4W", "t.LPD", ".TEST.NEC.tmp",
                                                 "A.LPA", "LPT1.OUT"};
  static constexpr const char* kDesignTexts[] = {
      " 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n",
      " 14 30 0.9 0.15 600 12 96 320 1.5\r\n",
      " 14 30 0.9 0.15 600 1000 96 320 1.5 0.5 1.5 100\r\n",
      " 14 30 0.9 0.15 600 65.5 96 320 1.5 0.5 1.5 100\r\n",
      " 14 30 0.9 0.15 600 -3 96 320 1.5 0.5 1.5 100\r\n",
      " 1e39 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n",
      " 0 0 0 0 0 0 0 0 0 0 0 0\r\n",
      " 14 30 1 0 600 12 0 320 0 0 0 0\r\n",
      " 3000 30 0.999 1e-38 3.4e38 64 1e-38 3.4e38 8 8 8 1e38\r\n",
      " 14 30\r\n",
      "\x1a 14 30 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\r\n",
      "&HFFFFFFFF,&HFFFFFFFF,&HFFFFFFFF,&HFFFFFFFF,&HFFFFFFFF,&HFFFFFFFF,&H7,&H7,&H7,&H7,&H7,&H7\n",
      "\"14,30\" 0.9 0.15 600 12 96 320 1.5 0.5 1.5 100\n",
      " 14 30 0.9 0.15 600 2 96 320 1.5 0.5 1.5 100\r\n",
      " 2 30 0.8 0.05 1 3 1 1 0.01 0.01 0.01 75\r\n"};
  static constexpr const char* kDesignNames[] = {"A", "B", "TEST", "t", "C", "D", "E", "F", "G"};
  const int directories = r.chance(30) ? 1 + static_cast<int>(r.below(3)) : 0;
  for (int i = 0; i < directories; ++i) fs::create_directory(r.pick(kDirectories), ec);
  const int files = r.chance(50) ? 1 + static_cast<int>(r.below(4)) : 0;
  for (int i = 0; i < files; ++i) {
    const std::string name = std::string(r.pick(kDesignNames)) + (r.chance(60) ? ".LPD" : ".LPA");
    if (r.chance(75)) {
      put(name, r.pick(kDesignTexts));
    } else {
      std::string junk(r.below(300), '\0');
      for (char& c : junk) c = static_cast<char>(r.below(256));
      put(name, junk);
    }
  }
  if (r.chance(5)) ::mkfifo(r.chance(50) ? "F.LPD" : "G.LPA", 0666);
}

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
  int printer = 0;          // 0 none, 1 works, 2 no default, 3 job refused, 4 send fails
  std::string lpt1Path;     // the parallel port: a file here, or a port that is not there
  bool strict = false;      // check the derived values of the design too (designProblem)
};

// A whole errand as a user runs it, so that sessions reach the deep ends of the flows: a design
// entered and calculated, a file saved and recalled under one name, an export, a report.
inline void scenario(Rng& r, std::vector<std::string>& k) {
  auto name = [&] { return std::string(r.pick(kNames)); };
  switch (r.below(4)) {
    case 0: {
      static constexpr const char* kDesigns[][7] = {
          {"14", "30", "1.5", "y", ".9", ".15", ""}, {"7", "30", "25", "y", ".85", ".12", ""},
          {"50", "144", "0.5", "y", ".93", ".17", ""}, {"3.5", "30", "2", "y", ".8", ".05", ""}};
      k.push_back("d");
      for (const char* a : r.pick(kDesigns)) typeLine(k, a);
      k.push_back("c");
      for (const char* a : {"", "", r.chance(50) ? "50" : "200"}) typeLine(k, a);
      k.push_back(r.chance(80) ? "n" : "y");
      typeLine(k, "");
      break;
    }
    case 1: {
      const std::string n = name();
      const char* form = r.chance(70) ? "d" : "l";
      k.push_back("s");
      k.push_back(form);
      typeLine(k, n);
      typeLine(k, "");
      k.push_back("r");
      k.push_back(r.chance(80) ? form : "d");
      typeLine(k, n);
      typeLine(k, "");
      k.push_back(r.chance(80) ? "n" : "y");
      break;
    }
    case 2: {
      static constexpr const char* kExports[] = {"n", "w", "a", "4", "$", "A", "N", "W"};
      k.push_back("s");
      k.push_back(r.pick(kExports));
      typeLine(k, name());
      const int answers = 3 + static_cast<int>(r.below(10));
      for (int i = 0; i < answers; ++i) {
        if (r.chance(30)) k.push_back(r.chance(50) ? "n" : "y");
        else typeLine(k, r.chance(80) ? r.pick(kPlausibleNumbers) : r.pick(kExtremeNumbers));
      }
      typeLine(k, "");
      break;
    }
    default: {
      static constexpr const char* kDestinations[] = {"p", "d", "v", "l", "P", "V"};
      k.push_back("p");
      k.push_back(r.pick(kDestinations));
      for (int i = 0, n = 2 + static_cast<int>(r.below(5)); i < n; ++i)
        typeLine(k, r.chance(80) ? "" : r.pick(kAnswers));
      break;
    }
  }
}

// The key stream of one session, at most maxKeys long.
inline Plan makePlan(std::uint64_t seed, std::size_t maxKeys) {
  Rng r(seed);
  Plan plan;
  plan.seed = seed;
  plan.printer = static_cast<int>(r.below(5));
  plan.lpt1Path = r.chance(70) ? "LPT1.OUT" : "no-such-dir/lp0";
  std::vector<std::string>& k = plan.keys;
  const std::size_t length = 20 + r.below(maxKeys > 20 ? maxKeys - 19 : 1);

  // Title screen and units question: mostly straight through, sometimes the help pages first.
  if (r.chance(10)) {
    k.push_back("y");
    for (int i = 0; i < 5; ++i) k.push_back(keys::kEnter);
  } else {
    k.push_back(r.chance(50) ? "n" : "N");
  }
  k.push_back(r.chance(30) ? "y" : "n");

  while (k.size() < length) {
    const std::size_t roll = r.below(100);
    if (roll < 5) {
      scenario(r, k);
    } else if (roll < 30) {  // a menu key, in either case
      char c = kMenuLetters[r.below(r.chance(60) ? 7 : kMenuLetters.size() - (r.chance(80) ? 1 : 0))];
      if (r.chance(40) && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      k.emplace_back(1, c);
    } else if (roll < 52) {
      typeLine(k, r.pick(kPlausibleNumbers));
    } else if (roll < 58) {
      typeLine(k, r.pick(kExtremeNumbers));
    } else if (roll < 64) {
      typeLine(k, r.pick(kAnswers));
    } else if (roll < 70) {
      typeLine(k, r.pick(kNames));
    } else if (roll < 78) {
      k.push_back(keys::kEnter);
    } else if (roll < 81) {
      k.push_back(r.pick({keys::kBackspace.c_str(), keys::kEscape.c_str(), keys::kTab.c_str()}));
    } else if (roll < 85) {
      k.push_back(extendedKeyNumber(r.below(21)));
    } else if (roll < 88) {
      k.push_back(keys::kClose);
    } else if (roll < 92) {
      k.emplace_back(1, typedChar(r));
    } else if (roll < 94) {  // a long line, sometimes longer than the screen
      std::string text(1 + r.below(r.chance(20) ? 3000 : 200), ' ');
      for (char& c : text) c = typedChar(r);
      typeLine(k, text);
    } else if (roll < 98) {  // a line edited on the way: moves, deletes, a clear
      const int n = 1 + static_cast<int>(r.below(12));
      for (int i = 0; i < n; ++i) {
        const std::size_t e = r.below(10);
        if (e < 5) k.emplace_back(1, typedChar(r));
        else if (e < 8) k.push_back(extendedKeyNumber(r.below(10)));
        else if (e < 9) k.push_back(keys::kBackspace);
        else k.push_back(keys::kEscape);
      }
      k.push_back(keys::kEnter);
    } else {  // other control codes: Ctrl-letters, bell, line feed
      k.emplace_back(1, static_cast<char>(1 + r.below(31)));
    }
  }
  if (k.size() > maxKeys) k.resize(maxKeys);
  // Sometimes end the program the proper way.
  if (r.chance(20) && k.size() + 2 <= maxKeys) {
    k.push_back("q");
    k.push_back("e");
  }
  return plan;
}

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
inline void emptyCurrentDirectory() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(".", ec)) fs::remove_all(e.path(), ec);
}

// What must hold of the design whenever the program is back at the main menu (inside a dialogue
// a refused answer may stand in the record until it is asked again): no NaN or infinity.
// Returns the first thing that does not hold, or "".
// The parameters, the estimates and the element table always; with `strict` also the values the
// calculation and the report derive (feeder, dipole impedances, ratios, feedline utility).
inline std::string designProblem(const Design& d, bool strict) {
  auto bad = [](float v) { return !std::isfinite(v); };
  const std::pair<const char*, float> fields[] = {
      {"F1", d.F1}, {"FH", d.FH}, {"FA", d.FA}, {"TAU", d.TAU}, {"SIGMA", d.SIGMA}, {"N", d.N},
      {"BL", d.BL}, {"DIAR", d.DIAR}, {"DIAF", d.DIAF}, {"DIA", d.DIA}, {"ZCHAR", d.ZCHAR},
      {"GAIN", d.GAIN}, {"FB", d.FB}};
  const std::pair<const char*, float> derived[] = {
      {"ALPHA", d.ALPHA}, {"RIN", d.RIN}, {"Zin", d.Zin}, {"ZA_FRONT", d.ZA_FRONT},
      {"ZA_REAR", d.ZA_REAR}, {"SIGMA_MEAN", d.SIGMA_MEAN}, {"LD_REAR", d.LD_REAR},
      {"LD_FRONT", d.LD_FRONT}, {"FEED_OD", d.FEED_OD}, {"FEED_SPACING", d.FEED_SPACING}};
  for (const auto& [name, v] : fields)
    if (bad(v)) return std::string(name) + " is not finite at the main menu";
  if (strict)
    for (const auto& [name, v] : derived)
      if (bad(v)) return std::string(name) + " is not finite at the main menu";
  if (d.HAVE_DESIGN) {
    for (int i = 1; i <= lastElement(d.N); ++i)
      if (bad(d.L[i]) || bad(d.DCUM[i]) || (i < Design::kMaxElements && bad(d.D[i])))
        return "element " + std::to_string(i) + " of the table is not finite at the main menu";
  }
  return {};
}

inline constexpr std::string_view kMainMenuTitle = "                             ARVEN 3.34   MAIN MENU";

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
inline std::map<std::string, std::string> designFiles() {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) {
    std::string name = e.path().filename().string();
    if (name.size() < 4 || !e.is_regular_file(ec)) continue;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext != ".LPD" && ext != ".LPA") continue;
    std::ifstream in(name, std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

struct Outcome {
  std::map<std::string, std::string> planted;  // design files before the session
  std::string problem;  // the first broken design seen at the main menu
  unsigned reached = 0; // bit i: kMilestones[i]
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
inline Outcome runPlan(const Plan& plan, const Font* font, double maxSeconds,
                       std::atomic<std::uint64_t>& taken, Surface* reuse = nullptr) {
  emptyCurrentDirectory();
  if (plan.plantObstacles) {
    Rng r(plan.seed ^ 0x5DEECE66Dull);
    plantObstacles(r);
  }
  Outcome out;
  out.planted = designFiles();
  out.keysOffered = plan.keys.size();
  std::optional<Surface> own;
  Surface& surface = reuse ? *reuse : own.emplace();
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(maxSeconds));
  TimedKeys keys(plan.keys, deadline, taken);
  Console con(surface, keys, font);
  Session session(con);
  session.lpt1Path = plan.lpt1Path;
  static constexpr MemoryPrinter::Mode kModes[] = {
      MemoryPrinter::Mode::kWorks, MemoryPrinter::Mode::kNoDefault,
      MemoryPrinter::Mode::kOpenFails, MemoryPrinter::Mode::kSendFails};
  MemoryPrinter printer(kModes[(plan.printer + 3) % 4]);
  if (plan.printer != 0) session.printer = &printer;
  // The last few screens the program waited on, to show how a broken design came about.
  // A screen counts as new when more than the line being typed changed.
  std::deque<std::string> recent;
  std::string lastOthers;
  keys.onWait = [&] {
    if (!out.problem.empty()) return;
    std::string others;
    for (int r = 1; r <= Surface::kRows; ++r)
      if (r != con.cursorRow()) others += surface.textLine(r);
    if (others != lastOthers || recent.empty()) {
      recent.push_back(surface.screenText());
      for (std::size_t i = 0; i < kMilestoneCount; ++i)
        if (recent.back().find(kMilestones[i].shown) != std::string::npos) out.reached |= 1u << i;
    } else {
      recent.back() = surface.screenText();
    }
    lastOthers = std::move(others);
    if (recent.size() > 10) recent.pop_front();
    if (!surface.textLine(1).starts_with(kMainMenuTitle)) return;
    if (std::string why = designProblem(session.design, plan.strict); !why.empty()) {
      out.problem = why + " (after key " + std::to_string(keys.consumed()) + "); the screens before:";
      for (const auto& screen : recent) out.problem += "\n--------\n" + screen;
    }
  };
  try {
    runProgram(session);
    out.ended = true;
  } catch (const KeysExhausted&) {
  }
  out.keysTaken = keys.consumed();
  out.timedOut = keys.timedOut;
  out.design = session.design;
  out.screen = surface.screenText();
  return out;
}

// What must hold after any session: a sound design at every main menu, no temporary file left.
// Returns the first thing that does not hold, or "".
inline std::string checkOutcome(const Outcome& out) {
  if (!out.problem.empty()) return out.problem;
  // Every design file the session wrote reads back as a design of its form.
  for (const auto& [name, text] : designFiles()) {
    if (auto it = out.planted.find(name); it != out.planted.end() && it->second == text) continue;
    const bool longForm = name.ends_with(".LPD");
    std::string why;
    if (!parseDesignFile(text, longForm, why))
      return "the program wrote " + name + ", which does not read back: " + why + ": \"" + text + "\"";
  }
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 4 && name[0] == '.' && name.ends_with(".tmp") && !e.is_directory(ec))
      return "temporary file left behind: " + name;
  }
  return {};
}

// The session as an input of the whole-program fuzz target (fuzz/fuzz_program.cpp): a first byte
// choosing the printer and the port, then a byte per key (Enter as LF, an extended key as 0 and
// its number). Keys that target cannot express (LF itself, codes 0x7F-0x9F) become Enter.
inline std::string fuzzInput(const Plan& plan) {
  std::string bytes;
  for (int b = 0x80; b < 0x100; ++b)
    if (b % 5 == plan.printer && ((b & 0x40) != 0) == (plan.lpt1Path != "LPT1.OUT")) {
      bytes += static_cast<char>(b);
      break;
    }
  for (const std::string& key : plan.keys) {
    if (isExtendedKey(key)) {
      for (int i = 0; i < 21; ++i)
        if (extendedKeyNumber(static_cast<std::size_t>(i)) == key) {
          bytes += '\0';
          bytes += static_cast<char>(i);
        }
      continue;
    }
    const auto c = static_cast<unsigned char>(key[0]);
    bytes += key == keys::kEnter || c == '\n' || (c >= 0x7F && c <= 0x9F) ? '\n' : key[0];
  }
  return bytes;
}

// A fresh directory for the storm's files: under $TMPDIR, or in memory (/dev/shm) when there is
// one, so the syncs of every save cost nothing.
inline std::string makeStormDirectory() {
  std::string base = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t && *t) base = t;
  else if (::access("/dev/shm", W_OK) == 0) base = "/dev/shm";
  std::string pattern = base + "/arven-storm-XXXXXX";
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace arven::storm
