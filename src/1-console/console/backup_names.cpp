#include "console/backup_names.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "console/file_steps.hpp"

namespace arven {

namespace {

std::string hex(unsigned long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llx", v);
  return buf;
}

constexpr char kBackupPrefix[] = ".arven-old-";
// A backup told once as left by a file that is gone is renamed so (same length but one).
constexpr char kToldPrefix[] = ".arven-kept-";
constexpr std::size_t kLongestName = 255;

// When the file was made, in nanoseconds, where the file system keeps it (0 where not). Writing
// in place keeps it; a new file given a freed inode number gets its own.
unsigned long long birthOf(const std::string& path) {
  struct statx sx {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME))
    return 0;
  return static_cast<unsigned long long>(sx.stx_btime.tv_sec) * 1000000000ULL +
         sx.stx_btime.tv_nsec;
}

std::string baseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The backup's name says whose it is: the file's device, inode and birth (which writing in place
// keeps and every hard link shares) and its name, cut to fit (at a character's start) so that
// the name a told backup gets fits too.
std::string backupBase(const std::string& target, const struct stat& file) {
  const std::string id = std::string(kBackupPrefix) + hex(file.st_dev) + "-" + hex(file.st_ino) +
                         "-" + hex(birthOf(target)) + "-";
  std::string name = baseName(target);
  const std::size_t room = kLongestName - (sizeof kToldPrefix - sizeof kBackupPrefix) - id.size();
  if (name.size() > room) {
    name.resize(room);
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80)
      name.pop_back();
    if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0x80)) name.pop_back();
  }
  return id + name;
}

// The owner a backup's name gives: device, inode, birth, and its file's name (perhaps cut).
struct BackupOwner {
  unsigned long long dev = 0, ino = 0, birth = 0;
  std::string name;
};

std::optional<BackupOwner> ownerOf(const std::string& backup) {
  if (backup.rfind(kBackupPrefix, 0) != 0) return std::nullopt;
  BackupOwner owner;
  std::size_t at = sizeof kBackupPrefix - 1;
  for (unsigned long long* field : {&owner.dev, &owner.ino, &owner.birth}) {
    const auto dash = backup.find('-', at);
    if (dash == std::string::npos || dash == at) return std::nullopt;
    const std::string digits = backup.substr(at, dash - at);
    char* end = nullptr;
    *field = std::strtoull(digits.c_str(), &end, 16);
    if (!end || *end) return std::nullopt;
    at = dash + 1;
  }
  owner.name = backup.substr(at);
  return owner;
}

bool owns(const std::string& path, const BackupOwner& owner) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_dev == owner.dev && st.st_ino == owner.ino &&
         birthOf(path) == owner.birth;
}

// The user's state directory for arven, and the variable it comes from.
std::pair<std::string, const char*> stateDirectoryAndSource() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
    return {std::string(state) + "/arven", "XDG_STATE_HOME"};
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return {std::string(home) + "/.local/state/arven", "HOME"};
  return {};
}

}  // namespace

std::string noPlaceForBackup(int err) {
  const char* source = stateDirectoryAndSource().second;
  const std::string why = !source ? "HOME is not set"
                          : err == EACCES || err == EPERM || err == EROFS
                              ? std::string(source) + " is not writable"
                              : std::string(source) + ": " + std::strerror(err);
  return "no place for a backup copy: " + why;
}

std::string backupNameBeside(const std::string& target, const struct stat& file) {
  const std::string dir = file_steps::directoryOf(target);
  return (dir == "/" ? std::string() : dir) + "/" + backupBase(target, file);
}

std::string backupNameInStateDirectory(const std::string& target, const struct stat& file) {
  const std::string dir = stateDirectoryAndSource().first;
  return dir.empty() ? std::string() : dir + "/" + backupBase(target, file);
}

std::vector<std::string> tellBackupsOfFilesGone(const std::string& dir) {
  std::vector<std::string> told;
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) return told;
  const std::string at = dir == "/" ? std::string() : dir + "/";
  std::vector<std::pair<std::string, BackupOwner>> found;
  while (const dirent* e = ::readdir(listing))
    if (auto owner = ownerOf(e->d_name)) found.emplace_back(e->d_name, *owner);
  ::closedir(listing);
  for (const auto& [name, owner] : found) {
    if (owns(at + owner.name, owner)) continue;
    // A cut name: its file may stand under the whole one.
    bool present = false;
    if (name.size() >= kLongestName - 1) {
      if (DIR* again = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(again))
          if (std::string(e->d_name).rfind(owner.name, 0) == 0 && owns(at + e->d_name, owner))
            present = true;
        ::closedir(again);
      }
    }
    if (present) continue;
    const std::string kept = at + kToldPrefix + name.substr(sizeof kBackupPrefix - 1);
    if (::rename((at + name).c_str(), kept.c_str()) != 0) continue;
    told.push_back(kept + " holds the old version of " + at + owner.name +
                   " from a save that did not end cleanly; that file is gone (or is another file "
                   "now), so it is kept");
  }
  return told;
}

}  // namespace arven
