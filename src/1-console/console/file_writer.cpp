#include "console/file_writer.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "console/channels_file.hpp"

namespace arven {

namespace {

Error cannotWrite(const std::string& path, const std::string& reason) {
  return Error{"cannot write " + path + ": " + reason};
}

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

ErrorOr<void> writeWholeFile(const std::string& path, std::string_view bytes) {
  return writeAllOrNothing({FileText{path, std::string(bytes)}});
}

ErrorOr<void> writeAllOrNothing(const std::vector<FileText>& files) {
  std::vector<std::unique_ptr<OutputFile>> open;
  for (const auto& file : files) {
    auto out = std::make_unique<OutputFile>();
    if (!out->open(file.path)) return cannotWrite(file.path, out->error());
    out->write(file.bytes);
    if (!out->writeError().empty()) return cannotWrite(file.path, out->writeError());
    open.push_back(std::move(out));
  }
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (!open[i]->commit()) return cannotWrite(files[i].path, open[i]->error());
  }
  return {};
}

ErrorOr<void> checkOutputPath(const std::string& path, const std::vector<std::string>& inputs) {
  if (path.empty()) return Error{"an output file name is empty"};
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) return cannotWrite(path, std::strerror(EISDIR));
    for (const auto& input : inputs) {
      struct stat in {};
      if (::stat(input.c_str(), &in) == 0 && in.st_dev == target.st_dev &&
          in.st_ino == target.st_ino) {
        return cannotWrite(path, "it is the input file " + input);
      }
    }
    if (::access(path.c_str(), W_OK) != 0) return cannotWrite(path, std::strerror(errno));
    return {};
  }
  if (errno != ENOENT) return cannotWrite(path, std::strerror(errno));
  if (::access(directoryOf(path).c_str(), W_OK | X_OK) != 0) {
    return cannotWrite(path, std::strerror(errno));
  }
  return {};
}

}  // namespace arven
