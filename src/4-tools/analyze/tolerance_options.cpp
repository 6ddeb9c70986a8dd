/*
 * Registers the tolerance-run options on a CLI11 app and checks them after parsing. The
 * constructor binds the two lengths and --max-swr straight into ToleranceOptions. It reads
 * --trials, --seed, --min-fb and --find-tolerance into the object's own fields. finish must be
 * called after the app has parsed: it validates those fields, copies them into the options and
 * returns an error message or an empty string. Every option except --tolerance is kept in
 * onlyWithTolerance_, so that giving any of them without --tolerance is refused.
 */
#include "analyze/tolerance_options.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "common/option_ranges.hpp"

namespace arven::analyze {

ToleranceFlags::ToleranceFlags(CLI::App& app, ToleranceOptions& o) : o_(o) {
  tolerance_ = app.add_option("--tolerance", o.tolerance,
                              "Tolerance run: cut every element within +/- LENGTH (the deck's "
                              "unit, or with mm, cm, m, in or ft) in every trial and report the "
                              "share of builds that keep the limits")
                   ->type_name("LENGTH")
                   ->group("Tolerance run");
  onlyWithTolerance_.push_back(
      app.add_option("--position-tolerance", o.positionTolerance,
                     "Also place every element within +/- LENGTH along the boom")
          ->type_name("LENGTH")
          ->group("Tolerance run"));
  // Trials and seed arrive as text so that finish, not CLI11's conversion, decides which digits
  // are accepted and what range holds.
  trials_ = app.add_option("--trials", trialsText_, "Builds tried, 1 to 100 000 (default 100)")
                ->type_name("N")
                ->group("Tolerance run");
  onlyWithTolerance_.push_back(trials_);
  seed_ = app.add_option("--seed", seedText_,
                         "Seed of the random errors, 0 to 18446744073709551615 (default 1)")
              ->type_name("S")
              ->group("Tolerance run");
  onlyWithTolerance_.push_back(seed_);
  onlyWithTolerance_.push_back(
      app.add_option("--max-swr", o.maxSwr, "The SWR limit a build must keep (default 2)")
          ->check(tools::within(1, 1e6, ""))
          ->type_name("S")
          ->group("Tolerance run"));
  // The value is copied into minFrontToBack by finish only when the option was actually given.
  minFb_ = app.add_option("--min-fb", minFbValue_, "Also a limit on the front-to-back ratio, dB")
               ->check(tools::within(0, 60, "dB"))
               ->type_name("DB")
               ->group("Tolerance run");
  onlyWithTolerance_.push_back(minFb_);
  // expected(0, 1) lets --find-tolerance stand alone with findText_ empty, which finish reads as
  // 95 per cent.
  find_ = app.add_option("--find-tolerance", findText_,
                         "Also search the largest tolerance keeping this yield, per cent "
                         "(default 95)")
              ->expected(0, 1)
              ->type_name("[YIELD]")
              ->group("Tolerance run");
  onlyWithTolerance_.push_back(find_);
}

std::string ToleranceFlags::finish() {
  // Without --tolerance, the first listed option that was given names the error; the tolerance
  // stays empty, which means no run.
  if (tolerance_->count() == 0) {
    for (CLI::Option* opt : onlyWithTolerance_)
      if (opt->count() > 0) return opt->get_name() + " belongs to a tolerance run: add --tolerance";
    return "";
  }
  // A --tolerance given with an empty value is refused here instead of being taken as no run.
  if (o_.tolerance.empty()) return "--tolerance: \"\" is not a length";
  // Whole numbers in decimal digits alone: no sign, no hexadecimal, nothing wrapped or clamped.
  auto whole = [](const std::string& text, std::uint64_t most, std::uint64_t& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // from_chars on plain digits reports result_out_of_range past the uint64 range, and most caps
    // trials: "100001" fails, and "0" fails the n < 1 check below.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value <= most;
  };
  if (trials_->count() > 0) {
    std::uint64_t n = 0;
    if (!whole(trialsText_, 100000, n) || n < 1)
      return "--trials: \"" + trialsText_ + "\" is not a whole number from 1 to 100000";
    o_.trials = static_cast<int>(n);
  }
  if (seed_->count() > 0 && !whole(seedText_, std::numeric_limits<std::uint64_t>::max(), o_.seed))
    return "--seed: \"" + seedText_ + "\" is not a whole number from 0 to 18446744073709551615";
  if (minFb_->count() > 0) o_.minFrontToBack = minFbValue_;
  if (find_->count() > 0) {
    double percent = 95;
    if (!findText_.empty()) {
      char* end = nullptr;
      percent = std::strtod(findText_.c_str(), &end);
      // The whole text must parse and lie in (0, 100]: "99.5" gives 0.995, while "0", "abc" and
      // "nan" are refused.
      if (end == findText_.c_str() || *end != '\0' || !(percent > 0 && percent <= 100))
        return "--find-tolerance: \"" + findText_ +
               "\" is not a yield in per cent (above 0, up to 100)";
    }
    o_.findYield = percent / 100;
  }
  return "";
}

}  // namespace arven::analyze
