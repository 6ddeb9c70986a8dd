/*
 * Turns SDL keyboard and window events into the console's key strings. Text-input events are
 * decoded from UTF-8, and each code point becomes one code page 437 byte. Key-down events for
 * editing keys, navigation keys and F1 to F10 become named keys, and the keypad acts as arrows
 * only while Num Lock is off. KeyEventQueue collects these keys in arrival order, sets a repaint
 * flag on expose, resize and renderer resets, and gives a single close key for a close button
 * followed by a quit.
 */
#include "platform/sdl_keymap.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "console/keys.hpp"

namespace arven {

namespace {

// Unicode -> code page 437 for codes 128-255, sorted by Unicode for a binary search. The few
// look-alikes after the code page's own characters (beta, micro, ohm) are what keyboards bring
// for the same glyph.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 131> kCp437High{{
    {0x00A0, 255}, {0x00A1, 173}, {0x00A2, 155}, {0x00A3, 156}, {0x00A5, 157}, {0x00AA, 166},
    {0x00AB, 174}, {0x00AC, 170}, {0x00B0, 248}, {0x00B1, 241}, {0x00B2, 253}, {0x00B5, 230},
    {0x00B7, 250}, {0x00BA, 167}, {0x00BB, 175}, {0x00BC, 172}, {0x00BD, 171}, {0x00BF, 168},
    {0x00C4, 142}, {0x00C5, 143}, {0x00C6, 146}, {0x00C7, 128}, {0x00C9, 144}, {0x00D1, 165},
    {0x00D6, 153}, {0x00DC, 154}, {0x00DF, 225}, {0x00E0, 133}, {0x00E1, 160}, {0x00E2, 131},
    {0x00E4, 132}, {0x00E5, 134}, {0x00E6, 145}, {0x00E7, 135}, {0x00E8, 138}, {0x00E9, 130},
    {0x00EA, 136}, {0x00EB, 137}, {0x00EC, 141}, {0x00ED, 161}, {0x00EE, 140}, {0x00EF, 139},
    {0x00F1, 164}, {0x00F2, 149}, {0x00F3, 162}, {0x00F4, 147}, {0x00F6, 148}, {0x00F7, 246},
    {0x00F9, 151}, {0x00FA, 163}, {0x00FB, 150}, {0x00FC, 129}, {0x00FF, 152}, {0x0192, 159},
    {0x0393, 226}, {0x0398, 233}, {0x03A3, 228}, {0x03A6, 232}, {0x03A9, 234}, {0x03B1, 224},
    {0x03B2, 225}, {0x03B4, 235}, {0x03B5, 238}, {0x03BC, 230}, {0x03C0, 227}, {0x03C3, 229},
    {0x03C4, 231}, {0x03C6, 237}, {0x207F, 252}, {0x20A7, 158}, {0x2126, 234}, {0x2219, 249},
    {0x221A, 251}, {0x221E, 236}, {0x2229, 239}, {0x2248, 247}, {0x2261, 240}, {0x2264, 243},
    {0x2265, 242}, {0x2310, 169}, {0x2320, 244}, {0x2321, 245}, {0x2500, 196}, {0x2502, 179},
    {0x250C, 218}, {0x2510, 191}, {0x2514, 192}, {0x2518, 217}, {0x251C, 195}, {0x2524, 180},
    {0x252C, 194}, {0x2534, 193}, {0x253C, 197}, {0x2550, 205}, {0x2551, 186}, {0x2552, 213},
    {0x2553, 214}, {0x2554, 201}, {0x2555, 184}, {0x2556, 183}, {0x2557, 187}, {0x2558, 212},
    {0x2559, 211}, {0x255A, 200}, {0x255B, 190}, {0x255C, 189}, {0x255D, 188}, {0x255E, 198},
    {0x255F, 199}, {0x2560, 204}, {0x2561, 181}, {0x2562, 182}, {0x2563, 185}, {0x2564, 209},
    {0x2565, 210}, {0x2566, 203}, {0x2567, 207}, {0x2568, 208}, {0x2569, 202}, {0x256A, 216},
    {0x256B, 215}, {0x256C, 206}, {0x2580, 223}, {0x2584, 220}, {0x2588, 219}, {0x258C, 221},
    {0x2590, 222}, {0x2591, 176}, {0x2592, 177}, {0x2593, 178}, {0x25A0, 254},
}};

// Decodes one UTF-8 sequence at the front of text; a malformed or overlong sequence gives
// nothing and consumes one byte, so decoding resynchronises at the next byte.
std::optional<char32_t> nextCodePoint(std::string_view& text) {
  // Reads text[0] without a check, so text must not be empty; keysFromText only calls it while
  // text has bytes left.
  const auto b0 = static_cast<unsigned char>(text[0]);
  int length = 0;
  char32_t cp = 0;
  // The lead byte sets the length and its payload bits; a stray continuation byte (10xxxxxx) or a
  // byte of 0xF8 or above leaves length at 0.
  if (b0 < 0x80)
    length = 1, cp = b0;
  else if ((b0 & 0xE0) == 0xC0)
    length = 2, cp = b0 & 0x1F;
  else if ((b0 & 0xF0) == 0xE0)
    length = 3, cp = b0 & 0x0F;
  else if ((b0 & 0xF8) == 0xF0)
    length = 4, cp = b0 & 0x07;
  // A sequence cut short at the end of text is dropped one byte at a time, like a bad lead byte.
  if (length == 0 || text.size() < static_cast<std::size_t>(length)) {
    text.remove_prefix(1);
    return std::nullopt;
  }
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // A non-continuation byte inside a sequence drops only the lead byte, so that byte is read
    // again as a new lead.
    if ((b & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return std::nullopt;
    }
    // Example: "é" is C3 A9, so cp starts as 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  // These are the smallest code points each length may carry; C0 80 decodes to 0, below 0x80, and
  // is rejected as overlong.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  text.remove_prefix(length);
  // Unlike the earlier failures, a well-formed but rejected sequence (overlong, surrogate, above
  // U+10FFFF) is consumed whole.
  if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return cp;
}

}  // namespace

std::optional<std::uint8_t> cp437FromUnicode(char32_t ch) {
  // Printable ASCII maps to itself; control characters and DEL give no key.
  if (ch >= 0x20 && ch <= 0x7E) return static_cast<std::uint8_t>(ch);
  // lower_bound needs kCp437High sorted by code point, and the check below accepts only an exact
  // match.
  const auto it = std::lower_bound(kCp437High.begin(), kCp437High.end(), ch,
                                   [](const auto& entry, char32_t c) { return entry.first < c; });
  if (it != kCp437High.end() && it->first == ch) return it->second;
  return std::nullopt;
}

std::vector<std::string> keysFromText(std::string_view utf8) {
  std::vector<std::string> keys;
  // Code points with no code page 437 byte are dropped silently; every key produced is a
  // one-character string.
  while (!utf8.empty())
    if (const auto cp = nextCodePoint(utf8))
      if (const auto code = cp437FromUnicode(*cp)) keys.emplace_back(1, static_cast<char>(*code));
  return keys;
}

std::string keyFromKeyDown(SDL_Keycode sym, std::uint16_t mod) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_RETURN2:
      return keys::kEnter;
    case SDLK_BACKSPACE:
      return keys::kBackspace;
    case SDLK_TAB:
      return keys::kTab;
    case SDLK_ESCAPE:
      return keys::kEscape;
    case SDLK_UP:
      return keys::kUp;
    case SDLK_DOWN:
      return keys::kDown;
    case SDLK_LEFT:
      return keys::kLeft;
    case SDLK_RIGHT:
      return keys::kRight;
    case SDLK_HOME:
      return keys::kHome;
    case SDLK_END:
      return keys::kEnd;
    case SDLK_INSERT:
      return keys::kInsert;
    case SDLK_DELETE:
      return keys::kDelete;
    case SDLK_PAGEUP:
      return keys::kPageUp;
    case SDLK_PAGEDOWN:
      return keys::kPageDown;
    default:
      break;
  }
  // F1 to F10 are consecutive keycodes, so F3 gives function(3); F11 and F12 give nothing.
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return keys::function(static_cast<int>(sym - SDLK_F1) + 1);
  // With Num Lock on, the keypad keys give no key here, so their digits come only through text
  // input.
  if (mod & KMOD_NUM) return {};
  // Any key not listed, letters included, returns an empty string, which the caller skips.
  switch (sym) {
    case SDLK_KP_8:
      return keys::kUp;
    case SDLK_KP_2:
      return keys::kDown;
    case SDLK_KP_4:
      return keys::kLeft;
    case SDLK_KP_6:
      return keys::kRight;
    case SDLK_KP_7:
      return keys::kHome;
    case SDLK_KP_1:
      return keys::kEnd;
    case SDLK_KP_0:
      return keys::kInsert;
    case SDLK_KP_PERIOD:
      return keys::kDelete;
    case SDLK_KP_9:
      return keys::kPageUp;
    case SDLK_KP_3:
      return keys::kPageDown;
    default:
      return {};
  }
}

// The queue must not be empty; callers check before taking.
std::string KeyEventQueue::take() {
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

// Reading clears the flag, so each repaint request is answered once.
bool KeyEventQueue::takeRepaint() {
  const bool r = repaint_;
  repaint_ = false;
  return r;
}

void KeyEventQueue::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_TEXTINPUT:
      // One text event can carry several characters, and they are queued in order.
      for (std::string& key : keysFromText(event.text.text)) keys_.push_back(std::move(key));
      break;
    case SDL_KEYDOWN:
      if (std::string key = keyFromKeyDown(event.key.keysym.sym, event.key.keysym.mod);
          !key.empty())
        keys_.push_back(std::move(key));
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          // The close button asks; the program decides (it ignores the request).
          keys_.push_back(keys::kClose);
          // Remembered so that the SDL_QUIT that may follow does not queue a second close key.
          closeSeen_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          // Only a flag is set here; the painting happens where takeRepaint is read.
          repaint_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_QUIT:
      // Closing the last window sends both events: one close request, not two.
      if (!closeSeen_) keys_.push_back(keys::kClose);
      // Cleared so that a later quit with no close event before it still gives a close key.
      closeSeen_ = false;
      break;
    // A render reset can lose what was drawn, so the picture is drawn again.
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      repaint_ = true;
      break;
    default:
      break;
  }
}

}  // namespace arven
