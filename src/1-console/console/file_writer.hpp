#pragma once
// The one way a finished text reaches the disk, for the program and for every tool: a whole file
// or, for a set of outputs, every file or none. The bytes are made first by a pure builder; the
// writer only decides how they replace what stands under the name (OutputFile does the work).
#include <string>
#include <string_view>
#include <vector>

#include "console/error_or.hpp"

namespace arven {

struct FileText {
  std::string path;
  std::string bytes;
};

// Writes the file whole. On failure the message names the file and the system's reason, and
// says which version stands under the name (the old file, or nothing when there was none).
// notices (when given) gets what the writer found that the user should know, whatever the
// outcome: a backup of a file since gone, told once.
ErrorOr<void> writeWholeFile(const std::string& path, std::string_view bytes,
                             std::vector<std::string>* notices = nullptr);

// Writes every file or none: each is made complete and synced beside its target (a file written
// in place: its old content in a synced backup) before any is put in place, and each keeps what
// it replaced (a hidden link, or a synced copy where the file system has no hard links) until
// all are in, so a failure puts back every one already placed. Devices and FIFOs, which cannot
// take bytes back, are sent to last. A failure names the file that failed, the system's reason
// and what stands under its name, and says that no other output was replaced - or which was
// not put back (where its old version is kept) and what a device was sent. Two names of one
// file are refused before anything is touched.
ErrorOr<void> writeAllOrNothing(const std::vector<FileText>& files,
                                std::vector<std::string>* notices = nullptr);

// Before long work: whether a file could be written under the name, tried as the writer goes
// about it (a nameless temporary beside it, the old file opened for writing) and dropped, and
// that it is none of the inputs (the same file by device and inode, through any link). Nothing
// is left behind and no file is changed.
ErrorOr<void> checkOutputPath(const std::string& path, const std::vector<std::string>& inputs = {});

// Whether a tool's output name is a stream the program holds rather than a file it makes: "-"
// and /dev/stdout (standard output), /dev/fd/N (a pipe, process substitution). Such an output
// is written through the open descriptor, last, after everything printed before it; standard
// error's names are refused.
bool namesAStream(const std::string& path);

// An output as the user named it: its path, and the option that named it ("--csv"), empty when
// the path alone says which output it is.
struct OutputName {
  std::string path;
  std::string option;
};

// Before any work, for all the outputs of a run: each passes checkOutputPath (its failure told
// after the option), and each is a file of its own - no two outputs, and no output and input,
// are one file however they are named (hard link, symbolic link, "..", bind mount), told by
// device and inode of the file the bytes would go to, or of the directory and name of the file
// that would be made.
ErrorOr<void> checkOutputPaths(const std::vector<OutputName>& outputs,
                               const std::vector<std::string>& inputs);

}  // namespace arven
