#pragma once
// A long-form design file recalled and calculated as key C calculates it, for every program that
// takes a design file: the file's own fault is named when it holds none ARVEN can calculate.
#include <optional>
#include <string>

#include "design/design.hpp"

namespace arven {

struct CalculatedDesign {
  Design design;                         // calculated: element table, BL, RIN, gain estimate
  const char* estimateRemark = nullptr;  // the estimate's remark, as estimateGain gives it
};

// Why a file gives no calculated design, and what kind of fault it is: a file that cannot be
// read as a long-form design file (the field and why), values the entry never makes (an empty
// frequency range, TAU outside 0..1, no elements, a zero diameter or first spacing, a negative
// feeder impedance), or a design the calculation refuses (a front element too thick for its
// length).
struct RecallFault {
  enum class Kind { NotADesignFile, NoDesign, Refused } kind = Kind::NotADesignFile;
  std::string why;
};

// From the text of a long-form design file; nullopt with the fault. HAVE_PARAMS and HAVE_DESIGN
// are set; TITLE is the caller's business.
std::optional<CalculatedDesign> recallAndCalculate(const std::string& text, RecallFault& fault);

}  // namespace arven
