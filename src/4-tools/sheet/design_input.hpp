#pragma once
// The design a sheet is made from: a long-form design file (.LPD), recalled and calculated as the
// program does it (recall, then the values a calculation leaves behind, and the gain estimate).
#include <string>

#include "console/error_or.hpp"
#include "design/design.hpp"

namespace arven::sheet {

struct RecalledDesign {
  Design design;
  std::string estimateRemark;  // what the estimate says about SIGMA, when it says anything
};

// The design in the file, calculated. Refuses, with the reason in words: a file that cannot be
// read, a short-form file (naming the long-form file to give instead), a file that is no design
// file, and a design the calculation would refuse.
ErrorOr<RecalledDesign> recallDesign(const std::string& path);
// The same from the file's text, read already.
ErrorOr<RecalledDesign> recallDesign(const std::string& path, const std::string& text);

// Whether the name is a short-form design file's (.LPA), which recallDesign refuses unread.
bool shortFormName(const std::string& path);

}  // namespace arven::sheet
