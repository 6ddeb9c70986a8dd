// The whole program under an arbitrary key stream, headless, in a temporary directory of its own
// (saves and exports land there). The program waiting for a key when none is left is the normal
// end. Bytes become keys: printable characters as typed (a '/' becomes '_', so names stay in the
// directory), LF and 0x80-0x9F Enter, 0x7F the close request, 0 then a byte an extended key, the
// other bytes the key of that code. The first byte also chooses the printer, the parallel port
// and the obstacles planted in the directory.
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/font.hpp"
#include "storm_session.hpp"

namespace {

constexpr std::size_t kMaxKeys = 2000;
const arven::Font* font = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static std::string error;
  static const auto loaded = arven::Font::load(arven::kDefaultFontPath, error);
  if (loaded) font = &*loaded;
  const std::string dir = arven::storm::makeStormDirectory();
  if (dir.empty() || ::chdir(dir.c_str()) != 0) {
    std::fprintf(stderr, "fuzz_program: cannot make a temporary directory\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  arven::storm::Plan plan;
  plan.seed = data[0];
  plan.printer = data[0] % 5;
  plan.lpt1Path = data[0] & 0x40 ? "no-such-dir/lp0" : "LPT1.OUT";
  plan.plantObstacles = (data[0] & 0x80) != 0;
  for (std::size_t i = 1; i < size && plan.keys.size() < kMaxKeys; ++i) {
    const std::uint8_t b = data[i];
    if (b == 0) {
      if (++i < size) plan.keys.push_back(arven::storm::extendedKeyNumber(data[i]));
    } else if (b == '\n' || (b >= 0x80 && b <= 0x9F)) {
      plan.keys.push_back(arven::keys::kEnter);
    } else if (b == 0x7F) {
      plan.keys.push_back(arven::keys::kClose);
    } else {
      plan.keys.emplace_back(1, b == '/' ? '_' : static_cast<char>(b));
    }
  }
  static std::atomic<std::uint64_t> taken{0};
  static arven::Surface surface;
  const auto out = arven::storm::runPlan(plan, font, 1e6, taken, &surface);
  // Running one input by hand (fuzz_program FILE) with ARVEN_FUZZ_SHOW set shows where it ended.
  if (std::getenv("ARVEN_FUZZ_SHOW"))
    std::fprintf(stderr, "%zu of %zu keys taken%s\n%s", out.keysTaken, out.keysOffered,
                 out.ended ? ", program ended" : "", out.screen.c_str());
  if (const std::string why = arven::storm::checkOutcome(out); !why.empty()) {
    std::fprintf(stderr, "fuzz_program: %s\n%s", why.c_str(), out.screen.c_str());
    std::abort();
  }
  return 0;
}
