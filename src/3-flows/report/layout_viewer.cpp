#include "report/layout_viewer.hpp"

#include "console/number_format.hpp"
#include "console/prompts.hpp"

namespace arven {

namespace {
constexpr float kCentreX = 320;  // the boom runs down the middle of the window
constexpr float kTopY = 25;      // where the rear element is drawn
}  // namespace

void drawLayout(Console& con, const Design& d, float s) {
  // Distances along the boom are drawn at three quarters of the element scale.
  const float v = s / 1.5f;
  con.cls();
  con.locate(20, 3);
  con.printLine(" " + d.TITLE);
  con.locate(21, 3);
  con.printLine(formatNumber(d.N) + " elements");
  con.locate(22, 3);
  con.printLine(" TAU= " + formatUsing("#.##", d.TAU));
  con.locate(23, 3);
  con.printLine(" SIGMA= " + formatUsing("#.##", d.SIGMA));
  con.locate(24, 3);
  con.printLine(formatNumber(d.F1) + " - " + formatNumber(d.FH) + " MHz");

  const int last = lastElement(d.N);
  float y = kTopY;
  for (int i = 1; i <= last; ++i) {
    // Single precision step by step, as the drawing has always been computed.
    const float down = d.DCUM[i - 1] / v;
    y = down + kTopY;
    const float half = d.L[i] / s;
    con.line(kCentreX - half, y, kCentreX + half, y);
  }
  // The boom ends on the front element's line, whatever its number.
  con.line(kCentreX, kTopY, kCentreX, y);
  con.locate(20, 60);
  con.print("Magnify? (Y/N)");
}

void viewLayout(Console& con, const Design& d) {
  con.cls();
  if (!d.HAVE_DESIGN) {
    con.printLine(" You must calculate the design before you view it.");
    con.printLine(" ");
    con.inputText("Press 'ENTER' to return to the Main Menu.", true);
    return;
  }
  float s = kStartLayoutScale;
  for (;;) {
    drawLayout(con, d, s);
    const std::string key = readChoiceKey(con, "YN");
    if (!answerIs(key, 'Y')) break;
    s = s / 2;
  }
  con.locate(22, 60);
  con.print("Press 'ENTER' to");
  con.locate(23, 60);
  con.print("return to Main Menu");
  con.locate(24, 60);
  con.inputText("");
}

}  // namespace arven
