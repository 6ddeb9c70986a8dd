#include "report/report_writer.hpp"

#include <cmath>

#include "calc/element_table.hpp"
#include "calc/feeder.hpp"
#include "console/number_format.hpp"
#include "console/prompts.hpp"
#include "design/gain_on_screen.hpp"
#include "design/units.hpp"
#include "report/parallel_port.hpp"

namespace arven {

namespace {

constexpr float kUnsetRatio = 0.1f;  // below this a length/diameter ratio was never computed
constexpr const char* kPause = "PRESS ENTER TO CONTINUE:";


void writeSpacingLines(ReportOutput& out, const Design& d, int last) {
  for (int i = 1; i <= last - 1; ++i) {
    const std::string head = "D" + formatNumber(float(i)) + " = ";
    if (d.metric()) {
      out.printLine(head + formatUsing("##.###", metres(d.D[i])) + " m     " + "    " +
                    formatUsing("##.###", metres(d.DCUM[i])) + " m");
    } else {
      out.printLine(head + formatUsing("###.###", d.D[i]) + " inches" + "    " + formatUsing("####.###", d.DCUM[i]) +
                    " inches");
    }
  }
}

void writeElementLine(ReportOutput& out, const Design& d, const std::string& head, float length, float dia) {
  if (d.metric()) {
    out.printLine(head + formatUsing("##.###", metres(length)) + " m,  Elem. Dia. =" + formatUsing("#.####", metres(dia)) +
                  " m");
  } else {
    out.printLine(head + formatUsing("####.###", length) + " inches,  Elem. Dia. =" + formatUsing("#.###", dia) +
                  " inches");
  }
}

std::string diameterText(const Design& d, float dia) {
  return d.metric() ? formatUsing("#.###", metres(dia)) + " m" : formatUsing("#.###", dia) + " inches";
}

void writeFeedlineLines(ReportOutput& out, const Design& d) {
  if (d.metric()) out.printLine("Feedline tubing O.D. = " + formatUsing("#.###", metres(d.FEED_OD)) + " m");
  else out.printLine("Feedline tubing O.D. = " + formatNumber(d.FEED_OD) + " inches");
  if (d.FEED_SQUARE) out.printLine("Square tubing used in feedline");
  if (d.metric()) out.printLine("Feedline spacing = " + formatUsing("#.###", metres(d.FEED_SPACING)) + " m");
  else out.printLine("Feedline spacing = " + formatUsing("#.###", d.FEED_SPACING) + " inches");
}

}  // namespace

std::string printFailureLine(const std::string& reason) { return "Not printed: " + reason; }

void writeReportLines(Console& con, Design& d, ReportOutput& out, ReportSink sink) {
  const bool screen = sink == ReportSink::Screen;
  if (sink == ReportSink::DefaultPrinter) {
    out.printLine("Calculation of LPDA Design: ");
  } else {
    out.printLine(" ");
    out.printLine("Calculation of Design: ");
  }
  out.printLine("  ");
  out.printLine("Element Spacing:          Cumulative Spacing:     ");

  computeElementTable(d);
  const int last = lastElement(d.N);
  writeSpacingLines(out, d, last);
  out.printLine("  ");
  if (screen) pauseForEnter(con, kPause);

  out.printLine("  ");
  writeElementLine(out, d, "L( 1 ) = ", d.L[1], d.DIAR);
  for (int i = 2; i <= last; ++i)
    writeElementLine(out, d, "L(" + formatNumber(float(i)) + ") = ", d.L[i], scaledDiameter(d, i));
  out.printLine("  ");
  if (screen) pauseForEnter(con, kPause);

  computeDipoleImpedances(d);
  if (d.ZCHAR < 1) {
    // Only a finite impedance of zero or more gives an input resistance, and a design file that
    // reads back (a negative field runs into the one before it); anything else is asked again.
    do {
      d.ZCHAR = con.inputNumber("Enter Zc of LP feedline:");
    } while (!(std::isfinite(d.ZCHAR) && d.ZCHAR >= 0));
    con.cls();
  }
  d.RIN = inputResistance(d, d.ZCHAR);
  out.printLine("Characteristic Z of Feedline = " + formatUsing("###", d.ZCHAR) + " ohms");
  // The feeder tube lines exist only once the feedline utility has run in this program run.
  if (d.FEED_OD >= 0.01f) writeFeedlineLines(out, d);
  out.printLine("Ave. Z of front dipole = " + formatUsing("###.#", d.ZA_FRONT) + " ohms");
  out.printLine("Ave. Z of rear dipole = " + formatUsing("###.#", d.ZA_REAR) + " ohms");
  out.printLine("Mean Spacing Factor = " + formatUsing("#.###", d.SIGMA_MEAN));
  out.printLine("Input Resistance = " + formatUsing("###", d.RIN) + " ohms");
  out.printLine("  ");
  out.printLine("TAU = " + formatUsing("#.##", d.TAU));
  out.printLine("SIGMA = " + formatUsing("#.##", d.SIGMA));
  if (sink != ReportSink::DefaultPrinter) out.printLine("ALPHA = " + formatUsing("##.#", d.ALPHA) + " Degrees");

  estimateGain(d, con);
  // Ratios a calculation already set are kept, even for changed parameters.
  if (d.LD_REAR < kUnsetRatio) d.LD_REAR = static_cast<float>(double(d.L[1]) / double(d.DIAR));
  if (d.LD_FRONT < kUnsetRatio) d.LD_FRONT = static_cast<float>(double(d.L[elementIndex(d.N)]) / double(d.DIAF));

  out.printLine("Approximate Gain = " + formatNumber(d.GAIN) + " dBi" + " ( " +
                formatNumber(dBd(d.GAIN)) + " dBd )");
  out.printLine("Front-to-Back = " + formatNumber(static_cast<float>(d.FB - 3)) + " to " +
                formatNumber(static_cast<float>(d.FB + 3)) + " dB");
  out.printLine("Number of Elements = " + formatNumber(d.N));
  if (d.metric()) {
    out.printLine("Boomlength = " + formatUsing("##.###", metres(d.BL)) + " m");
  } else {
    out.printLine("Boomlength = " + formatUsing("####.###", d.BL) + " inches ( " + formatUsing("###.#", feet(d.BL)) +
                  " feet )");
  }
  out.printLine("Rear-Element Diameter = " + diameterText(d, d.DIAR) + " ,L/D = " + formatUsing("###.#", d.LD_REAR));
  out.printLine("Front-Element Diameter = " + diameterText(d, d.DIAF) + " ,L/D = " + formatUsing("###.#", d.LD_FRONT));
  out.printLine("Lowest Frequency = " + formatNumber(d.F1) + " MHz");
  out.printLine("Highest Frequency = " + formatNumber(d.FH) + " MHz");
  if (needsTermination(d)) out.printLine("A feedline termination is recommended for this design!");
  out.printLine("  ");
}

namespace {

// Says how the job went, then the final pause.
void finish(Console& con, const std::string& failure) {
  con.printLine(failure.empty() ? "Printing job complete!" : printFailureLine(failure));
  pauseForEnter(con, kPause);
}

void reportOnParallelPort(Console& con, Design& design, const std::string& lpt1Path) {
  Channels channels(con);
  std::string failure;
  openParallelPort(channels, kReportChannel, lpt1Path, failure);
  ChannelOutput out(channels, kReportChannel);
  writeReportLines(con, design, out, ReportSink::ParallelPort);
  design.HAVE_DESIGN = true;
  // The port has had every line by now: one it refused is told instead of "complete".
  if (failure.empty()) {
    if (const std::string reason = channels.writeError(kReportChannel); !reason.empty())
      failure = "LPT1 (" + lpt1Path + "): " + reason;
  }
  finish(con, failure);
  if (!failure.empty()) return;
  // The form feed goes out after the pause, so the page leaves the printer only then.
  out.printLine("\f");
  if (!channels.closeChannel(kReportChannel)) {
    // The port took the bytes only in part: say so, rather than leave it at "complete".
    finish(con, "LPT1 (" + lpt1Path + "): " + channels.lastError(kReportChannel));
  }
}

void reportOnScreen(Console& con, Design& design) {
  con.cls();
  Channels channels(con);
  channels.closeChannel(kReportChannel);
  channels.openForOutput(kReportChannel, "SCRN:");
  ChannelOutput out(channels, kReportChannel);
  writeReportLines(con, design, out, ReportSink::Screen);
  design.HAVE_DESIGN = true;
  finish(con, {});
  channels.closeChannel(kReportChannel);
}

void reportOnPrinter(Console& con, Design& design, PrintBackend* printer) {
  PrinterDevice device(printer);
  PrinterOutput out(device);
  writeReportLines(con, design, out, ReportSink::DefaultPrinter);
  out.printLine("\f");
  const bool printed = device.close();
  design.HAVE_DESIGN = true;
  finish(con, printed ? std::string() : device.error());
}

}  // namespace

void writeReport(Console& con, Design& design, ReportSink sink, const ReportDevices& devices) {
  switch (sink) {
    case ReportSink::ParallelPort: reportOnParallelPort(con, design, devices.lpt1Path); break;
    case ReportSink::Screen: reportOnScreen(con, design); break;
    case ReportSink::DefaultPrinter: reportOnPrinter(con, design, devices.printer); break;
  }
}

}  // namespace arven
