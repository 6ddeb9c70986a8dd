#include "report/report_writer.hpp"

#include <cmath>

#include "console/prompts.hpp"
#include "report/parallel_port.hpp"
#include "report/report_values.hpp"

namespace arven {

namespace {

constexpr const char* kReportPause = "PRESS ENTER TO CONTINUE:";

// Only a finite impedance of zero or more gives an input resistance, and a design file that
// reads back (a negative field runs into the one before it); anything else is asked again.
void askFeederImpedance(Console& con, Design& d) {
  do {
    d.ZCHAR = con.inputNumber("Enter Zc of LP feedline:");
  } while (!(std::isfinite(d.ZCHAR) && d.ZCHAR >= 0));
  con.cls();
}

}  // namespace

std::string printFailureLine(const std::string& reason) { return "Not printed: " + reason; }

void writeReportLines(Console& con, Design& d, ReportOutput& out, ReportSink sink) {
  const bool screen = sink == ReportSink::Screen;
  const char* estimate = workOutReportValues(d);
  DesignReport report = designReport(d, sink);
  out.print(report.spacings);
  if (screen) pauseForEnter(con, kReportPause);
  out.print(report.elements);
  if (screen) pauseForEnter(con, kReportPause);
  if (d.ZCHAR < 1) {
    // Asked once the element pages are out; the rest of the report follows from the answer.
    askFeederImpedance(con, d);
    workOutReportValues(d);
    report = designReport(d, sink);
  }
  out.print(report.feeder);
  if (estimate) con.printLine(estimate);
  out.print(report.summary);
}

namespace {

// Says how the job went, then the final pause.
void finish(Console& con, const std::string& failure) {
  con.printLine(failure.empty() ? "Printing job complete!" : printFailureLine(failure));
  pauseForEnter(con, kReportPause);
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
  channels.openForOutput(kReportChannel, "SCRN:");
  ChannelOutput out(channels, kReportChannel);
  writeReportLines(con, design, out, ReportSink::Screen);
  design.HAVE_DESIGN = true;
  finish(con, {});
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
