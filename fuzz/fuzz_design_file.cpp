// The design-file reader over arbitrary file contents, in both forms (.LPD, 12 numbers; .LPA, 9):
// read from the text and through an input channel on a real file, as a recall does. What it
// accepts must be a usable design (finite values, an element count the tables hold) that writes
// back and reads again to the same numbers (the count by its whole part); both ways of reading
// must agree.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "console/channels.hpp"
#include "console/console.hpp"
#include "design/design.hpp"
#include "files/design_file.hpp"

namespace {

// Under TMPDIR, which the fuzz runs point at a scratch directory they remove, however they end.
std::string scratchFile() {
  static const std::string name = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/arven-fuzz-file-XXXXXX";
    if (!::mkdtemp(dir.data())) std::abort();
    return dir + "/fuzz.LPD";
  }();
  return name;
}

constexpr int kCountField = 5;  // N, the sixth number of either form

bool same(const arven::DesignFileValues& a, const arven::DesignFileValues& b) {
  return a.longForm == b.longForm && std::memcmp(&a.values, &b.values, sizeof a.values) == 0;
}

void checkAccepted(const arven::DesignFileValues& file, bool longForm) {
  const int count = longForm ? arven::kLongFormFields : arven::kShortFormFields;
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(file.values[static_cast<std::size_t>(i)])) std::abort();
  arven::Design design;
  arven::applyDesignFile(design, file);
  if (!(design.N <= arven::Design::kMaxElements)) std::abort();
  // Written back and read again: the same numbers, to what seven digits keep.
  const std::string text = arven::designFileText(design, longForm);
  std::string why;
  const auto again = arven::parseDesignFile(text, longForm, why);
  if (!again) {
    std::fprintf(stderr, "written file refused (%s): %s\n", why.c_str(), text.c_str());
    std::abort();
  }
  for (int i = 0; i < count; ++i) {
    float a = file.values[static_cast<std::size_t>(i)];
    // The design takes a fractional count by its whole part (it used to keep the fraction, and
    // wrote it back as read): the file written holds that whole count.
    if (i == kCountField) a = std::trunc(a);
    const float b = again->values[static_cast<std::size_t>(i)];
    if (!(std::fabs(a - b) <= std::fabs(a) * 1.2e-6f + 1.5e-45f)) {
      std::fprintf(stderr, "field %d: %.9g came back as %.9g from %s\n", i + 1, a, b, text.c_str());
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // One screen for the whole run: a fresh 640 x 480 surface per input would cost more than the
  // read itself.
  static arven::Surface surface;
  static arven::ScriptKeySource keys;
  static arven::Console con(surface, keys, nullptr);
  static arven::Channels channels(con);
  for (bool longForm : {true, false}) {
    std::string why, whyChannel;
    const auto parsed = arven::parseDesignFile(bytes, longForm, why);
    if (!channels.openForInput(1, scratchFile())) std::abort();
    const auto read = arven::readDesignFields(channels.input(1), longForm, whyChannel);
    channels.closeChannel(1);
    if (parsed.has_value() != read.has_value() || (parsed && !same(*parsed, *read))) {
      std::fprintf(stderr, "the text and the channel read the file differently\n");
      std::abort();
    }
    if (parsed)
      checkAccepted(*parsed, longForm);
    else if (why.empty())
      std::abort();  // a refusal says why
  }
  return 0;
}
