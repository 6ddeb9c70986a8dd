#pragma once
// The sheet's words and numbers, shared by the table on standard output, the CSV file and the
// drawn page: millimetres, or inches with the nearest sixteenth beside the decimal. Numbers are
// written plainly at any size (no field to overflow).
#include <optional>
#include <string>
#include <vector>

#include "design/design.hpp"
#include "sheet/cut_list.hpp"

namespace arven::sheet {

// What a sheet is made of: the recalled design or the deck's array, its cut list, and how to
// show lengths.
struct SheetData {
  std::string name;  // the design file's or deck's name, as given
  Design design;     // a design file's
  std::optional<DeckAntenna> deck;
  CutList cuts;
  bool metric = false;
  std::string estimateRemark;  // the gain estimate's remark, when it made one
  std::string source;          // the input's text, as read
  // From a tolerance report of the design: its lines under the feeder on the page, and the
  // elements to hold closest (from 1), marked "*" in the cut list.
  std::vector<std::string> toleranceLines;
  std::vector<int> holdClosest;
};

// "in" or "mm".
const char* unitName(bool metric);
// The length as a plain decimal in the sheet's unit: inches to 0.001, millimetres to 0.1.
std::string plainLength(double inches, bool metric);
// The nearest sixteenth of an inch: "107 1/8", "3/4", "12".
std::string sixteenths(double inches);
// A diameter: in millimetres plainLength; in inches the decimal with the nearest 1/32 beside it,
// or below 1/4 inch (where a 32nd is a large share) the millimetres: "0.523 (17/32)",
// "0.081 (2.1 mm)". With the unit after the decimal when withUnit.
std::string diameterText(double inches, bool metric, bool withUnit = true);
// plainLength with the unit, and in inches the sixteenth beside it: "107.123 in (107 1/8)".
std::string lengthWithUnit(double inches, bool metric);

// The design's parameters, a few lines.
std::vector<std::string> parameterLines(const SheetData& sheet);
// The feeder: impedances, balun, boom spacing, termination, feed point. Words for paper: what
// an option would add is "not given" here, and the option is named by sheetHints.
std::vector<std::string> feederLines(const SheetData& sheet);
// What options would complete the sheet, for standard error; none when nothing is missing.
std::vector<std::string> sheetHints(const SheetData& sheet);

// The cut list as cells: a header row, then one row per element.
struct CutTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};
CutTable cutTable(const SheetData& sheet);
// What the columns measure, one line under the table.
std::string cutTableLegend();

// The whole text for standard output: parameters, the table in aligned columns, the feeder.
std::string sheetText(const SheetData& sheet);
// The cut list as CSV, columns named with their unit; LF line ends.
std::string cutListCsv(const SheetData& sheet);

}  // namespace arven::sheet
