// The field reader over arbitrary bytes: number and text fields in an order the input chooses,
// as a design file or a typed line would be read. Every read must end, move on through the
// source and keep within its limits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/fields.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says which reads are number reads (bit set) and which text reads.
  const std::uint8_t order = data[0];
  arven::FieldSource source(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  for (std::size_t i = 0; !source.atEnd(); ++i) {
    if (i > size) std::abort();  // a read that consumed nothing would loop for ever
    const std::size_t before = source.position();
    if (order >> (i % 8) & 1) {
      const float v = arven::readNumberField(source);
      (void)v;
    } else {
      const std::string text = arven::readTextField(source);
      if (text.size() > arven::kTextFieldLimit) std::abort();
      (void)arven::numberFieldValue(text);
    }
    if (source.position() <= before) std::abort();
  }
  // Past the end: nothing, and zero.
  if (!arven::readTextField(source).empty() || arven::readNumberField(source) != 0.0f) std::abort();
  return 0;
}
