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
ErrorOr<void> writeWholeFile(const std::string& path, std::string_view bytes);

// Writes every file or none: each is made complete and synced beside its target (a file written
// in place: its old content in a synced backup) before any is put in place, and each keeps what
// it replaced until all are in, so a failure puts back every one already placed. A failure names
// the file that failed, the system's reason and what stands under its name, and says that no
// other output was replaced.
ErrorOr<void> writeAllOrNothing(const std::vector<FileText>& files);

// Before long work: whether a file could be written under the name, tried as the writer goes
// about it (a nameless temporary beside it, the old file opened for writing) and dropped, and
// that it is none of the inputs (the same file by device and inode, through any link). Nothing
// is left behind and no file is changed.
ErrorOr<void> checkOutputPath(const std::string& path, const std::vector<std::string>& inputs = {});

}  // namespace arven
