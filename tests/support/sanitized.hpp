#pragma once
// Whether this test program runs under AddressSanitizer: its runtime makes system calls of its
// own (and stops on their failure), so strace's call counts would not point at the program's
// own steps.

namespace arven::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace arven::test
