/*
 * Loads a design for the sheet from a long-form design file. Short-form names are refused before
 * any read, and the refusal points at a long-form file beside it when one exists. Otherwise the
 * text is recalled and calculated, and the design is titled after the file's stem.
 */
#include "sheet/design_input.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "calc/calculated_values.hpp"
#include "console/channels_file.hpp"
#include "design/gain_estimate.hpp"
#include "files/design_file.hpp"
#include "files/recalled_design.hpp"

namespace arven::sheet {

namespace {

namespace fs = std::filesystem;

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

namespace {

// A long-form file of the same name beside a short-form one, in any letter case.
std::string longFormBeside(const std::string& path) {
  const fs::path p(path);
  // A bare file name is searched in the current directory, but the path returned keeps its empty
  // parent: "ANT.LPA" finding "ant.lpd" returns "ant.lpd".
  const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  const std::string want = upper(p.stem().string() + ".LPD");
  // With the error code, an unreadable directory yields no entries, so the refusal falls back to
  // the advice to save a long-form file.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (upper(entry.path().filename().string()) == want)
      return (p.parent_path() / entry.path().filename()).string();
  return {};
}

Error shortFormRefusal(const std::string& path) {
  const std::string beside = longFormBeside(path);
  const std::string what = path +
                           " is a short-form design file (.LPA): it holds no feeder impedance and "
                           "no front and rear diameters. ";
  if (!beside.empty()) return Error{what + "Give the long-form file beside it: " + beside};
  return Error{what + "Recall it in arven, save it as a long-form file (.LPD), and give that"};
}

}  // namespace

bool shortFormName(const std::string& path) {
  const std::string name = upper(fs::path(path).filename().string());
  // The length test keeps a name that is ".LPA" alone from counting as a short-form file.
  return name.size() > 4 && name.ends_with(".LPA");
}

ErrorOr<RecalledDesign> recallDesign(const std::string& path) {
  // The name is checked first, so a short-form file is refused before it is read.
  if (shortFormName(path)) return shortFormRefusal(path);
  return recallDesign(path, TRY(readWholeFile(path, WholeRead::ToTheEnd)));
}

ErrorOr<RecalledDesign> recallDesign(const std::string& path, const std::string& text) {
  // The name is checked again so that callers who already hold the text get the same refusal.
  if (shortFormName(path)) return shortFormRefusal(path);
  RecallFault fault;
  auto recalled = recallAndCalculate(text, fault);
  // Each fault kind gets its own wording, led by the path.
  if (!recalled) {
    switch (fault.kind) {
      case RecallFault::Kind::NotADesignFile:
        return Error{path + " is not a long-form design file: " + fault.why};
      case RecallFault::Kind::NoDesign:
        return Error{path + " holds no design ARVEN can calculate: " + fault.why};
      case RecallFault::Kind::Refused:
        return Error{path + " holds a design the calculation refuses: " + fault.why};
    }
  }
  RecalledDesign r;
  Design& d = r.design;
  d = recalled->design;
  // The title replaces whatever recall gave with the file's stem: ".../BAND20.LPD" becomes
  // "BAND20".
  d.TITLE = fs::path(path).stem().string();
  if (const char* remark = recalled->estimateRemark) {
    std::string s = remark;
    // Spaces are trimmed from both ends of the remark; a remark of spaces alone ends up empty.
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    r.estimateRemark = s;
  }
  return r;
}

}  // namespace arven::sheet
