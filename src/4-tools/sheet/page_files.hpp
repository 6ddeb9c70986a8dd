#pragma once
// The laid-out page as file bytes: PDF through cairo and pango (text kept as text, so it can be
// searched and copied), SVG written as plain text with <text> elements.
#include <string>

#include "console/error_or.hpp"
#include "sheet/sheet_page.hpp"

namespace arven::sheet {

// One PDF page of the page's size. The bytes are made in memory: nothing touches the disk.
ErrorOr<std::string> pagePdf(const Page& page, const std::string& title);
// The same page as an SVG document, sized in points.
std::string pageSvg(const Page& page, const std::string& title);

}  // namespace arven::sheet
