/*
 * Lists plain files in a directory that match a wildcard, and finds a file by name regardless of
 * letter case. findFirstFile splits the pattern, opens the directory in one function-local static
 * Listing, and hands off to findNextFile. findNextFile then returns one matching name per call
 * until it gives an empty string and closes the directory. Because the state is shared, only one
 * listing can be in progress, and a new findFirstFile replaces it.
 */
#include "console/directory_listing.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <memory>

#include "console/channels.hpp"

namespace arven {

namespace {

// The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
char fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Splits "dir/pattern" into the directory to read and the part to match.
void splitName(const std::string& name, std::string& dir, std::string& base) {
  const auto slash = name.rfind('/');
  if (slash == std::string::npos) {
    dir = ".";
    base = name;
  } else {
    dir = slash == 0 ? "/" : name.substr(0, slash);
    base = name.substr(slash + 1);
  }
}

// A plain file: not a directory, device or the like; a link counts as what it points at.
bool isPlainFile(const std::string& dir, const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  // Some file systems report DT_UNKNOWN. For these, and for links, stat follows the name to see
  // what is really there.
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat st {};
  return ::stat((dir + "/" + entry.d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The listing in progress between findFirstFile and findNextFile.
struct Listing {
  DirHandle dir;
  std::string path;
  std::string pattern;
};

Listing& listing() {
  static Listing l;
  return l;
}

}  // namespace

// For "*.c" against "a.c", the '*' is recorded at p=0. Then 'a' fails against '.', so matching
// backtracks to p=1, n=1, and ".c" then matches to the end.
bool matchesWildcard(std::string_view pattern, std::string_view name) {
  // Greedy match with one backtrack point: the last '*' seen.
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string findFirstFile(const std::string& pattern) {
  Listing& l = listing();
  splitName(pattern, l.path, l.pattern);
  // If the directory cannot be opened, dir stays null and findNextFile returns empty at once.
  l.dir.reset(opendir(l.path.c_str()));
  return findNextFile();
}

std::string findNextFile() {
  Listing& l = listing();
  // An empty result means the listing has ended. Names starting with '.' are skipped, so no real
  // entry can come back empty.
  if (!l.dir) return {};
  while (const dirent* entry = readdir(l.dir.get())) {
    const std::string_view name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;  // hidden, and "." and ".."
    if (!matchesWildcard(l.pattern, name)) continue;
    if (!isPlainFile(l.path, *entry)) continue;
    return std::string(name);
  }
  l.dir.reset();
  return {};
}

std::string nameIgnoringCase(const std::string& name) {
  struct stat st {};
  // lstat counts a dangling link as existing, so its name is returned unchanged.
  if (::lstat(name.c_str(), &st) == 0) return name;
  std::string dirPath, base;
  splitName(name, dirPath, base);
  DirHandle dir(opendir(dirPath.c_str()));
  // A name ending in '/' has an empty base, and it is left as given.
  if (!dir || base.empty()) return name;
  std::string best;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view candidate = entry->d_name;
    if (!sameIgnoringCase(candidate, base) || !isPlainFile(dirPath, *entry)) continue;
    if (best.empty() || candidate < best) best = candidate;
  }
  if (best.empty()) return name;
  // Only the base is replaced; the directory part keeps its case as typed.
  return name.substr(0, name.size() - base.size()) + best;
}

}  // namespace arven
