#pragma once
// The analysis as text: the aligned table for the terminal with its band summary, and the
// same table as CSV for other programs.
#include <optional>
#include <string>
#include <vector>

#include "nec/analysis_source.hpp"
#include "nec/figure_checks.hpp"
#include "nec/figures.hpp"

namespace arven::tools {

struct TableHeading {
  std::string file;
  double z0 = 0;  // reference impedance of the SWR, ohms
  bool overGround = false;
  double cutElevation = 0;           // degrees above the horizon of the azimuth cut
  double frontAzimuth = 0;           // degrees
  std::vector<std::string> notes{};  // further heading lines (a step changed to keep the band)
};

// Heading, column names, one row per frequency, the band summary and, for a design file, the
// estimate beside the engine's band average. Frequencies with as many decimals as the step
// needs (3 at least). LF line ends. The frequencies that gave no sound figures are rows of
// their own, in frequency order, that say why; the summary is of the sound rows.
std::string analysisTable(const TableHeading& heading, const std::vector<nec::BeamFigures>& rows,
                          const std::optional<nec::DesignEstimate>& estimate,
                          const std::vector<nec::FailedFrequency>& failed = {});

// The band summary line alone (no line end).
std::string bandSummaryLine(const std::vector<nec::BeamFigures>& rows);

// A header line and one line per frequency; an empty field where a figure does not exist
// (beamwidth of a pattern that never falls 3 dB or of a backward lobe; takeoff in free space).
// With failed given, a last column "status": "ok" on the sound rows, and a row for each failed
// frequency with its figures empty and the reason as its status.
std::string analysisCsv(const std::vector<nec::BeamFigures>& rows, double z0,
                        const std::vector<nec::FailedFrequency>* failed = nullptr);

}  // namespace arven::tools
