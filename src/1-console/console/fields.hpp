#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace arven {

// A source of fields: the line just typed at a prompt, or the text of an input file
// (already cut at a Ctrl-Z). Reads past the end give empty text and 0.
class FieldSource {
 public:
  FieldSource() = default;
  explicit FieldSource(std::string text) : text_(std::move(text)) {}
  bool atEnd() const { return pos_ >= text_.size(); }
  int peek() const { return atEnd() ? -1 : static_cast<unsigned char>(text_[pos_]); }
  int get() { return atEnd() ? -1 : static_cast<unsigned char>(text_[pos_++]); }
  std::size_t position() const { return pos_; }
  // The text between two read positions, as the source holds it.
  std::string_view slice(std::size_t from, std::size_t to) const {
    return std::string_view(text_).substr(from, to - from);
  }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

inline constexpr std::size_t kTextFieldLimit = 4096;
inline constexpr std::size_t kNumberFieldLimit = 67;

// Next text field: leading blanks and tabs skipped; ends at a comma or a line end (both
// consumed); a leading double quote makes commas and blanks part of it up to the closing quote.
std::string readTextField(FieldSource& source);
// Next number field, converted to single precision as the typed-number rules say
// (decimal, short integer, 64-bit integer, &H/&O/&B); anything unreadable gives 0.
float readNumberField(FieldSource& source);
// The conversion alone, for a collected number field.
float numberFieldValue(const std::string& field);

}  // namespace arven
