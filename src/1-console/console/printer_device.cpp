#include "console/printer_device.hpp"

#include <charconv>
#include <cmath>
#include <utility>

namespace arven {

PageGrid pageGridFor(const PageGeometry& g) {
  const double w = kPrinterCellWidth, h = kPrinterCellHeight;
  const double lastColumn = std::floor((g.printableWidth() - w + 1) / w);
  const double lastRow = std::floor((g.printableLength() - w + 1) / h);
  // A paper too small for one cell (or nonsense from the driver) gives an empty grid.
  if (!(lastColumn >= 0) || !(lastRow >= 0) || lastColumn > 10000 || lastRow > 10000) return {};
  return {static_cast<int>(lastColumn) + 1, static_cast<int>(lastRow) + 1};
}

// ---- page rules ----

PageLayout::PageLayout(PageGrid grid) : grid_(grid) {}

void PageLayout::write(std::string_view text) {
  for (char c : text) put(static_cast<unsigned char>(c));
}

void PageLayout::put(unsigned char c) {
  switch (c) {
    case '\r':
      col_ = 0;
      return;
    case '\n':
      col_ = 0;
      ++row_;
      return;
    case '\t': {
      const int next = (col_ / 8 + 1) * 8;
      if (next >= grid_.columns) {
        col_ = 0;
        ++row_;
      } else {
        col_ = next;
      }
      return;
    }
    case '\b':
      if (col_ > 0) --col_;
      return;
    case '\a':
      return;  // paper has no bell
    case '\f':
      endPage();
      row_ = col_ = 0;
      return;
    default:
      draw(c);
  }
}

void PageLayout::draw(unsigned char c) {
  if (grid_.rows < 1 || grid_.columns < 1) return;
  if (row_ >= grid_.rows) {
    // Ran past the last row: the page ends here, and the blank lines that ran past it carry
    // over to the new one (a whole page of them prints nothing).
    endPage();
    row_ %= grid_.rows;
  }
  // A blank alone starts no page: a line of blanks that falls on a new page would print an empty
  // sheet. Blanks before the first character drawn leave the same white paper either way.
  if (!pageStarted_ && c == ' ') {
    if (++col_ >= grid_.columns) {
      col_ = 0;
      ++row_;
    }
    return;
  }
  if (!pageStarted_) {
    page_.rows.assign(static_cast<std::size_t>(grid_.rows), std::string());
    pageStarted_ = true;
  }
  std::string& line = page_.rows[static_cast<std::size_t>(row_)];
  if (line.size() <= static_cast<std::size_t>(col_))
    line.resize(static_cast<std::size_t>(col_) + 1, ' ');
  line[static_cast<std::size_t>(col_)] = static_cast<char>(c);
  if (++col_ >= grid_.columns) {
    col_ = 0;
    ++row_;
  }
}

void PageLayout::endPage() {
  if (!pageStarted_) return;
  done_.push_back(std::move(page_));
  page_ = PrintedPage{};
  pageStarted_ = false;
}

std::vector<PrintedPage> PageLayout::takePages() { return std::exchange(done_, {}); }

// ---- PostScript ----

namespace {

// Fixed two decimals, independent of the C locale.
std::string points(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  return std::string(buf, r.ptr);
}

// A PostScript string literal: ( ) \ escaped, everything outside printable ASCII as octal.
std::string literal(std::string_view text) {
  std::string out = "(";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      out += '\\';
      out += static_cast<char>('0' + (c >> 6));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + ")";
}

// From the top of a 10-point cell down to the Courier baseline; the descenders stay inside it.
constexpr double kBaselineDrop = 8.0;

}  // namespace

std::string renderPostScript(const std::vector<PrintedPage>& pages, const PageGeometry& g,
                             const std::string& title) {
  std::string ps;
  ps += "%!PS-Adobe-3.0\n";
  ps += "%%Title: " + title + "\n";
  ps += "%%Creator: ARVEN\n";
  ps += "%%Pages: " + std::to_string(pages.size()) + "\n";
  ps += "%%BoundingBox: 0 0 " + std::to_string(static_cast<long>(std::ceil(g.width))) + " " +
        std::to_string(static_cast<long>(std::ceil(g.length))) + "\n";
  ps += "%%DocumentNeededResources: font Courier\n";
  ps += "%%EndComments\n";
  int number = 0;
  for (const PrintedPage& page : pages) {
    ++number;
    ps += "%%Page: " + std::to_string(number) + " " + std::to_string(number) + "\n";
    // The font is chosen on every page: print filters reorder pages and move the prolog.
    ps += "/Courier findfont 10 scalefont setfont\n";
    const double top = g.length - g.top;
    for (std::size_t r = 0; r < page.rows.size(); ++r) {
      std::string_view text = page.rows[r];
      const auto end = text.find_last_not_of(' ');
      if (end == std::string_view::npos) continue;  // blanks leave the white paper as it is
      text = text.substr(0, end + 1);
      const double y = top - static_cast<double>(r) * kPrinterCellHeight - kBaselineDrop;
      ps += points(g.left) + " " + points(y) + " moveto " + literal(text) + " show\n";
    }
    ps += "showpage\n";
  }
  ps += "%%Trailer\n%%EOF\n";
  return ps;
}

// ---- the printer channel ----

PrinterDevice::PrinterDevice(PrintBackend* backend, std::string jobName)
    : backend_(backend), jobName_(std::move(jobName)) {}

// Ending the program ends any print job in progress.
PrinterDevice::~PrinterDevice() {
  if (open_) close();
}

void PrinterDevice::fail(std::string reason) {
  failed_ = true;
  error_ = std::move(reason);
}

bool PrinterDevice::start() {
  open_ = true;
  failed_ = false;
  error_.clear();
  pages_.clear();
  if (!backend_) {
    fail("no default printer on this system");
    return false;
  }
  geometry_ = PageGeometry{};
  if (!backend_->findDefault(geometry_)) {
    fail(backend_->error());
    return false;
  }
  const PageGrid grid = pageGridFor(geometry_);
  if (grid.columns < 1 || grid.rows < 1) {
    fail("the default printer's paper has no room for a line of text");
    return false;
  }
  layout_ = PageLayout(grid);
  return true;
}

void PrinterDevice::print(std::string_view text) {
  if (!open_ && !start()) return;
  if (failed_) return;
  layout_.write(text);
  for (auto& page : layout_.takePages()) pages_.push_back(std::move(page));
}

bool PrinterDevice::close() {
  if (!open_) return true;
  bool ok = !failed_;
  if (ok) {
    layout_.endPage();
    for (auto& page : layout_.takePages()) pages_.push_back(std::move(page));
    // Nothing drawn, nothing to print: no job, no empty page.
    if (!pages_.empty()) {
      if (!backend_->openJob(jobName_)) {
        ok = false;
      } else if (!backend_->sendDocument(renderPostScript(pages_, geometry_, jobName_))) {
        ok = false;
        const std::string reason = backend_->error();
        backend_->cancelJob();
        error_ = reason;
      } else if (!backend_->finishJob()) {
        ok = false;
      }
      if (!ok && error_.empty()) error_ = backend_->error();
    }
  }
  open_ = false;
  failed_ = false;
  pages_.clear();
  layout_ = PageLayout(PageGrid{});
  return ok;
}

}  // namespace arven
