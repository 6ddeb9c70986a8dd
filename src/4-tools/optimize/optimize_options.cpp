/*
 * Reads the arven-optimize command line with CLI11 and checks every value against ARVEN's entry
 * limits before any search runs. parseOptions registers the options, parses them, and returns help
 * or version text to print in place of Options; a parse failure becomes an Error pointing to
 * --help. The parsed values fill a Problem, which checked then validates and converts from metric
 * entries into inches. When --tolerance is given, it and its dependent options become a YieldAsk
 * that shares the search's seed.
 */
#include "optimize/optimize_options.hpp"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cmath>

#include "arven_version.hpp"
#include "calc/feed_spacing.hpp"
#include "common/tolerance_deck.hpp"
#include "console/printf_text.hpp"
#include "design/design_limits.hpp"
#include "design/entry_math.hpp"
#include "design/units.hpp"

namespace arven::optimize {

namespace {

// Wraps a message as the Error that every check below returns, so each check stays on one line.
Error bad(const std::string& why) { return Error{why}; }

constexpr int kMostEvaluations = 1000000;  // about eleven days at a second each
constexpr double kLongestTimeLimit = 1e7;  // seconds: about 16 weeks
// Upper bound of --parts, the nec2c processes run side by side.
constexpr int kMostParts = 256;
// Upper bound of --trials, the builds of a design checked in full for the yield.
constexpr int kMostTrials = 100000;

// A length as typed, in the design's inches: a bare number in inches (millimetres with
// --metric), or with its unit (3mm, 0.125in) as the tolerance run takes it.
ErrorOr<tools::TypedLength> typedTolerance(std::string text, bool metric, const char* option) {
  // The length is read against a deck in inches, so deckUnits comes back in inches whatever unit
  // was typed.
  tools::DeckElements inches;
  inches.unitName = "in", inches.unitMetres = 0.0254;
  // With --metric, a bare number (last character a digit or a point) gets mm appended, so 3
  // becomes 3mm; text ending in a unit letter, or empty text, is passed on unchanged.
  if (metric && !text.empty() &&
      (std::isdigit(static_cast<unsigned char>(text.back())) || text.back() == '.'))
    text += "mm";
  auto t = tools::typedLength(text, inches);
  // The option's name is put in front of the parser's message so the user sees which option
  // failed.
  if (!t) return Error{std::string(option) + ": " + t.error().message};
  return t;
}

// The checks of ARVEN's parameter dialogue on the numbers given, with its limits.
ErrorOr<Problem> checked(Problem p, double f1, double fh, double diameter,
                         const std::optional<double>& boom) {
  // Written as !(x >= limit), so a NaN frequency also fails the check.
  if (!(f1 >= kLowestFrequency)) return bad("F1 must be at least 2 MHz");
  if (!(fh > f1)) return bad("FH must be above F1");
  if (fh / f1 > kWidestRatio) return bad("FH / F1 exceeds 15:1");
  if (fh > kHighestFrequency) return bad("FH must be below 10,000 MHz");
  // Frequencies are stored as float only after the range checks; the sizing frequency derived from
  // the stored FH must still be finite, or FH is refused.
  p.f1 = static_cast<float>(f1), p.fh = static_cast<float>(fh);
  if (!isFinite(sizingFrequency(p.fh))) return bad("FH is too large");
  if (p.metric) {
    if (!(diameter >= kThinnestRearMm)) return bad("--diameter must be at least 0.25 mm");
    // Millimetres to inches: dividing by 1000 gives metres, then times inches per metre; 12.7 mm
    // gives 0.5 in.
    p.rearDiameter = static_cast<float>(diameter / 1000.0 * kInchesPerMetre);
  } else {
    if (!(diameter >= kThinnestRearInches)) return bad("--diameter must be at least 0.01 inch");
    p.rearDiameter = static_cast<float>(diameter);
  }
  // The upper limit is tested on the value already in inches, so both unit systems share one
  // bound.
  if (p.rearDiameter > kThickestRearInches)
    return bad("--diameter: element diameters are too large (above 8 inches)");
  if (boom) {
    // From a few centimetres (a microwave array) to a few hundred metres (a curtain for the
    // lowest bands): anything outside is a slip of the keyboard or of the unit.
    if (p.metric ? !(*boom >= 0.02 && *boom <= 500) : !(*boom >= 1 && *boom <= 20000))
      return bad(p.metric ? "--max-boom must be from 0.02 to 500 metres"
                          : "--max-boom must be from 1 to 20000 inches");
    // The boom is held in inches; with --metric the metres are converted, so 2 m becomes about
    // 78.7 in.
    p.maxBoom = static_cast<float>(p.metric ? inchesFromMetres(static_cast<float>(*boom)) : *boom);
  }
  // boomOd and maxSpacing arrive in the user's units (mm with --metric) and are converted here;
  // maxSpacing can only be present with boomOd, because CLI11 enforces needs(od).
  if (p.boomOd) {
    if (!(*p.boomOd > 0) || !std::isfinite(*p.boomOd))
      return bad("--boom-od must be greater than zero");
    auto inches = [&](float x) {
      return p.metric ? static_cast<float>(inchesFromMillimetres(x)) : x;
    };
    p.boomOd = inches(*p.boomOd);
    // Without --max-spacing, the limit defaults to mostBoomSpacing of the tube size; a given value
    // is converted like the diameter.
    p.maxSpacing = p.maxSpacing ? inches(*p.maxSpacing) : mostBoomSpacing(*p.boomOd);
    if (!(*p.maxSpacing > 0) || !std::isfinite(*p.maxSpacing))
      return bad("--max-spacing must be greater than zero");
    // The highest feeder impedance is what the spacing allows on these tubes, capped at
    // kHighestFeeder.
    p.highestFeeder =
        std::min(kHighestFeeder, highestFeederWithin(*p.maxSpacing, *p.boomOd, p.squareBoom));
    // If even the lowest feeder does not fit, the message gives the spacing that feeder would
    // need, in the user's units.
    if (p.highestFeeder < kLowestFeeder) {
      const double need = feedlineGeometry(kLowestFeeder, *p.boomOd, p.squareBoom).spacing;
      return bad(
          "--max-spacing: booms of this size so close carry no feeder of 75 ohms or "
          "more; 75 ohms needs them " +
          (p.metric ? printfText("%.1f mm", millimetres(need)) : printfText("%.3f in", need)) +
          " apart");
    }
  }
  // Optional limits are checked only when given; z0 and maxSwr always hold a value (defaults 50
  // and 2), so they are always checked.
  if (p.maxElements && (*p.maxElements < kFewestElements || *p.maxElements > kMostElements))
    return bad("--max-elements must be from 4 to 60");
  if (!(p.z0 >= 1 && p.z0 <= 2000)) return bad("--z0 must be from 1 to 2000 ohms");
  // The lower bound is strict, so an SWR limit of exactly 1 is refused.
  if (!(p.maxSwr > 1 && p.maxSwr <= 50)) return bad("--max-swr must be above 1 and at most 50");
  if (p.minFrontToBack && !(*p.minFrontToBack >= 0 && *p.minFrontToBack <= 60))
    return bad("--min-fb must be from 0 to 60 dB");
  return p;
}

}  // namespace

// Returns Parsed with options for a run, Parsed with only print text for --help or --version, or
// an Error.
ErrorOr<Parsed> parseOptions(int argc, char** argv) {
  CLI::App app{
      "Finds the LPDA with the highest band-minimum forward gain that meets the SWR (and F/B) "
      "limit over the whole band F1..FH, through the NEC-2 engine nec2c, starting from ARVEN's "
      "own design.",
      "arven-optimize"};
  // These defaults match what the help text promises; the optionals stay empty unless their option
  // is typed, so absence can be told apart from zero.
  double f1 = 0, fh = 0, diameter = 0, z0 = 50, maxSwr = 2;
  std::optional<double> boom, minFb, timeLimit;
  std::optional<int> maxElements, parts;
  Options o;
  bool metric = false;
  app.add_option("F1", f1, "lowest frequency, MHz")->required();
  app.add_option("FH", fh, "highest frequency, MHz")->required();
  app.add_option("--diameter", diameter, "rear element's diameter, inches (mm with --metric)")
      ->required();
  app.add_flag("--metric", metric, "--diameter in mm and --max-boom in metres");
  app.add_option("--z0", z0, "impedance the SWR is judged against, ohms (default 50)");
  app.add_option("--max-boom", boom, "longest boom, inches (metres with --metric)");
  app.add_option("--max-elements", maxElements, "most elements (4 to 60)");
  // These are copied into Problem as floats after parsing and converted to inches in checked.
  std::optional<double> boomOd, maxSpacing;
  auto* od = app.add_option("--boom-od", boomOd,
                            "outside diameter (side, with --square) of the boom tubes that carry "
                            "the feeder, inches (mm with --metric)");
  // needs(od) makes CLI11 reject --square or --max-spacing without --boom-od.
  app.add_flag("--square", o.problem.squareBoom, "the boom tubes are square")->needs(od);
  app.add_option("--max-spacing", maxSpacing,
                 "widest boom-to-boom spacing, centre to centre, inches (mm with --metric); "
                 "default 6 tube diameters")
      ->needs(od);
  app.add_option("--max-swr", maxSwr, "highest SWR anywhere in the band (default 2.0)");
  app.add_option("--min-fb", minFb, "smallest front-to-back ratio anywhere in the band, dB");
  app.add_option("--time-limit", timeLimit, "end the search after this many seconds");
  app.add_option("--seed", o.seed, "seed of the search's random choices (default 1)");
  app.add_option("--evaluations", o.evaluations, "candidates judged at most (default 100)");
  app.add_option("--parts", parts, "nec2c processes side by side (default: one per core)");
  app.add_option("--plot", o.plot, "plot file: .svg, .png or .pdf");
  std::string tolerance, positionTolerance;
  std::optional<double> yieldPercent;
  std::optional<int> trials;
  // An empty string means --tolerance was not given; the three options below need it.
  auto* tol = app.add_option("--tolerance", tolerance,
                             "the answer must keep its yield with every element cut within this "
                             "(3mm, 0.125in; a bare number in inches, mm with --metric)");
  app.add_option("--position-tolerance", positionTolerance,
                 "and every element placed along the boom within this")
      ->needs(tol);
  app.add_option("--yield", yieldPercent,
                 "share of builds that must keep the limits, per cent "
                 "(default 95)")
      ->needs(tol);
  app.add_option("--trials", trials, "builds of a design checked in full (default 200)")
      ->needs(tol);
  app.add_option("--out", o.out, "name of the outputs NAME.LPD, NAME.NEC, NAME.csv")->required();
  app.set_version_flag("--version", std::string("arven-optimize ") + kVersion);
  // CLI11 reports help and version as exceptions derived from ParseError, so they must be caught
  // before the general handler, or they would be reported as errors.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return Parsed{std::nullopt, app.help()};
  } catch (const CLI::CallForVersion&) {
    return Parsed{std::nullopt, std::string("arven-optimize ") + kVersion + "\n"};
  } catch (const CLI::ParseError& e) {
    return bad(std::string(e.what()) + "\nRun with --help for the options.");
  }
  // Problem is filled before checked because checked reads metric, boomOd, maxSpacing and
  // squareBoom from it.
  o.problem.metric = metric;
  o.problem.z0 = z0;
  o.problem.maxSwr = maxSwr;
  o.problem.minFrontToBack = minFb;
  o.problem.maxElements = maxElements;
  if (boomOd) o.problem.boomOd = static_cast<float>(*boomOd);
  if (maxSpacing) o.problem.maxSpacing = static_cast<float>(*maxSpacing);
  // The first failed check ends parsing with its Error; otherwise the checked Problem, in inches,
  // replaces the one filled above.
  o.problem = TRY(checked(o.problem, f1, fh, diameter, boom));
  if (timeLimit) {
    if (!(*timeLimit > 0 && *timeLimit <= kLongestTimeLimit))
      return bad("--time-limit must be above 0 and at most 10000000 seconds");
    o.timeLimit = *timeLimit;
  }
  // evaluations has a default of 100, so it is checked whether or not the option was typed.
  if (o.evaluations < 1 || o.evaluations > kMostEvaluations)
    return bad("--evaluations must be from 1 to 1000000");
  if (parts) {
    if (*parts < 1 || *parts > kMostParts) return bad("--parts must be from 1 to 256");
    o.parts = *parts;
  }
  // --out is required, yet an empty argument still parses, so it is refused here.
  if (o.out.empty()) return bad("--out needs a name");
  if (!tolerance.empty()) {
    YieldAsk ask;
    const tools::TypedLength t = TRY(typedTolerance(tolerance, metric, "--tolerance"));
    if (!(t.deckUnits > 0)) return bad("--tolerance must be above 0");
    // perInch is the shown value over deckUnits: the factor that takes inches back to the unit the
    // tolerance was typed in.
    ask.tolerance = t.deckUnits, ask.unit = t.unit, ask.perInch = t.shown / t.deckUnits;
    if (!positionTolerance.empty()) {
      const tools::TypedLength pt =
          TRY(typedTolerance(positionTolerance, metric, "--position-tolerance"));
      ask.positionTolerance = pt.deckUnits;
    }
    if (yieldPercent) {
      if (!(*yieldPercent > 0 && *yieldPercent < 100))
        return bad("--yield must be above 0 and below 100 per cent");
      // Stored as a fraction, so 95 becomes 0.95; both 0 and 100 are refused.
      ask.target = *yieldPercent / 100;
    }
    if (trials) {
      if (*trials < 1 || *trials > kMostTrials) return bad("--trials must be from 1 to 100000");
      ask.trials = *trials;
    }
    // The yield trials take --seed, so the same seed repeats them too.
    ask.seed = o.seed;
    o.yield = ask;
  }
  // An empty print string marks a run to carry out.
  return Parsed{o, {}};
}

}  // namespace arven::optimize
