/*
 * Holds the steps the model-file exports share: opening the output channel, writing and closing
 * it, asking for the rear-termination short distance, and advising a termination. Each failure
 * path prints its reason and waits for Enter before returning.
 */
#include "export/export_steps.hpp"

#include "calc/feeder.hpp"
#include "flow/answers.hpp"

namespace arven {

namespace {
constexpr std::string_view kPause = "PRESS ENTER TO CONTINUE:";
}

bool openModelFile(Session& session, Channels& channels, const std::string& typed,
                   const std::string& fileName) {
  const bool blank = isBlankFileName(typed);
  // A blank name is refused before any open is tried, and the message is then the fixed no-name
  // line rather than a channel error.
  if (!blank && channels.openForOutput(kModelChannel, fileName)) return true;
  session.con.printLine(blank ? std::string(kNoFileNameMessage)
                              : writeFailureMessage(fileName, channels.lastError(kModelChannel)));
  session.con.printLine(" ");
  pauseForEnter(session.con, kPause);
  return false;
}

void finishModelFile(Session& session, Channels& channels, const std::string& fileName,
                     const std::string& text) {
  channels.print(kModelChannel, text);
  // A failed close is reported, but the blank line and the pause follow either way.
  if (!channels.closeChannel(kModelChannel))
    session.con.printLine(writeFailureMessage(fileName, channels.lastError(kModelChannel)));
  session.con.printLine("  ");
  pauseForEnter(session.con, kPause);
}

std::optional<float> askShortDistance(Session& session, float minimum, std::string_view tooShort) {
  Console& con = session.con;
  const double quarter = double(session.design.L[1]) / 4;  // about 1/8 wavelength at F1
  // The upper limit is a quarter of L[1] in double. The negated comparison also refuses a NaN. For
  // example, L[1] of 1.6 gives 0.4, below a 0.5 minimum, so no question is asked.
  if (!(quarter >= double(minimum))) {
    con.printLine("The rear element is too short for a rear termination; none is added.");
    return std::nullopt;
  }
  // Asks again until the value is at least the minimum and no more than the quarter, printing the
  // matching complaint each time.
  for (;;) {
    const float sd = con.inputNumber("Enter distance between short and rear element (inches):");
    if (!(sd >= minimum))  // also refuses a value that is not a number
      con.printLine(tooShort);
    else if (double(sd) > quarter)
      con.printLine("Short should be less than one-eigth wavelength at F(1).");
    else
      return sd;
  }
}

void adviseTermination(Session& session) {
  if (!needsTermination(session.design)) return;
  session.con.printLine("A feedline termination is recommended for this design!");
  session.con.printLine(" ");
}

}  // namespace arven
