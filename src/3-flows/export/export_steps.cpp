/*
 * Steps shared by the model exports: opening the named file, asking for a short distance, giving
 * termination advice and doing the final write. The name is kept as typed, with its extension, so
 * that messages show what the user typed, while the file on disk is opened under the converted
 * name.
 */
#include "export/export_steps.hpp"

#include "calc/feeder.hpp"
#include "console/cp437.hpp"
#include "console/prompts.hpp"

namespace arven {

namespace {
constexpr std::string_view kPause = "PRESS ENTER TO CONTINUE:";
}

std::optional<std::string> startModelFile(Console& con, Channels& channels, std::string_view title,
                                          std::string_view namePrompt, std::string_view extension) {
  con.cls();
  con.printLine(title);
  con.printLine("  ");
  const std::string typed = con.inputText(namePrompt);
  std::string fileName = typed + std::string(extension);
  const bool blank = isBlankFileName(typed);
  // Typed in the window's character set, written as the system's (UTF-8); told as typed.
  if (!blank && channels.openForOutput(kModelChannel, fileNameFromTyped(fileName))) return fileName;
  // A blank name and a failed open take the same exit, each with its own message, followed by the
  // same pause.
  con.printLine(blank ? std::string(kNoFileNameMessage)
                      : writeFailureMessage(fileName, channels.lastError(kModelChannel)));
  con.printLine(" ");
  pauseForEnter(con, kPause);
  return std::nullopt;
}

void finishModelFile(Console& con, Channels& channels, const std::string& fileName,
                     const std::string& text) {
  channels.print(kModelChannel, text);
  // Only a failed close is reported here; the closing pause follows either way.
  if (!channels.closeChannel(kModelChannel))
    con.printLine(writeFailureMessage(fileName, channels.lastError(kModelChannel)));
  con.printLine("  ");
  pauseForEnter(con, kPause);
}

std::optional<float> askShortDistance(Console& con, float rearLength, float minimum,
                                      std::string_view tooShort) {
  const double quarter = longestShortDistance(rearLength);
  // The test is negated so that a limit that is not a number also ends here, instead of starting a
  // loop no answer could leave.
  if (!(quarter >= double(minimum))) {
    con.printLine("The rear element is too short for a rear termination; none is added.");
    return std::nullopt;
  }
  for (;;) {
    const float sd = con.inputNumber("Enter distance between short and rear element (inches):");
    // Both bounds are inclusive: an answer equal to minimum or to the limit is returned.
    if (!(sd >= minimum))  // also refuses a value that is not a number
      con.printLine(tooShort);
    else if (double(sd) > quarter)
      con.printLine("Short should be less than one-eigth wavelength at F(1).");
    else
      return sd;
  }
}

void adviseTermination(Console& con, const Design& design) {
  if (!needsTermination(design)) return;
  con.printLine("A feedline termination is recommended for this design!");
  con.printLine(" ");
}

}  // namespace arven
