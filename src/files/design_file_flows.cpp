#include "files/design_file_flows.hpp"

#include "calc/calculate.hpp"
#include "console/channels.hpp"
#include "console/directory_listing.hpp"
#include "design/review.hpp"
#include "files/design_file.hpp"
#include "flow/answers.hpp"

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

}  // namespace

void writeDesignFile(Session& session) {
  Console& con = session.con;
  const bool longForm = session.LPD_FORM;
  con.cls();
  con.printLine("Saving Design Parameters as ARVEN file.");
  con.printLine("  ");
  const std::string typed = con.inputText("ENTER ARVEN FILE NAME (with no extension):   ");
  const std::string fileName = typed + designFileExtension(longForm);

  Channels channels(con);
  const bool blank = isBlankFileName(typed);
  bool written = !blank && channels.openForOutput(kFileChannel, fileName);
  if (written) {
    channels.print(kFileChannel, designFileText(session.design, longForm));
    written = channels.closeChannel(kFileChannel);
  }
  con.printLine("  ");
  if (blank) {
    con.printLine(kNoFileNameMessage);
  } else if (!written) {
    con.printLine(writeFailureMessage(fileName, channels.lastError(kFileChannel)));
  } else if (longForm) {
    con.printLine("F1,FH,TAU,SIGMA,BL,N,D(1),L(1),DIA,DIAF,DIAR, and ZCHAR saved to:   " + fileName);
  } else {
    con.printLine("F1,FH,TAU,SIGMA,BL,N,D(1),L(1), and DIA saved to:   " + fileName);
  }
  con.printLine("  ");
  pauseForEnter(con, "PRESS ENTER TO CONTINUE:");
}

void readDesignFile(Session& session, bool longForm) {
  Console& con = session.con;
  con.cls();
  // The first result is printed before it is tested: an empty line when nothing matches.
  std::string listed = findFirstFile(longForm ? "*.lpd" : "*.lpa");
  do {
    con.printLine(listed);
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
  if (!channels.openForInput(kFileChannel, nameIgnoringCase(fileName))) {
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

  Design& design = session.design;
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
