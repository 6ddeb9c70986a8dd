#pragma once
// The options of the tolerance run on arven-analyze's command line.
#include <CLI/CLI.hpp>
#include <string>

#include "analyze/tolerance_command.hpp"

namespace arven::analyze {

// The options as declared; finish() after parsing fills in what CLI11 cannot and says what
// is wrong (empty when nothing is).
class ToleranceFlags {
 public:
  ToleranceFlags(CLI::App& app, ToleranceOptions& o);
  ToleranceFlags(const ToleranceFlags&) = delete;
  ToleranceFlags& operator=(const ToleranceFlags&) = delete;
  std::string finish();

 private:
  ToleranceOptions& o_;
  CLI::Option* tolerance_ = nullptr;
  CLI::Option* minFb_ = nullptr;
  CLI::Option* find_ = nullptr;
  CLI::Option* trials_ = nullptr;
  CLI::Option* seed_ = nullptr;
  std::string trialsText_, seedText_;
  std::vector<CLI::Option*> onlyWithTolerance_;
  double minFbValue_ = 0;
  std::string findText_;
};

}  // namespace arven::analyze
