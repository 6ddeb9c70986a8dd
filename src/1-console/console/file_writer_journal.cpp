#include "console/file_writer_journal.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace arven {

namespace {

// Fields end in a NUL byte (any name may hold a tab or a newline); a record is three fields.
constexpr char kHeader[] = "arven-set";
constexpr char kDone[] = "done";
constexpr char kPrefix[] = ".arven-";
constexpr char kSuffix[] = ".set";

void field(std::string& out, const std::string& text) {
  out += text;
  out += '\0';
}

bool journalName(const char* name) {
  const std::size_t length = std::strlen(name), prefix = sizeof kPrefix - 1,
                    suffix = sizeof kSuffix - 1;
  return length == prefix + 12 + suffix && std::strncmp(name, kPrefix, prefix) == 0 &&
         std::strcmp(name + length - suffix, kSuffix) == 0;
}

std::string fileName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string SetJournal::asideName(const std::string& targetDir, std::size_t index) const {
  return (targetDir == "/" ? std::string() : targetDir) + "/" + kPrefix + id_ + "-" +
         std::to_string(index) + ".old";
}

bool SetJournal::start(const std::string& dir, const std::vector<Entry>& entries) {
  const std::string path = (dir == "/" ? std::string() : dir) + "/" + kPrefix + id_ + kSuffix;
  std::string text;
  field(text, kHeader);
  for (const Entry& e : entries) {
    field(text, e.target);
    field(text, e.aside);
    field(text, std::to_string(e.dev) + " " + std::to_string(e.ino));
  }
  // Made locked and whole under a temporary name, then renamed: a recovery never sees it free.
  file_steps::Temporary made;
  if (file_steps::makeTemporary(dir, 0600, made) != 0 ||
      file_steps::writeAll(made.fd.get(), text.data(), text.size()) != 0 ||
      ::fsync(made.fd.get()) != 0 || file_steps::renameTemporary(made, path) != 0)
    return false;
  file_steps::syncDirectory(dir);
  path_ = path;
  fd_ = std::move(made.fd);
  return true;
}

void SetJournal::done() {
  if (!fd_) return;
  std::string mark;
  field(mark, kDone);
  if (file_steps::writeAll(fd_.get(), mark.data(), mark.size()) == 0) ::fsync(fd_.get());
}

void SetJournal::end() {
  if (path_.empty()) return;
  ::unlink(path_.c_str());
  file_steps::syncDirectory(file_steps::directoryOf(path_));
  path_.clear();
  fd_.reset();
}

SetJournal::~SetJournal() { end(); }

namespace {

// One journal left by a killed run, held by this process: the set completed or put back. False
// (with the reason in notices) when something could not be, the journal then kept for the next.
bool recover(int fd, const std::string& path, std::vector<std::string>& notices) {
  std::string text;
  if (file_steps::readAllAt(fd, text) != 0) return false;
  std::vector<std::string> fields;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\0', at);
    if (end == std::string::npos) break;  // cut short while written: nothing was placed yet
    fields.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (fields.empty() || fields[0] != kHeader) return true;  // nothing was placed yet
  const bool done = fields.back() == kDone;
  std::vector<SetJournal::Entry> entries;
  for (std::size_t i = 1; i + 3 <= fields.size(); i += 3) {
    SetJournal::Entry e{fields[i], fields[i + 1], 0, 0};
    unsigned long long dev = 0, ino = 0;
    if (std::sscanf(fields[i + 2].c_str(), "%llu %llu", &dev, &ino) != 2) continue;
    e.dev = static_cast<dev_t>(dev);
    e.ino = static_cast<ino_t>(ino);
    entries.push_back(e);
  }
  std::string names, failed;
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    names = fileName(e->target) + (names.empty() ? "" : ", " + names);
    struct stat st {};
    if (done) {
      if (!e->aside.empty()) ::unlink(e->aside.c_str());
      continue;
    }
    if (!e->aside.empty()) {
      if (::lstat(e->aside.c_str(), &st) != 0) continue;  // never taken: the old file stands
      // Two names of one file: rename would leave both, so the hidden one goes.
      struct stat now {};
      if (::lstat(e->target.c_str(), &now) == 0 && now.st_dev == st.st_dev &&
          now.st_ino == st.st_ino) {
        ::unlink(e->aside.c_str());
        continue;
      }
      if (::rename(e->aside.c_str(), e->target.c_str()) != 0)
        failed += "; the old " + e->target + " is kept in " + e->aside + " (" +
                  std::strerror(errno) + ")";
    } else if (::lstat(e->target.c_str(), &st) == 0 && st.st_dev == e->dev && st.st_ino == e->ino) {
      ::unlink(e->target.c_str());  // it was new
    }
  }
  for (const auto& e : entries) file_steps::syncDirectory(file_steps::directoryOf(e.target));
  if (!failed.empty()) {
    notices.push_back("a set of outputs (" + names +
                      ") cut short by a killed run could not all "
                      "be put back" +
                      failed);
    return false;
  }
  if (!entries.empty())
    notices.push_back(done ? "a set of outputs (" + names +
                                 ") written by a run killed as it ended "
                                 "stands whole; the old versions it kept are removed"
                           : "a set of outputs (" + names +
                                 ") cut short by a killed run is put "
                                 "back as it was before that run");
  (void)path;
  return true;
}

}  // namespace

void recoverInterruptedSets(const std::string& dir, std::vector<std::string>& notices) {
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) return;
  std::vector<std::string> found;
  while (const dirent* e = ::readdir(listing))
    if (journalName(e->d_name)) found.push_back(e->d_name);
  ::closedir(listing);
  std::sort(found.begin(), found.end());
  for (const std::string& name : found) {
    const std::string path = (dir == "/" ? std::string() : dir) + "/" + name;
    const file_steps::UniqueFd fd(
        ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // its run is still at work
    if (recover(fd.get(), path, notices)) {
      ::unlink(path.c_str());
      file_steps::syncDirectory(dir);
    }
  }
}

}  // namespace arven
