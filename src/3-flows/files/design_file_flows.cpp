#include "files/design_file_flows.hpp"

#include <filesystem>

#include "calc/calculated_values.hpp"
#include "console/channels.hpp"
#include "console/cp437.hpp"
#include "console/directory_listing.hpp"
#include "console/prompts.hpp"
#include "design/review.hpp"
#include "files/design_file.hpp"

namespace arven {

namespace {

constexpr int kFileChannel = 1;

std::string recallFailureMessage(const std::string& name, const std::string& reason) {
  return "File " + name + " was not recalled: " + reason;
}

// Refusal of a recall: the reason, then back to the main menu with the design untouched.
void refuseRecall(Console& con, const std::string& name, const std::string& reason) {
  con.printLine(recallFailureMessage(name, reason));
  con.printLine("  ");
  pauseForEnter(con, "PRESS ENTER TO CONTINUE:");
}

// The file a typed name means: its UTF-8 form in any letter case, or else, for a file saved by
// older versions in the window's own bytes, those bytes.
std::string nameOnDisk(const std::string& typed) {
  const std::string utf8 = nameIgnoringCase(fileNameFromTyped(typed));
  std::error_code ignored;
  if (utf8 == fileNameFromTyped(typed) && !std::filesystem::exists(utf8, ignored)) {
    const std::string raw = nameIgnoringCase(typed);
    if (std::filesystem::exists(raw, ignored)) return raw;
  }
  return utf8;
}

}  // namespace

void writeDesignFile(Console& con, const Design& design, bool longForm) {
  con.cls();
  con.printLine("Saving Design Parameters as ARVEN file.");
  con.printLine("  ");
  const std::string typed = con.inputText("ENTER ARVEN FILE NAME (with no extension):   ");
  const std::string fileName = typed + designFileExtension(longForm);

  Channels channels(con);
  const bool blank = isBlankFileName(typed);
  // Typed in the window's character set, written as the system's (UTF-8); told as typed.
  bool written = !blank && channels.openForOutput(kFileChannel, fileNameFromTyped(fileName));
  if (written) {
    channels.print(kFileChannel, designFileText(design, longForm));
    written = channels.closeChannel(kFileChannel);
  }
  con.printLine("  ");
  if (blank) {
    con.printLine(kNoFileNameMessage);
  } else if (!written) {
    con.printLine(writeFailureMessage(fileName, channels.lastError(kFileChannel)));
  } else {
    con.printLine(savedFieldsText(longForm) + " saved to:   " + fileName);
  }
  for (const std::string& notice : channels.notices(kFileChannel))
    con.printLine(fileNameForWindow(notice));
  con.printLine("  ");
  pauseForEnter(con, "PRESS ENTER TO CONTINUE:");
}

void readDesignFile(Console& con, Design& design, bool longForm) {
  con.cls();
  // The first result is printed before it is tested: an empty line when nothing matches.
  std::string listed = findFirstFile(longForm ? "*.lpd" : "*.lpa");
  do {
    con.printLine(fileNameForWindow(listed));
    listed = findNextFile();
  } while (!listed.empty());
  con.printLine(longForm ? "No more LPD files found" : "No more LPA files found");
  con.printLine();
  con.printLine(" ");

  const std::string typed = con.inputText("Enter filename (no extension) to recall:  ");
  const std::string fileName = typed + designFileExtension(longForm);
  con.printLine(fileName);

  // Designs from older systems often carry lower-case extensions.
  Channels channels(con);
  if (!channels.openForInput(kFileChannel, nameOnDisk(fileName))) {
    refuseRecall(con, fileName, channels.lastError(kFileChannel));
    return;
  }
  std::string why;
  const auto file = readDesignFields(channels.input(kFileChannel), longForm, why);
  channels.closeChannel(kFileChannel);
  if (!file) {
    refuseRecall(con, fileName, why);
    return;
  }

  design.TITLE = typed;
  applyDesignFile(design, *file);
  design.HAVE_PARAMS = true;
  // A design calculated earlier may be saved again at once, but its element table belongs to the
  // old parameters: the exports, the layout and the report get one worked from the recalled
  // ones, or, when the calculation would refuse them, the user is sent to calculate first.
  if (design.HAVE_DESIGN && !recomputeCalculatedValues(design)) design.HAVE_DESIGN = false;
  con.printLine("Finished recalling parameters.");
  con.printLine("  ");
  pauseForEnter(con, "PRESS 'ENTER' TO EDIT OR REVIEW PARAMETERS");
  reviewDesign(con, design);
}

}  // namespace arven
