/*
 * Checks the keyboard mapping of the SDL window. Unicode text is mapped to code page 437 bytes,
 * one key per character, with invalid UTF-8 skipped. Key presses become control, cursor or
 * extended-key strings. KeyEventQueue merges text, key and window events into one ordered key
 * stream and also sets a separate repaint flag.
 */
#include <gtest/gtest.h>

#include <set>

#include "console/keys.hpp"
#include "platform/sdl_keymap.hpp"

using namespace arven;

namespace {
// Codes above 127 become the byte itself through char, so each key is one byte.
std::string ch(int code) { return std::string(1, static_cast<char>(code)); }
std::vector<std::string> codes(std::initializer_list<int> list) {
  std::vector<std::string> out;
  for (int c : list) out.push_back(ch(c));
  return out;
}
}  // namespace

// A set only records whether a code was reached, not how often. Codes 32 to 255 other than 127
// must be reached by some character below U+3000, and codes 0 to 31 and 127 by none.
TEST(Cp437, EveryCodeFrom32To255ButDelIsReachableExactlyAsTheCodePageHasIt) {
  std::set<int> reached;
  for (char32_t u = 0; u < 0x3000; ++u)
    if (auto c = cp437FromUnicode(u)) reached.insert(*c);
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(reached.count(c), (c >= 32 && c != 127) ? 1u : 0u) << "code " << c;
}

// Lookalikes share a code: sharp s and beta both give 225, micro and mu give 230, and the ohm sign
// and omega give 234.
TEST(Cp437, KnownCharacters) {
  const std::pair<char32_t, int> table[] = {
      {U'A', 65},       {U' ', 32},       {U'~', 126},      {U'\u00e9', 130}, {U'\u00a3', 156},
      {U'\u00b0', 248}, {U'\u00c7', 128}, {U'\u00ff', 152}, {U'\u00a0', 255}, {U'\u00df', 225},
      {U'\u03b2', 225}, {U'\u00b5', 230}, {U'\u03bc', 230}, {U'\u2126', 234}, {U'\u03a9', 234},
      {U'\u2591', 176}, {U'\u25a0', 254}, {U'\u00bd', 171}, {U'\u00b1', 241}, {U'\u2264', 243}};
  for (auto [u, code] : table)
    EXPECT_EQ(cp437FromUnicode(u), std::optional<std::uint8_t>(code)) << int(u);
  // Control characters (their glyphs would read as Enter, Tab ...), DEL and characters the code
  // page lacks bring no key.
  for (char32_t u : {U'\0', U'\r', U'\t', U'\x1b', U'\x7f', U'\u0080', U'\u00a4', U'\u20ac',
                     U'\u263a', U'\U0001F600'})
    EXPECT_FALSE(cp437FromUnicode(u)) << int(u);
}

// é arrives as the two bytes C3 A9 and becomes 130; U+2550 becomes 205.
TEST(Cp437, TextEventsBecomeOneKeyPerCharacterInOrder) {
  EXPECT_EQ(keysFromText("a"), codes({'a'}));
  EXPECT_EQ(keysFromText("1,5"), codes({'1', ',', '5'}));
  EXPECT_EQ(keysFromText("caf\xc3\xa9 \xc2\xb0"), codes({'c', 'a', 'f', 130, ' ', 248}));
  // Euro sign and an emoji are dropped, the neighbours stay.
  EXPECT_EQ(keysFromText("x\xe2\x82\xacy\xf0\x9f\x98\x80z"), codes({'x', 'y', 'z'}));
  EXPECT_EQ(keysFromText("\xe2\x95\x90"), codes({205}));  // box drawing, three bytes
  EXPECT_TRUE(keysFromText("").empty());
}

TEST(Cp437, MalformedUtf8IsDroppedAndDecodingResumes) {
  // After a bad byte, decoding starts again at the next byte, so the b after a broken lead byte is
  // still read.
  EXPECT_EQ(keysFromText("\xc3"), codes({}));  // truncated
  EXPECT_EQ(keysFromText("a\xc3"
                         "b"),
            codes({'a', 'b'}));                            // bad continuation
  EXPECT_EQ(keysFromText("\xc1\xa1q"), codes({'q'}));      // overlong 'a'
  EXPECT_EQ(keysFromText("\xe0\x80\xa0q"), codes({'q'}));  // overlong blank
  EXPECT_EQ(keysFromText("\xed\xa0\x80q"), codes({'q'}));  // surrogate
  EXPECT_EQ(keysFromText("\xff\xfe"
                         "A\x80"),
            codes({'A'}));  // stray bytes
}

// F1 to F10 run in consecutive extended codes, e.g. F5 = 59 + 4 = 63.
TEST(KeyDown, ControlKeysEditingKeysAndFunctionKeys) {
  const std::pair<SDL_Keycode, std::string> table[] = {{SDLK_RETURN, "\r"},
                                                       {SDLK_KP_ENTER, "\r"},
                                                       {SDLK_BACKSPACE, "\b"},
                                                       {SDLK_TAB, "\t"},
                                                       {SDLK_ESCAPE, "\x1b"},
                                                       {SDLK_UP, keys::kUp},
                                                       {SDLK_DOWN, keys::kDown},
                                                       {SDLK_LEFT, keys::kLeft},
                                                       {SDLK_RIGHT, keys::kRight},
                                                       {SDLK_HOME, keys::kHome},
                                                       {SDLK_END, keys::kEnd},
                                                       {SDLK_INSERT, keys::kInsert},
                                                       {SDLK_DELETE, keys::kDelete},
                                                       {SDLK_PAGEUP, keys::kPageUp},
                                                       {SDLK_PAGEDOWN, keys::kPageDown},
                                                       {SDLK_F1, extendedKey(59)},
                                                       {SDLK_F5, extendedKey(63)},
                                                       {SDLK_F10, extendedKey(68)}};
  for (const auto& [sym, key] : table) {
    EXPECT_EQ(keyFromKeyDown(sym, KMOD_NONE), key) << "sym " << sym;
    // Modifiers do not change these keys.
    EXPECT_EQ(keyFromKeyDown(sym, KMOD_LSHIFT | KMOD_NUM), key) << "sym " << sym;
  }
}

// F11, F12, Print Screen and keypad plus bring nothing whatever the modifier, and so does keypad 5
// with or without Num Lock.
TEST(KeyDown, KeysThatBringTextOrNothingGiveNoKey) {
  // Letters, digits and blanks arrive as text; Ctrl+C is 'c' with Ctrl and no text.
  for (SDL_Keycode sym :
       {SDLK_a, SDLK_c, SDLK_1, SDLK_SPACE, SDLK_LSHIFT, SDLK_RCTRL, SDLK_LALT, SDLK_CAPSLOCK,
        SDLK_NUMLOCKCLEAR, SDLK_F11, SDLK_F12, SDLK_PRINTSCREEN, SDLK_KP_PLUS, SDLK_KP_5})
    for (std::uint16_t mod : {KMOD_NONE, KMOD_LCTRL, KMOD_NUM})
      EXPECT_EQ(keyFromKeyDown(sym, mod), "") << "sym " << sym << " mod " << mod;
}

// Keypad digits follow the printed arrows: 8 up, 2 down, 7 Home, 9 Page Up. With Num Lock on, the
// key press brings no key.
TEST(KeyDown, KeypadIsCursorKeysOnlyWithNumLockOff) {
  const std::pair<SDL_Keycode, std::string> table[] = {
      {SDLK_KP_8, keys::kUp},      {SDLK_KP_2, keys::kDown},        {SDLK_KP_4, keys::kLeft},
      {SDLK_KP_6, keys::kRight},   {SDLK_KP_7, keys::kHome},        {SDLK_KP_1, keys::kEnd},
      {SDLK_KP_0, keys::kInsert},  {SDLK_KP_PERIOD, keys::kDelete}, {SDLK_KP_9, keys::kPageUp},
      {SDLK_KP_3, keys::kPageDown}};
  for (const auto& [sym, key] : table) {
    EXPECT_EQ(keyFromKeyDown(sym, KMOD_NONE), key) << "sym " << sym;
    EXPECT_EQ(keyFromKeyDown(sym, KMOD_NUM), "") << "sym " << sym;
  }
}

namespace {
// Events start zeroed so fields left unset read as zero; SDL_strlcpy cuts the text to the event's
// buffer and ends it with a nul.
SDL_Event textEvent(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  return e;
}
SDL_Event keyDown(SDL_Keycode sym, std::uint16_t mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}
SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}
SDL_Event quitEvent() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}
// Takes keys until the queue is empty, keeping their order.
std::vector<std::string> drain(KeyEventQueue& q) {
  std::vector<std::string> keys;
  while (!q.empty()) keys.push_back(q.take());
  return keys;
}
}  // namespace

// A typed "1,5" then Enter as the window delivers it: each printable key comes as a key press
// (which brings no key) followed by its text; Shift has a press of its own.
TEST(KeyEventQueue, TypedLineArrivesInOrderOnce) {
  KeyEventQueue q;
  for (const SDL_Event& e :
       {keyDown(SDLK_1), textEvent("1"), keyDown(SDLK_COMMA), textEvent(","), keyDown(SDLK_LSHIFT),
        keyDown(SDLK_5, KMOD_LSHIFT), textEvent("5"), keyDown(SDLK_RETURN)})
    q.handle(e);
  // Presses that also bring text add nothing, so each character is queued once. The Shift press
  // adds nothing, and Return adds the carriage return.
  EXPECT_EQ(drain(q), codes({'1', ',', '5', '\r'}));
}

TEST(KeyEventQueue, SeveralCharactersOfOneEventStayInOrderBeforeLaterKeys) {
  KeyEventQueue q;
  q.handle(textEvent("d\xc3\xa9j\xc3\xa0"));
  q.handle(keyDown(SDLK_LEFT));
  q.handle(textEvent("x"));
  // é is 130 and à is 133; both characters of one event come before the later Left.
  EXPECT_EQ(drain(q), (std::vector<std::string>{"d", ch(130), "j", ch(133), keys::kLeft, "x"}));
}

TEST(KeyEventQueue, CloseButtonIsOneCloseRequest) {
  KeyEventQueue q;
  q.handle(windowEvent(SDL_WINDOWEVENT_CLOSE));
  q.handle(quitEvent());
  // A quit right after a close is absorbed into that close. In the second round, close then quit
  // makes one request, and the lone quit makes another: two in all.
  EXPECT_EQ(drain(q), (std::vector<std::string>{keys::kClose}));
  // A second click is a second request; a quit without a window event counts too.
  q.handle(windowEvent(SDL_WINDOWEVENT_CLOSE));
  q.handle(quitEvent());
  q.handle(quitEvent());
  EXPECT_EQ(drain(q), (std::vector<std::string>{keys::kClose, keys::kClose}));
}

// Each of exposed, size changed, maximised and restored sets a flag that takeRepaint returns once
// and then clears. Focus lost and moved set nothing, and no window event queues a key.
TEST(KeyEventQueue, ExposeAndResizeAskForOneRepaintAndBringNoKey) {
  KeyEventQueue q;
  EXPECT_FALSE(q.takeRepaint());
  for (Uint8 what : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED,
                     SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_RESTORED}) {
    q.handle(windowEvent(what));
    EXPECT_TRUE(q.takeRepaint()) << int(what);
    EXPECT_FALSE(q.takeRepaint());
  }
  q.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  q.handle(windowEvent(SDL_WINDOWEVENT_MOVED));
  EXPECT_FALSE(q.takeRepaint());
  EXPECT_TRUE(q.empty());
}
