#include "console/file_writer.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "console/channels_file.hpp"
#include "console/file_steps.hpp"

namespace arven {

namespace {

// What stands under the name after a failure: the old file, or nothing.
std::string survivor(const OutputFile& out, const std::string& path) {
  return out.replacesOldFile() ? "the old " + path + " is unchanged"
                               : "nothing was written under that name";
}

Error cannotWrite(const std::string& path, const std::string& reason) {
  return Error{"cannot write " + path + ": " + reason};
}

}  // namespace

ErrorOr<void> writeWholeFile(const std::string& path, std::string_view bytes) {
  OutputFile out;
  if (!out.open(path)) return cannotWrite(path, out.error() + "; " + survivor(out, path));
  out.write(bytes);
  if (!out.commit()) return cannotWrite(path, out.error() + "; " + survivor(out, path));
  return {};
}

// Every file is made complete and synced first; files written in place keep a synced backup.
// Only then are they put in place, each keeping what it replaced until all are in, so a failure
// of any puts back every one before it.
ErrorOr<void> writeAllOrNothing(const std::vector<FileText>& files) {
  if (files.size() == 1) return writeWholeFile(files[0].path, files[0].bytes);
  std::vector<std::unique_ptr<OutputFile>> outs;
  const auto refuse = [&](std::size_t i, const std::string& reason) {
    for (auto& out : outs) out->undo();
    return cannotWrite(files[i].path, reason + "; " + survivor(*outs[i], files[i].path) +
                                          "; no other output was replaced");
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    outs.push_back(std::make_unique<OutputFile>());
    OutputFile& out = *outs.back();
    if (!out.open(files[i].path)) return refuse(i, out.error());
    out.write(files[i].bytes);
    if (!out.prepare()) return refuse(i, out.error());
  }
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!outs[i]->place(true)) return refuse(i, outs[i]->error());
  for (auto& out : outs) out->finish();
  return {};
}

ErrorOr<void> checkOutputPath(const std::string& path, const std::vector<std::string>& inputs) {
  if (path.empty()) return Error{"an output file name is empty"};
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
  if (!trial.open(path)) return cannotWrite(path, trial.error());
  trial.abandon();
  return {};
}

}  // namespace arven
