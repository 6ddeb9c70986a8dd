// The top view on the page: every element drawn, both halves to scale, and numbered in bench
// type where no number covers another; the booms to scale, or the wire line where the booms
// cannot carry the feeder; the view as large as the page lets it be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "sheet/cut_list.hpp"
#include "sheet/sheet_page.hpp"
#include "sheet/sheet_support.hpp"

namespace arven::test {
namespace {

using sheet::Page;
using sheet::PageLine;
using sheet::PageText;

struct Box {
  double left, top, right, bottom;
  bool overlaps(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

// A number's box on the page: upright type, one size tall above its baseline.
Box boxOf(const PageText& t) {
  const double w = double(t.text.size()) * sheet::kAdvance * t.size;
  const double left = t.anchor == sheet::Anchor::Start    ? t.x
                      : t.anchor == sheet::Anchor::Middle ? t.x - w / 2
                                                          : t.x - w;
  return {left, t.y - t.size * 0.75, left + w, t.y + t.size * 0.05};
}

double lengthOf(const PageLine& l) { return std::hypot(l.x2 - l.x1, l.y2 - l.y1); }

bool boomColoured(const PageLine& l) { return l.colour.r > 0.5 || l.colour.b > 0.5; }

// Points per inch of the view: near what its legend "top view, scale 1:N" says (N is rounded),
// exactly what its booms measure, each drawn as long as the boom and its stub.
double viewScale(const Page& page, const sheet::CutList& c) {
  double legend = 0;
  for (const PageText& t : page.texts)
    if (t.text.starts_with("top view, scale 1:")) legend = 72.0 / std::stod(t.text.substr(18));
  EXPECT_GT(legend, 0) << "no scale in the view's legend";
  const double along =
      c.boomLength + (c.feeder.termination ? c.feeder.termination->shortDistance : 0);
  for (const PageLine& l : page.lines)
    if (boomColoured(l) && std::fabs(lengthOf(l) / along / legend - 1) < 0.07)
      return lengthOf(l) / along;
  ADD_FAILURE() << "no boom drawn to the legend's scale";
  return 1;
}

// Where the cut list's header starts: the view lies above it.
double tableTop(const Page& page) {
  for (const PageText& t : page.texts)
    if (t.text == "El" && t.bold) return t.y - t.size;
  return page.height;
}

sheet::SheetData sheetOf(const SavedDesign& s, float boomOd) {
  sheet::SheetData data;
  data.name = s.entered.name;
  data.design = s.design;
  data.metric = s.entered.metric;
  sheet::CutOptions options;
  options.boomOd = boomOd;
  data.cuts = sheet::cutList(s.design, options);
  return data;
}

void expectEveryElementShown(const sheet::SheetData& data) {
  ASSERT_FALSE(data.cuts.rows.empty()) << "the design was not saved";
  const std::vector<Page> pages = sheet::sheetPages(data, {"a4", 595.276, 841.89});
  ASSERT_FALSE(pages.empty());
  const Page& page = pages.front();
  const double k = viewScale(page, data.cuts), below = tableTop(page);
  std::vector<Box> numbers;
  for (const sheet::CutRow& r : data.cuts.rows) {
    SCOPED_TRACE("element " + std::to_string(r.element));
    // Its number once in the view, in bench type.
    int shown = 0;
    for (const PageText& t : page.texts)
      if (t.text == std::to_string(r.element) && t.y < below) {
        ++shown;
        EXPECT_GE(t.size, sheet::kLeastBenchType);
        numbers.push_back(boxOf(t));
      }
    EXPECT_EQ(shown, 1);
    // Both halves, each the half's length to the view's scale, on the page.
    int halves = 0;
    for (const PageLine& l : page.lines)
      if (boomColoured(l) && std::fabs(lengthOf(l) - r.half * k) <= 0.01 * r.half * k &&
          std::min(l.x1, l.x2) >= 0 && std::max(l.x1, l.x2) <= page.width &&
          std::min(l.y1, l.y2) >= 0 && std::max(l.y1, l.y2) <= below)
        ++halves;
    EXPECT_GE(halves, 2);
  }
  for (std::size_t i = 0; i < numbers.size(); ++i)
    for (std::size_t j = i + 1; j < numbers.size(); ++j)
      EXPECT_FALSE(numbers[i].overlaps(numbers[j])) << "numbers " << i + 1 << " and " << j + 1;

  // The view uses the page: the antenna spans most of its width or of its height.
  double left = page.width, right = 0, top = page.height, bottom = 0;
  for (const PageLine& l : page.lines)
    if (boomColoured(l)) {
      left = std::min({left, l.x1, l.x2}), right = std::max({right, l.x1, l.x2});
      top = std::min({top, l.y1, l.y2}), bottom = std::max({bottom, l.y1, l.y2});
    }
  EXPECT_TRUE(right - left >= 0.6 * (page.width - 72) || bottom - top >= 0.5 * below)
      << "the view spans " << right - left << " x " << bottom - top << " points";
}

TEST(SheetPage, EveryElementIsDrawnWholeAndNumberedInBenchType) {
  for (const SavedDesign& s : savedDesigns()) {
    SCOPED_TRACE(s.entered.name);
    // A boom pair that carries the feeder, and tubes too thin for it (the wire line).
    for (float od : {1.0f, 0.05f}) {
      SCOPED_TRACE("boom tubes " + std::to_string(od) + " in");
      expectEveryElementShown(sheetOf(s, od));
    }
  }
}

TEST(SheetPage, TheBoomsAreToScaleOrTheWireLineIsDrawnInstead) {
  // On 1 inch tubes the guide's first design (389 ohms) needs the booms 12.8 in apart, past the
  // practical 6 tube diameters: the wire line; the 50 and 100 ohm designs fit a boom pair.
  bool sawBooms = false, sawWires = false;
  for (const SavedDesign& s : savedDesigns()) {
    SCOPED_TRACE(s.entered.name);
    const sheet::SheetData data = sheetOf(s, 1.0f);
    ASSERT_FALSE(data.cuts.rows.empty()) << "the design was not saved";
    const Page page = sheet::sheetPages(data, {"a4", 595.276, 841.89}).front();
    const double k = viewScale(page, data.cuts);
    const sheet::FeederFacts& f = data.cuts.feeder;
    ASSERT_TRUE(f.spacing.has_value());
    const bool wires = f.spacingLimit.has_value();
    EXPECT_EQ(wires, *f.spacing > 6.0) << "the practical limit is 6 tube diameters";
    (wires ? sawWires : sawBooms) = true;
    const double spacing = wires ? f.wireLines.front().spacing : *f.spacing;
    const double thickness = wires ? f.wireLines.front().wire : 1.0;
    // The booms (or wires): the boom-coloured lines as long as the boom and its stub.
    const double stub = f.termination ? f.termination->shortDistance : 0;
    std::vector<PageLine> booms;
    for (const PageLine& l : page.lines)
      if (boomColoured(l) && std::fabs(lengthOf(l) - (data.cuts.boomLength + stub) * k) < 0.01)
        booms.push_back(l);
    ASSERT_EQ(booms.size(), 2u);
    const double apart =
        std::max(std::fabs(booms[0].x1 - booms[1].x1), std::fabs(booms[0].y1 - booms[1].y1));
    EXPECT_NEAR(apart, std::max(spacing * k, 3.0), 0.01 * spacing * k + 1e-6);
    EXPECT_NEAR(booms[0].width, std::max(thickness * k, 0.6), 1e-6);
    bool named = false;
    for (const PageText& t : page.texts) named |= t.text == (wires ? "wire A" : "boom A");
    EXPECT_TRUE(named);
  }
  EXPECT_TRUE(sawBooms && sawWires);
}

}  // namespace
}  // namespace arven::test
