#include "sheet/design_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "calc/calculated_values.hpp"
#include "design/gain_estimate.hpp"
#include "files/design_file.hpp"

namespace arven::sheet {

namespace {

namespace fs = std::filesystem;

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

ErrorOr<std::string> readInputFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error{"cannot read " + path + ": " + std::strerror(errno)};
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Error{"cannot read " + path + ": it is a directory"};
  }
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return Error{"cannot read " + path + ": " + std::strerror(err)};
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

namespace {

// A long-form file of the same name beside a short-form one, in any letter case.
std::string longFormBeside(const std::string& path) {
  const fs::path p(path);
  const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  const std::string want = upper(p.stem().string() + ".LPD");
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (upper(entry.path().filename().string()) == want)
      return (p.parent_path() / entry.path().filename()).string();
  return {};
}

Error shortFormRefusal(const std::string& path) {
  const std::string beside = longFormBeside(path);
  const std::string what = path +
                           " is a short-form design file (.LPA): it holds no feeder impedance and "
                           "no front and rear diameters. ";
  if (!beside.empty()) return Error{what + "Give the long-form file beside it: " + beside};
  return Error{what + "Recall it in arven, save it as a long-form file (.LPD), and give that"};
}

// What the entry never makes and no sheet can be drawn from.
std::string designFault(const Design& d) {
  if (!(d.F1 > 0) || !(d.FH > d.F1)) return "its frequency range is empty";
  if (!(d.TAU > 0 && d.TAU < 1)) return "its TAU is not between 0 and 1";
  if (!(d.SIGMA > 0)) return "its SIGMA is not positive";
  if (!(d.N >= 2)) return "it has fewer than two elements";
  if (!(d.DIAR > 0) || !(d.DIAF > 0)) return "its rear or front element diameter is not positive";
  if (!(d.L[1] > 0) || !(d.D[1] > 0)) return "its rear element or first spacing is not positive";
  if (!(d.ZCHAR >= 0)) return "its feeder impedance is negative";
  return {};
}

}  // namespace

bool shortFormName(const std::string& path) {
  const std::string name = upper(fs::path(path).filename().string());
  return name.size() > 4 && name.ends_with(".LPA");
}

ErrorOr<RecalledDesign> recallDesign(const std::string& path) {
  if (shortFormName(path)) return shortFormRefusal(path);
  return recallDesign(path, TRY(readInputFile(path)));
}

ErrorOr<RecalledDesign> recallDesign(const std::string& path, const std::string& text) {
  if (shortFormName(path)) return shortFormRefusal(path);
  std::string why;
  const auto values = parseDesignFile(text, true, why);
  if (!values) return Error{path + " is not a long-form design file: " + why};

  RecalledDesign r;
  Design& d = r.design;
  applyDesignFile(d, *values);
  d.TITLE = fs::path(path).stem().string();
  d.HAVE_PARAMS = true;
  if (const std::string fault = designFault(d); !fault.empty())
    return Error{path + " holds no design ARVEN can calculate: " + fault};
  if (!recomputeCalculatedValues(d))
    return Error{path +
                 " holds a design the calculation refuses: its front element is too thick for "
                 "its length"};
  d.HAVE_DESIGN = true;
  if (const char* remark = estimateGain(d)) {
    std::string s = remark;
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    r.estimateRemark = s;
  }
  return r;
}

}  // namespace arven::sheet
