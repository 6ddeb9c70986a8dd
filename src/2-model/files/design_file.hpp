#pragma once
// The design file: one text line of free-format numbers, 12 in the long form (.LPD) and the
// first 9 of them in the older short form (.LPA). No title, no header, CR LF at the end.
#include <array>
#include <optional>
#include <string>

#include "console/fields.hpp"
#include "design/design.hpp"

namespace arven {

inline constexpr int kLongFormFields = 12;
inline constexpr int kShortFormFields = 9;

// ".LPD" for the long form, ".LPA" for the short one.
const char* designFileExtension(bool longForm);

// The whole file: F1 FH TAU SIGMA BL N D(1) L(1) DIA [DIAF DIAR ZCHAR], each in free format
// (so each non-negative value brings its own leading blank), then CR LF.
std::string designFileText(const Design& design, bool longForm);

// The numbers of one file, in file order; the short form leaves the last three at 0.
struct DesignFileValues {
  bool longForm = true;
  std::array<float, kLongFormFields> values{};
};

// Reads the fields of the form from an open file. Refuses (nullopt, with why) a file that holds
// fewer numbers than its form, a word where a number belongs (named before any check of a later
// field), a value that is not finite, or an element count the tables cannot hold; text after the
// last field of the form is ignored, and so is a UTF-8 byte-order mark at the start.
std::optional<DesignFileValues> readDesignFields(FieldSource& source, bool longForm,
                                                 std::string& why);
// The same on the text of a whole file (cut at a Ctrl-Z, as the input channel does).
std::optional<DesignFileValues> parseDesignFile(std::string text, bool longForm, std::string& why);

// Puts the numbers into the design, N as its whole part. The short form has no front and rear
// diameters of its own: both become DIA, and ZCHAR keeps its value. TITLE and the flags are the
// caller's business.
void applyDesignFile(Design& design, const DesignFileValues& file);

// The fields of the form as the save confirmation lists them: "F1,FH,...,L(1), and DIA".
std::string savedFieldsText(bool longForm);

}  // namespace arven
