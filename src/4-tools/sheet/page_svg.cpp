/*
 * Writes the pages as one SVG text document, the pages stacked one below another in a canvas as
 * wide as the widest page. Each page after the first is wrapped in a group moved down by the
 * heights of the pages above it, with a dashed grey rule at the seam. Numbers are printed with two
 * decimals, colours as 0–255 rgb triples, and the title and every text are XML-escaped.
 */
#include <algorithm>
#include <cstdio>

#include "sheet/page_files.hpp"

namespace arven::sheet {

namespace {

// Two decimals: 3 prints as "3.00".
std::string num(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", x);
  return buf;
}

std::string rgb(const Colour& c) {
  // Each channel from 0..1 is scaled to 0..255 and rounded half up: 0.45 gives 114.75 + 0.5,
  // truncated to 115.
  auto part = [](double v) { return std::to_string(static_cast<int>(v * 255 + 0.5)); };
  return "rgb(" + part(c.r) + "," + part(c.g) + "," + part(c.b) + ")";
}

// Replaces the five XML special characters with entities; every other byte, including UTF-8
// sequences, is copied unchanged.
std::string escaped(const std::string& s) {
  std::string out;
  for (const char ch : s) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

const char* anchorName(Anchor a) {
  return a == Anchor::Start ? "start" : a == Anchor::Middle ? "middle" : "end";
}

}  // namespace

std::string pageSvg(const std::vector<Page>& pages, const std::string& title) {
  double width = 0, height = 0;
  // Widest page and summed heights: two 595 by 842 pages give a 595 by 1684 canvas; an empty
  // vector gives 0 by 0 and no pages.
  for (const Page& p : pages) width = std::max(width, p.width), height += p.height;
  const std::string w = num(width), h = num(height);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // Width and height in pt with a viewBox of the same numbers make one user unit one point;
  // xml:space preserve keeps runs of spaces inside text.
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "pt\" height=\"" + h +
         "pt\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"" + kSheetFont +
         ", monospace\" xml:space=\"preserve\">\n";
  out += "<title>" + escaped(title) + "</title>\n";
  out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"white\"/>\n";
  double top = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Page& page = pages[i];
    // A page after the first: moved down below the one before, a rule between them.
    if (i > 0) {
      out += "<line x1=\"0\" y1=\"" + num(top) + "\" x2=\"" + w + "\" y2=\"" + num(top) +
             "\" stroke=\"rgb(115,115,115)\" stroke-width=\"0.5\" stroke-dasharray=\"4 4\"/>\n";
      out += "<g transform=\"translate(0 " + num(top) + ")\">\n";
    }
    for (const PageLine& l : page.lines)
      out += "<line x1=\"" + num(l.x1) + "\" y1=\"" + num(l.y1) + "\" x2=\"" + num(l.x2) +
             "\" y2=\"" + num(l.y2) + "\" stroke=\"" + rgb(l.colour) + "\" stroke-width=\"" +
             num(l.width) + "\"/>\n";
    for (const PageText& t : page.texts) {
      out += "<text x=\"" + num(t.x) + "\" y=\"" + num(t.y) + "\" font-size=\"" + num(t.size) +
             "\" text-anchor=\"" + anchorName(t.anchor) + "\"";
      if (t.bold) out += " font-weight=\"bold\"";
      // Black text gets no fill attribute and takes SVG's default black.
      if (t.colour.r != 0 || t.colour.g != 0 || t.colour.b != 0)
        out += " fill=\"" + rgb(t.colour) + "\"";
      // Rotation about the text's own point, as the PDF does it.
      if (t.rotation != 0)
        out += " transform=\"rotate(" + num(t.rotation) + " " + num(t.x) + " " + num(t.y) + ")\"";
      out += ">" + escaped(t.text) + "</text>\n";
    }
    if (i > 0) out += "</g>\n";
    top += page.height;
  }
  out += "</svg>\n";
  return out;
}

}  // namespace arven::sheet
