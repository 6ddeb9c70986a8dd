#pragma once
// The paper a companion tool lays its page out on: A4 or Letter, named on the command line or
// taken from the system's setting (libpaper: PAPERSIZE, PAPERCONF, /etc/papersize).
#include <optional>
#include <string>
#include <string_view>

namespace arven::tools {

struct PaperSize {
  std::string name;                  // "a4" or "letter"
  double widthPt = 0, heightPt = 0;  // PostScript points, portrait
};

// "a4" or "letter" in any letter case; nothing for any other name.
std::optional<PaperSize> paperNamed(std::string_view name);

// The system's paper size when it is A4 or Letter; A4 otherwise (and when none is set).
PaperSize systemPaper();

}  // namespace arven::tools
