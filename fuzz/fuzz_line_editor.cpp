// The line editor and the input prompts under arbitrary keys: every key a user can press, long
// lines that wrap and scroll, editing at both ends. The prompt must return a field within its
// limits and leave the console in a sane state.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/fields.hpp"
#include "console/keys.hpp"
#include "storm_session.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1500) return 0;
  std::vector<std::string> keys;
  for (std::size_t i = 1; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b == 0 && i + 1 < size)
      keys.push_back(arven::storm::extendedKeyNumber(data[++i]));
    else if (b != 0)
      keys.emplace_back(1, static_cast<char>(b));
  }
  keys.push_back(arven::keys::kEnter);
  static arven::Surface surface;  // cleared below; a fresh one per input costs more than the run
  arven::ScriptKeySource source(std::move(keys));
  arven::Console con(surface, source, nullptr);
  con.setColor(15, 9);
  con.cls();
  // The first byte places the prompt (the system uses rows 2-24) and picks the kind of prompt.
  con.locate(2 + data[0] % 23, 1 + (data[0] >> 3) % 60);
  try {
    while (source.remaining() > 0) {
      if (data[0] & 1) {
        (void)con.inputNumber("Enter a number:", data[0] & 2);
      } else {
        const std::string text = con.inputText("Enter a name:", data[0] & 2);
        if (text.size() > arven::kTextFieldLimit) std::abort();
      }
      if (con.cursorRow() < 1 || con.cursorRow() > 30 || con.cursorCol() < 1 ||
          con.cursorCol() > 80)
        std::abort();
    }
  } catch (const arven::KeysExhausted&) {
  }
  return 0;
}
