#pragma once
// Directory helpers beside findFirstFile/findNextFile (declared with the channels).
#include <string>
#include <string_view>

namespace arven {

// True when name matches the wildcard pattern (* any run, ? one character), letter case ignored.
bool matchesWildcard(std::string_view pattern, std::string_view name);

// The name itself when something exists under it; otherwise, on a file system that tells case
// apart, a plain file in the same directory whose name differs only in letter case (the first
// in byte order if there are several); otherwise the name unchanged.
std::string nameIgnoringCase(const std::string& name);

}  // namespace arven
