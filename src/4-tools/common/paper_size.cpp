/*
 * Maps a paper name to a portrait size in points, and reads the system's setting through libpaper,
 * falling back to A4.
 */
#include "common/paper_size.hpp"

#include <paper.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace arven::tools {

std::optional<PaperSize> paperNamed(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // A4, 210 by 297 mm, at 72 points per 25.4 mm.
  if (lower == "a4") return PaperSize{"a4", 595.2756, 841.8898};
  if (lower == "letter") return PaperSize{"letter", 612, 792};
  return std::nullopt;
}

PaperSize systemPaper() {
  paperinit();
  char* name = systempapername();  // malloc'd by libpaper, or null
  std::optional<PaperSize> paper;
  if (name) {
    paper = paperNamed(name);
    std::free(name);
  }
  paperdone();
  // An unset name, or one other than A4 or Letter, gives A4.
  return paper ? *paper : *paperNamed("a4");
}

}  // namespace arven::tools
