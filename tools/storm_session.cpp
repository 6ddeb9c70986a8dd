/*
 * Builds seeded key streams for whole-program sessions, runs each one headless in the current
 * directory, and judges what it left behind. makePlan draws every key from one Rng, mixing single
 * keys and typed lines with whole errands from scenario. runPlan empties the directory, plants
 * obstacles from a second stream of the same seed, snapshots the design files, and runs the
 * program with TimedKeys feeding a Console. Whenever the program waits at the main menu, runPlan
 * checks the design with designProblem. checkOutcome must run afterwards in the same directory,
 * since it compares the files there with the snapshot in the Outcome. fuzzInput re-encodes a plan
 * as bytes for the fuzz target.
 */
#include "storm_session.hpp"

#include <cmath>

namespace arven::storm {

// The 11 letters map to indices 0-10 through extendedKey, and 11-20 map to function keys 1-10; for
// example, i = 13 gives function key 3, and i = 25 wraps to 4 and gives 'G'.
std::string extendedKeyNumber(std::size_t i) {
  static constexpr char kLetters[] = {'H', 'P', 'K', 'M', 'G', 'O', 'R', 'S', 'I', 'Q', 'k'};
  constexpr std::size_t kNamed = sizeof kLetters;
  i %= kNamed + 10;
  return i < kNamed ? extendedKey(kLetters[i]) : keys::function(static_cast<int>(i - kNamed) + 1);
}

// 85% of characters are printable (' ' plus 0..94, so up to '~'), and the rest are high bytes
// 128-255. A 'q' or 'Q' survives only 10% of the time.
char typedChar(Rng& r) {
  if (r.chance(85)) {
    char c = static_cast<char>(' ' + r.below(95));
    if ((c == 'q' || c == 'Q') && r.chance(90)) c = 'z';
    return c == '/' ? '_' : c;
  }
  return static_cast<char>(128 + r.below(128));
}

// Each character is a separate one-character key, followed by Enter. An empty text yields Enter
// alone.
void typeLine(std::vector<std::string>& out, std::string_view text) {
  for (char c : text) out.emplace_back(1, c == '/' ? '_' : c);
  out.push_back(keys::kEnter);
}

// Every filesystem error is swallowed: create_directory reports through ec, and put never checks
// its stream. A file picked under a name that already holds a directory is therefore simply not
// written, and the directory stays as the obstacle.
void plantObstacles(Rng& r) {
  namespace fs = std::filesystem;
  std::error_code ec;
  auto put = [](const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
  };
  static constexpr const char* kDirectories[] = {"A.LPD",    "TEST.NEC", "B.ANT", ".A.LPD.tmp",
                                                 "TEST.LPA", "C.N4W",    "t.LPD", ".TEST.NEC.tmp",
                                                 "A.LPA",    "LPT1.OUT"};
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
  // 30% of sessions get 1-3 directories and 50% get 1-4 files. Repeated picks land on the same
  // name, so a later file overwrites an earlier one.
  const int directories = r.chance(30) ? 1 + static_cast<int>(r.below(3)) : 0;
  for (int i = 0; i < directories; ++i) fs::create_directory(r.pick(kDirectories), ec);
  const int files = r.chance(50) ? 1 + static_cast<int>(r.below(4)) : 0;
  for (int i = 0; i < files; ++i) {
    const std::string name = std::string(r.pick(kDesignNames)) + (r.chance(60) ? ".LPD" : ".LPA");
    if (r.chance(75)) {
      put(name, r.pick(kDesignTexts));
    } else {
      // A junk file is 0-299 random bytes and may be empty.
      std::string junk(r.below(300), '\0');
      for (char& c : junk) c = static_cast<char>(r.below(256));
      put(name, junk);
    }
  }
  // The mkfifo result is ignored; if a file already stands under that name, no FIFO is made.
  if (r.chance(5)) ::mkfifo(r.chance(50) ? "F.LPD" : "G.LPA", 0666);
}

// Picks one of four errands with equal odds. Each one pushes menu keys and typed lines onto k in
// the order the dialogues ask for them.
void scenario(Rng& r, std::vector<std::string>& k) {
  auto name = [&] { return std::string(r.pick(kNames)); };
  switch (r.below(4)) {
    case 0: {
      static constexpr const char* kDesigns[][7] = {{"14", "30", "1.5", "y", ".9", ".15", ""},
                                                    {"7", "30", "25", "y", ".85", ".12", ""},
                                                    {"50", "144", "0.5", "y", ".93", ".17", ""},
                                                    {"3.5", "30", "2", "y", ".8", ".05", ""}};
      k.push_back("d");
      // Every row has seven entries, and the final "" types a bare Enter.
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
      // In 20% of recalls the form is forced to "d", so a file saved in form "l" is sometimes
      // recalled in the other form.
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
      // Between 3 and 12 answers follow, each a bare y/n key (30%) or a typed number, mostly a
      // plausible one.
      const int answers = 3 + static_cast<int>(r.below(10));
      for (int i = 0; i < answers; ++i) {
        if (r.chance(30))
          k.push_back(r.chance(50) ? "n" : "y");
        else
          typeLine(k, r.chance(80) ? r.pick(kPlausibleNumbers) : r.pick(kExtremeNumbers));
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

// The Rng is consumed in a fixed order, so a seed always yields the same plan. Inserting or
// reordering a draw changes the plan of every seed.
Plan makePlan(std::uint64_t seed, std::size_t maxKeys) {
  Rng r(seed);
  Plan plan;
  plan.seed = seed;
  plan.printer = static_cast<int>(r.below(5));
  plan.lpt1Path = r.chance(70) ? "LPT1.OUT" : "no-such-dir/lp0";
  std::vector<std::string>& k = plan.keys;
  // For maxKeys = 100, below(81) gives a length of 20-100. For maxKeys of 20 or less, the length
  // is 20, and the cut below trims it to maxKeys.
  const std::size_t length = 20 + r.below(maxKeys > 20 ? maxKeys - 19 : 1);

  // Title screen and units question: mostly straight through, sometimes the help pages first.
  if (r.chance(10)) {
    k.push_back("y");
    for (int i = 0; i < 5; ++i) k.push_back(keys::kEnter);
  } else {
    k.push_back(r.chance(50) ? "n" : "N");
  }
  k.push_back(r.chance(30) ? "y" : "n");

  // One step can push many keys (a scenario, a 3000-character line), so k may pass length. Only
  // maxKeys caps it.
  while (k.size() < length) {
    // Buckets of the roll: 5% scenario, 25% menu key, 22% plausible number, 6% each for extreme
    // numbers, answers and names, 8% Enter, and the rest for editing and odd keys.
    const std::size_t roll = r.below(100);
    if (roll < 5) {
      scenario(r, k);
    } else if (roll < 30) {  // a menu key, in either case
      // 60% of the time the key is one of the first seven letters. Otherwise it is drawn from all
      // 34, and 80% of those draws exclude the last one, Q.
      char c =
          kMenuLetters[r.below(r.chance(60) ? 7 : kMenuLetters.size() - (r.chance(80) ? 1 : 0))];
      // Only letters are lowered. Digits and '$' pass unchanged.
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
      // below(21) reaches every index extendedKeyNumber names, including the function keys.
      k.push_back(extendedKeyNumber(r.below(21)));
    } else if (roll < 88) {
      k.push_back(keys::kClose);
    } else if (roll < 92) {
      k.emplace_back(1, typedChar(r));
    } else if (roll < 94) {  // a long line, sometimes longer than the screen
      // A line is 1-200 characters, or 1-3000 in a fifth of cases.
      std::string text(1 + r.below(r.chance(20) ? 3000 : 200), ' ');
      for (char& c : text) c = typedChar(r);
      typeLine(k, text);
    } else if (roll < 98) {  // a line edited on the way: moves, deletes, a clear
      const int n = 1 + static_cast<int>(r.below(12));
      for (int i = 0; i < n; ++i) {
        // Editing keys: 0-4 types a character, 5-7 sends one of the first ten extended keys (never
        // a function key), 8 sends Backspace and 9 sends Escape.
        const std::size_t e = r.below(10);
        if (e < 5)
          k.emplace_back(1, typedChar(r));
        else if (e < 8)
          k.push_back(extendedKeyNumber(r.below(10)));
        else if (e < 9)
          k.push_back(keys::kBackspace);
        else
          k.push_back(keys::kEscape);
      }
      k.push_back(keys::kEnter);
    } else {  // other control codes: Ctrl-letters, bell, line feed
      // Codes 1-31, so Tab, Enter's code and Escape can appear here too.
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

// Removes every entry of the current directory, planted directories included, and ignores errors.
// It must only run inside the storm's own directory.
void emptyCurrentDirectory() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(".", ec)) fs::remove_all(e.path(), ec);
}

// Reports the first non-finite value: the 13 fields in order, then (if strict) the derived ones,
// then the element table from 1 to lastElement(d.N). D is checked only below kMaxElements. An
// empty string means nothing failed.
std::string designProblem(const Design& d, bool strict) {
  auto bad = [](float v) { return !std::isfinite(v); };
  const std::pair<const char*, float> fields[] = {
      {"F1", d.F1},       {"FH", d.FH},     {"FA", d.FA},     {"TAU", d.TAU},   {"SIGMA", d.SIGMA},
      {"N", d.N},         {"BL", d.BL},     {"DIAR", d.DIAR}, {"DIAF", d.DIAF}, {"DIA", d.DIA},
      {"ZCHAR", d.ZCHAR}, {"GAIN", d.GAIN}, {"FB", d.FB}};
  const std::pair<const char*, float> derived[] = {
      {"ALPHA", d.ALPHA},     {"RIN", d.RIN},
      {"Zin", d.Zin},         {"ZA_FRONT", d.ZA_FRONT},
      {"ZA_REAR", d.ZA_REAR}, {"SIGMA_MEAN", d.SIGMA_MEAN},
      {"LD_REAR", d.LD_REAR}, {"LD_FRONT", d.LD_FRONT},
      {"FEED_OD", d.FEED_OD}, {"FEED_SPACING", d.FEED_SPACING}};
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

std::map<std::string, std::string> designFiles() {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) {
    std::string name = e.path().filename().string();
    // Directories, FIFOs and other non-regular entries are skipped even under a design-file name.
    // The extension compare ignores case, so "a.lpd" counts.
    if (name.size() < 4 || !e.is_regular_file(ec)) continue;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext != ".LPD" && ext != ".LPA") continue;
    std::ifstream in(name, std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

Outcome runPlan(const Plan& plan, const Font* font, double maxSeconds,
                std::atomic<std::uint64_t>& taken, Surface* reuse) {
  emptyCurrentDirectory();
  if (plan.plantObstacles) {
    // XOR-ing the seed gives the obstacles a stream of their own, still fixed by the seed, so
    // adding a draw to makePlan does not move them.
    Rng r(plan.seed ^ 0x5DEECE66Dull);
    plantObstacles(r);
  }
  Outcome out;
  // The snapshot lets checkOutcome skip files the session left exactly as planted.
  out.planted = designFiles();
  out.keysOffered = plan.keys.size();
  std::optional<Surface> own;
  Surface& surface = reuse ? *reuse : own.emplace();
  // With an infinite maxSeconds, the deadline is the clock's maximum and never passes.
  const auto deadline = std::isfinite(maxSeconds)
                            ? std::chrono::steady_clock::now() +
                                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(maxSeconds))
                            : std::chrono::steady_clock::time_point::max();
  TimedKeys keys(plan.keys, deadline, taken);
  Console con(surface, keys, font);
  Session session(con);
  session.lpt1Path = plan.lpt1Path;
  static constexpr MemoryPrinter::Mode kModes[] = {
      MemoryPrinter::Mode::kWorks, MemoryPrinter::Mode::kNoDefault, MemoryPrinter::Mode::kOpenFails,
      MemoryPrinter::Mode::kSendFails};
  // The rotation maps printer 1 to kWorks, 2 to kNoDefault, 3 to kOpenFails and 4 to kSendFails.
  // Printer 0 yields kSendFails, but that printer is never attached.
  MemoryPrinter printer(kModes[(plan.printer + 3) % 4]);
  if (plan.printer != 0) session.printer = &printer;
  // The last few screens the program waited on, to show how a broken design came about.
  // A screen counts as new when more than the line being typed changed.
  std::deque<std::string> recent;
  std::string lastOthers;
  // The lambda holds references to locals, which stay valid because runProgram finishes before
  // they go out of scope. After the first problem it returns at once, so out.problem keeps the
  // earliest one.
  keys.onWait = [&] {
    if (!out.problem.empty()) return;
    std::string others;
    for (int r = 1; r <= Surface::kRows; ++r)
      if (r != con.cursorRow()) others += surface.textLine(r);
    // A wait whose rows other than the cursor row are unchanged replaces the last screen instead
    // of adding one, so typing a line does not push earlier screens out of the ten kept.
    if (others != lastOthers || recent.empty()) {
      recent.push_back(surface.screenText());
      for (std::size_t i = 0; i < kMilestoneCount; ++i)
        if (recent.back().find(kMilestones[i].shown) != std::string::npos) out.reached |= 1u << i;
    } else {
      recent.back() = surface.screenText();
    }
    lastOthers = std::move(others);
    if (recent.size() > 10) recent.pop_front();
    // The design is judged only while row 1 shows the main-menu title.
    if (!surface.textLine(1).starts_with(kMainMenuTitle)) return;
    if (std::string why = designProblem(session.design, plan.strict); !why.empty()) {
      out.problem =
          why + " (after key " + std::to_string(keys.consumed()) + "); the screens before:";
      for (const auto& screen : recent) out.problem += "\n--------\n" + screen;
    }
  };
  try {
    // KeysExhausted comes both from running out of keys and from the deadline. Only a normal
    // return marks the session as ended.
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

std::string checkOutcome(const Outcome& out) {
  if (!out.problem.empty()) return out.problem;
  // Every design file the session wrote reads back as a design of its form.
  for (const auto& [name, text] : designFiles()) {
    // A file identical to its planted copy is skipped. Changed or new files must parse.
    if (auto it = out.planted.find(name); it != out.planted.end() && it->second == text) continue;
    // The long form is chosen only for names ending in upper-case ".LPD".
    const bool longForm = name.ends_with(".LPD");
    std::string why;
    if (!parseDesignFile(text, longForm, why))
      return "the program wrote " + name + ", which does not read back: " + why + ": \"" + text +
             "\"";
  }
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) {
    const std::string name = e.path().filename().string();
    // Only dot-prefixed files ending ".tmp" count. Planted .tmp directories are excluded by the
    // directory test.
    if (name.size() > 4 && name[0] == '.' && name.ends_with(".tmp") && !e.is_directory(ec))
      return "temporary file left behind: " + name;
  }
  return {};
}

std::string fuzzInput(const Plan& plan) {
  std::string bytes;
  // The first byte is the smallest in 0x80-0xFF whose value mod 5 equals the printer, with bit
  // 0x40 set exactly when the port path is not "LPT1.OUT". For example, printer 2 with "LPT1.OUT"
  // gives 0x84.
  for (int b = 0x80; b < 0x100; ++b)
    if (b % 5 == plan.printer && ((b & 0x40) != 0) == (plan.lpt1Path != "LPT1.OUT")) {
      bytes += static_cast<char>(b);
      break;
    }
  for (const std::string& key : plan.keys) {
    if (isExtendedKey(key)) {
      // An extended key becomes a 0 byte followed by its index in extendedKeyNumber.
      for (int i = 0; i < 21; ++i)
        if (extendedKeyNumber(static_cast<std::size_t>(i)) == key) {
          bytes += '\0';
          bytes += static_cast<char>(i);
        }
      continue;
    }
    const auto c = static_cast<unsigned char>(key[0]);
    // Other keys keep only their first byte.
    bytes += key == keys::kEnter || c == '\n' || (c >= 0x7F && c <= 0x9F) ? '\n' : key[0];
  }
  return bytes;
}

std::string stormTempBase() {
  // Order of preference: a non-empty TMPDIR, then /dev/shm if it is writable, then /tmp.
  if (const char* t = std::getenv("TMPDIR"); t && *t) return t;
  if (::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return "/tmp";
}

std::string makeStormDirectory() {
  std::string pattern = stormTempBase() + "/arven-storm-XXXXXX";
  // mkdtemp fills in the X's in place. On failure the result is an empty string, which callers
  // must check before changing into it.
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}
}  // namespace arven::storm
