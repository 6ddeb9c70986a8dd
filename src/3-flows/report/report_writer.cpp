#include "report/report_writer.hpp"

#include <cmath>

#include "calc/calculated_values.hpp"
#include "calc/element_table.hpp"
#include "calc/feeder.hpp"
#include "console/prompts.hpp"
#include "design/gain_on_screen.hpp"
#include "report/parallel_port.hpp"

namespace arven {

namespace {

constexpr float kUnsetRatio = 0.1f;  // below this a length/diameter ratio was never computed
constexpr const char* kPause = "PRESS ENTER TO CONTINUE:";

// Each line of a piece of report text on its own, as the devices have always been given them.
void send(ReportOutput& out, const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    out.printLine(std::string_view(text).substr(at, end - at));
    at = end + 2;
  }
}

}  // namespace

std::string printFailureLine(const std::string& reason) { return "Not printed: " + reason; }

void writeReportLines(Console& con, Design& d, ReportOutput& out, ReportSink sink) {
  const bool screen = sink == ReportSink::Screen;
  computeElementTable(d);
  send(out, reportSpacings(d, sink));
  if (screen) pauseForEnter(con, kPause);
  send(out, reportElements(d));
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
  send(out, reportFeeder(d, sink));

  estimateGain(d, con);
  // Ratios a calculation already set are kept, even for changed parameters.
  if (d.LD_REAR < kUnsetRatio) d.LD_REAR = rearLengthToDiameter(d);
  if (d.LD_FRONT < kUnsetRatio) d.LD_FRONT = frontLengthToDiameter(d);
  send(out, reportSummary(d));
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
    case ReportSink::ParallelPort:
      reportOnParallelPort(con, design, devices.lpt1Path);
      break;
    case ReportSink::Screen:
      reportOnScreen(con, design);
      break;
    case ReportSink::DefaultPrinter:
      reportOnPrinter(con, design, devices.printer);
      break;
  }
}

}  // namespace arven
