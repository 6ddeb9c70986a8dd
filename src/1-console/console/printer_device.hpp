#pragma once
// The printer channel: text written to the system's default printer, laid out on pages by our
// own rules (the screen's writing rules on a page-sized grid) and sent as one PostScript job.
// The platform part, finding the default printer and queueing the job, sits behind PrintBackend.
#include <string>
#include <string_view>
#include <vector>

namespace arven {

// Character cell on paper: one twelfth of an inch wide, 10 points high (Courier 10 pt has an
// advance of exactly 6 points).
inline constexpr double kPrinterCellWidth = 6.0;
inline constexpr double kPrinterCellHeight = 10.0;
inline constexpr const char* kPrintJobName = "ARVEN design report";

// The paper of the default destination and its unprintable margins, in points.
struct PageGeometry {
  double width = 0, length = 0;
  double left = 0, right = 0, top = 0, bottom = 0;
  double printableWidth() const { return width - left - right; }
  double printableLength() const { return length - top - bottom; }
};

// Column and row counts of a page.
struct PageGrid {
  int columns = 0;
  int rows = 0;
};

// Columns 0 .. floor((width - W + 1) / W) and rows 0 .. floor((height - W + 1) / H) of the
// printable area, W and H the cell in points. The row count subtracts the cell width, not its
// height: the grid printers have always had, kept so reports break where they always did.
PageGrid pageGridFor(const PageGeometry& geometry);

// The default printer as the platform offers it. Calls come in this order: findDefault (once per
// job), then openJob, sendDocument (any number of times) and finishJob; cancelJob may come
// instead of finishJob. Every failure leaves its reason in error().
class PrintBackend {
 public:
  virtual ~PrintBackend() = default;
  // The default destination and its default paper; false when there is none to use.
  virtual bool findDefault(PageGeometry& geometry) = 0;
  virtual bool openJob(const std::string& name) = 0;
  virtual bool sendDocument(std::string_view bytes) = 0;
  virtual bool finishJob() = 0;
  virtual void cancelJob() = 0;
  virtual std::string error() const = 0;
};

// One printed page: its rows, each holding the characters drawn from column 0 up to the last
// drawn one (cells skipped by a tab or never reached are blanks).
struct PrintedPage {
  std::vector<std::string> rows;
};

// The page rules: where every character lands and where pages end. Pure.
class PageLayout {
 public:
  explicit PageLayout(PageGrid grid);
  void write(std::string_view text);
  // Ends the page in progress, if a character was drawn on it.
  void endPage();
  // Finished pages, oldest first; taking them clears the list.
  std::vector<PrintedPage> takePages();
  int row() const { return row_; }
  int column() const { return col_; }

 private:
  void put(unsigned char c);
  void draw(unsigned char c);
  PageGrid grid_;
  int row_ = 0, col_ = 0;  // row may run past the last row until the next character is drawn
  bool pageStarted_ = false;
  PrintedPage page_;
  std::vector<PrintedPage> done_;
};

// The pages as a PostScript document: Courier 10 pt, each character cell's top-left corner at
// (column x W, row x H) from the top-left corner of the printable area.
std::string renderPostScript(const std::vector<PrintedPage>& pages, const PageGeometry& geometry,
                             const std::string& title);

// The printer channel. The first write finds the default printer and starts a job; close ends
// it (the page in progress is printed) and the next write starts a new one. When the printer
// cannot be used, writes are dropped and close reports why.
class PrinterDevice {
 public:
  explicit PrinterDevice(PrintBackend* backend, std::string jobName = kPrintJobName);
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  void print(std::string_view text);
  void printLine(std::string_view text = {}) {
    print(text);
    print("\r\n");
  }
  // Ends the job. True when it was queued whole (or nothing was written); otherwise false with
  // the reason in error().
  bool close();
  bool isOpen() const { return open_; }
  const std::string& error() const { return error_; }

 private:
  bool start();
  void fail(std::string reason);

  PrintBackend* backend_;
  std::string jobName_;
  bool open_ = false;
  bool failed_ = false;
  std::string error_;
  PageGeometry geometry_;
  PageLayout layout_{PageGrid{}};
  std::vector<PrintedPage> pages_;
};

}  // namespace arven
