#include "console/file_writer.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

#include "console/channels_file.hpp"
#include "console/file_steps.hpp"
#include "console/file_writer_journal.hpp"

namespace arven {

namespace {

// What stands under the name after a failure: the old file, or nothing; for a device, what it
// was sent.
std::string survivor(const OutputFile& out, const std::string& path) {
  if (!out.notPutBack().empty()) return out.notPutBack();
  if (out.isDevice()) {
    if (out.bytesSent() == 0) return "nothing was sent to it";
    return std::to_string(out.bytesSent()) + " of its " + std::to_string(out.bytesGiven()) +
           " bytes were sent to it";
  }
  return out.replacesOldFile() ? "the old " + path + " is unchanged"
                               : "nothing was written under that name";
}

// A tool's "-" is its standard output.
std::string opened(const std::string& path) { return path == "-" ? "/dev/stdout" : path; }

// Standard error carries the program's messages: an output sent there would be mixed with them.
bool standardError(const std::string& path) {
  return file_steps::descriptorNamed(opened(path)) == STDERR_FILENO;
}
constexpr char kStandardErrorReason[] =
    "standard error is kept for the program's messages (standard output is -)";

Error cannotWrite(const std::string& path, const std::string& reason) {
  return Error{"cannot write " + path + ": " + reason};
}

std::string described(const OutputName& o) {
  return o.option.empty() ? o.path : o.option + " " + o.path;
}

// Whether the directory holds the exact name among its entries.
bool listed(const std::string& dir, const std::string& entry) {
  DIR* listing = ::opendir(dir.c_str());
  if (!listing) return true;
  bool found = false;
  while (const dirent* e = ::readdir(listing))
    if (entry == e->d_name) found = true;
  ::closedir(listing);
  return found;
}

std::string entryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether two names differ in the case of their letters alone.
bool inCaseAlone(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Whether two different names in one directory reach one file there, as the directory itself
// compares names (a case-insensitive or Unicode-normalising file system takes "c.pdf" and
// "C.PDF" for one, and may still report two inode numbers): asked, not assumed. Where neither
// file stands, one is made for a moment and the other looked up.
bool oneFileByTheDirectory(const std::string& a, const std::string& b) {
  if (file_steps::descriptorNamed(a) >= 0 || file_steps::descriptorNamed(b) >= 0) return false;
  std::string ta, tb;
  if (file_steps::finalTarget(a, ta) != 0 || file_steps::finalTarget(b, tb) != 0) return false;
  const std::string dir = file_steps::directoryOf(ta);
  struct stat da {
  }, db{};
  if (::stat(dir.c_str(), &da) != 0 || ::stat(file_steps::directoryOf(tb).c_str(), &db) != 0 ||
      da.st_dev != db.st_dev || da.st_ino != db.st_ino || entryOf(ta) == entryOf(tb))
    return false;
  struct stat sa {
  }, sb{};
  const bool hasA = ::lstat(ta.c_str(), &sa) == 0, hasB = ::lstat(tb.c_str(), &sb) == 0;
  if (hasA != hasB) return false;  // the other name finds nothing: two files
  if (hasA) {
    // Both found: one of them is only another spelling of the other when the directory does
    // not list it (what it reports of that spelling may be stale: exfat-fuse gives another
    // inode, size and time) and the two differ in case alone. An unlisted "r.NEC" beside an
    // unlisted "r.LPD" is the spelling of another file ("R.NEC"), not of "R.LPD".
    return (!listed(dir, entryOf(ta)) || !listed(dir, entryOf(tb))) &&
           inCaseAlone(entryOf(ta), entryOf(tb));
  }
  const int probe = ::open(ta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (probe < 0) return false;  // told when the output is opened
  ::close(probe);
  const bool same = ::lstat(tb.c_str(), &sb) == 0;
  ::unlink(ta.c_str());
  return same;
}

// The first two names of one file found among the outputs, told.
ErrorOr<void> distinct(const std::vector<OutputName>& outputs) {
  std::vector<std::pair<file_steps::FileIdentity, const OutputName*>> seen;
  for (const OutputName& o : outputs) {
    file_steps::FileIdentity id;
    if (file_steps::identityOf(opened(o.path), id) != 0) continue;  // told when it is opened
    for (const auto& [other, name] : seen) {
      if (other == id)
        return Error{described(*name) + " and " + described(o) + " name the same file"};
      if (oneFileByTheDirectory(opened(name->path), opened(o.path)))
        return Error{described(*name) + " and " + described(o) +
                     " name the same file (its directory does not tell the two names apart)"};
    }
    seen.emplace_back(id, &o);
  }
  return {};
}

// An output that is the file the shell sent standard output to would be replaced under what
// the program prints there.
ErrorOr<void> apartFromStandardOutput(const std::vector<OutputName>& outputs) {
  struct stat out {};
  if (::fstat(STDOUT_FILENO, &out) != 0 || !S_ISREG(out.st_mode)) return {};
  for (const OutputName& o : outputs) {
    file_steps::FileIdentity id;
    if (file_steps::descriptorNamed(opened(o.path)) >= 0 || file_steps::identityOf(o.path, id) != 0)
      continue;
    if (id == file_steps::FileIdentity{out.st_dev, out.st_ino, {}})
      return Error{described(o) + " is the file standard output goes to (standard output is -)"};
  }
  return {};
}

// What the writer of one output found as it put the file in place: another writer of it at the
// same moment, and a file replaced by another program once this one was in.
void toldAfter(const OutputFile& out, const std::string& path, std::vector<std::string>* notices,
               bool written) {
  if (!notices) return;
  notices->insert(notices->end(), out.laterNotices().begin(), out.laterNotices().end());
  if (written && !out.stillStands())
    notices->push_back(path + " was replaced by another program just after this run wrote it");
}

// Two or more files that replace by rename get a journal before any is placed, naming where
// each one's old version will be kept; without one (it could not be made) they are placed as
// before, and a kill can leave the set mixed.
void journalSet(const std::vector<std::unique_ptr<OutputFile>>& outs, SetJournal& journal) {
  std::vector<SetJournal::Entry> entries;
  std::vector<OutputFile*> journaled;
  for (std::size_t i = 0; i < outs.size(); ++i) {
    SetJournal::Entry e;
    if (outs[i]->isDevice() || !outs[i]->replacement(e.target, e.dev, e.ino)) continue;
    if (outs[i]->replacesOldFile())
      e.aside = journal.asideName(file_steps::directoryOf(e.target), i);
    entries.push_back(e);
    journaled.push_back(outs[i].get());
  }
  if (entries.size() < 2 || !journal.start(file_steps::directoryOf(entries[0].target), entries))
    return;
  // Named in messages beside the output as the user named its directory.
  for (std::size_t i = 0; i < journaled.size(); ++i)
    if (!entries[i].aside.empty())
      journaled[i]->setAsideName(file_steps::directoryOf(journaled[i]->target()) + "/" +
                                 entryOf(entries[i].aside));
}

// What the checks before the work found (a set a killed run left, completed or put back by the
// first look at its directory), told with the writing's own notices.
std::vector<std::string>& foundByChecks() {
  static std::vector<std::string> found;
  return found;
}

void tellFoundByChecks(std::vector<std::string>* notices) {
  if (notices) notices->insert(notices->begin(), foundByChecks().begin(), foundByChecks().end());
  foundByChecks().clear();
}

bool openOutput(OutputFile& out, const std::string& path) {
  out.setDevicesOpenedAtWrite(true);
  return out.open(opened(path));
}

}  // namespace

bool namesAStream(const std::string& path) {
  return file_steps::descriptorNamed(opened(path)) >= 0;
}

ErrorOr<void> writeWholeFile(const std::string& path, std::string_view bytes,
                             std::vector<std::string>* notices) {
  tellFoundByChecks(notices);
  if (standardError(path)) return cannotWrite(path, kStandardErrorReason);
  OutputFile out;
  const bool started = openOutput(out, path);
  if (notices) notices->insert(notices->end(), out.notices().begin(), out.notices().end());
  if (!started) return cannotWrite(path, out.error() + "; " + survivor(out, path));
  out.write(bytes);
  const bool committed = out.commit();
  toldAfter(out, path, notices, committed);
  if (!committed) return cannotWrite(path, out.error() + "; " + survivor(out, path));
  return {};
}

// Every file is made complete and synced first; files written in place keep a synced backup.
// Only then are they put in place, each keeping what it replaced until all are in, so a failure
// of any puts back every one before it.
ErrorOr<void> writeAllOrNothing(const std::vector<FileText>& files,
                                std::vector<std::string>* notices) {
  if (files.size() == 1) return writeWholeFile(files[0].path, files[0].bytes, notices);
  tellFoundByChecks(notices);
  // Two names of one file would wait on their own lock or keep one output only.
  std::vector<OutputName> names;
  for (const FileText& f : files) names.push_back({f.path, {}});
  TRY(distinct(names));
  std::vector<std::unique_ptr<OutputFile>> outs;
  SetJournal journal;
  const auto refuse = [&](std::size_t i, const std::string& reason) {
    for (auto& out : outs) out->undo();
    journal.end();
    for (std::size_t j = 0; j < outs.size(); ++j)
      toldAfter(*outs[j], files[j].path, notices, false);
    std::string others;
    for (std::size_t j = 0; j < outs.size(); ++j) {
      if (j == i) continue;
      if (!outs[j]->notPutBack().empty())
        others += "; " + outs[j]->notPutBack();
      else if (outs[j]->isDevice() && outs[j]->bytesSent() > 0)
        others += "; " + files[j].path + " was sent " +
                  (outs[j]->bytesSent() == outs[j]->bytesGiven()
                       ? std::string("whole")
                       : std::to_string(outs[j]->bytesSent()) + " of its " +
                             std::to_string(outs[j]->bytesGiven()) + " bytes") +
                  " (a device takes nothing back)";
    }
    return cannotWrite(files[i].path,
                       reason + "; " + survivor(*outs[i], files[i].path) +
                           (others.empty() ? "; no other output was replaced" : others));
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    outs.push_back(std::make_unique<OutputFile>());
    if (standardError(files[i].path)) return refuse(i, kStandardErrorReason);
    const bool started = openOutput(*outs[i], files[i].path);
    if (notices)
      notices->insert(notices->end(), outs[i]->notices().begin(), outs[i]->notices().end());
    if (!started) return refuse(i, outs[i]->error());
  }
  // Files first, each kept undoable; a device or FIFO, which takes no bytes back, only when
  // every file stands.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (outs[i]->isDevice()) continue;
    outs[i]->write(files[i].bytes);
    if (!outs[i]->prepare()) return refuse(i, outs[i]->error());
  }
  journalSet(outs, journal);
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!outs[i]->isDevice() && !outs[i]->place(true)) return refuse(i, outs[i]->error());
  journal.done();  // from here a killed run's set is new: the next writer completes it
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!outs[i]->isDevice()) continue;
    outs[i]->write(files[i].bytes);
    if (!outs[i]->place(true)) return refuse(i, outs[i]->error());
  }
  for (auto& out : outs) out->finish();
  journal.end();
  for (std::size_t i = 0; i < outs.size(); ++i) toldAfter(*outs[i], files[i].path, notices, true);
  return {};
}

ErrorOr<void> checkOutputPath(const std::string& path, const std::vector<std::string>& inputs) {
  if (path.empty()) return Error{"an output file name is empty"};
  if (standardError(path)) return cannotWrite(path, kStandardErrorReason);
  if (file_steps::descriptorNamed(opened(path)) >= 0) {
    OutputFile trial;  // a copy of the descriptor, closed again: the stream stays as it was
    if (!openOutput(trial, path)) return cannotWrite(path, trial.error());
    trial.abandon();
    return {};
  }
  std::string target;
  if (const int err = file_steps::finalTarget(path, target))
    return cannotWrite(path, std::strerror(err));
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return cannotWrite(path, std::strerror(EISDIR));
    for (const auto& input : inputs) {
      struct stat in {};
      if (::stat(input.c_str(), &in) == 0 && in.st_dev == st.st_dev && in.st_ino == st.st_ino)
        return cannotWrite(path, "it is the input file " + input);
    }
  } else if (errno != ENOENT) {
    return cannotWrite(path, std::strerror(errno));
  }
  // Tried the way the writer will go about it, then dropped: permissions say nothing for root,
  // and a directory such as /proc refuses new files whatever its mode bits say.
  OutputFile trial;
  const bool started = openOutput(trial, path);
  foundByChecks().insert(foundByChecks().end(), trial.notices().begin(), trial.notices().end());
  if (!started) return cannotWrite(path, trial.error());
  trial.abandon();
  return {};
}

ErrorOr<void> checkOutputPaths(const std::vector<OutputName>& outputs,
                               const std::vector<std::string>& inputs) {
  for (const OutputName& o : outputs) {
    if (auto ok = checkOutputPath(o.path, inputs); !ok)
      return Error{o.option.empty() ? ok.error().message : o.option + ": " + ok.error().message};
  }
  TRY(distinct(outputs));
  return apartFromStandardOutput(outputs);
}

}  // namespace arven
