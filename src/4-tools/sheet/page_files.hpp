#pragma once
// The laid-out page as file bytes: PDF through cairo and pango (text kept as text, so it can be
// searched and copied), SVG written as plain text with <text> elements.
#include <string>

#include "console/error_or.hpp"
#include "sheet/sheet_page.hpp"

namespace arven::sheet {

#include <vector>

// The PDF of the pages, each of its size. The bytes are made in memory: nothing touches the disk.
ErrorOr<std::string> pagePdf(const std::vector<Page>& pages, const std::string& title);
// The same pages as one SVG document, sized in points: the pages one below the other.
std::string pageSvg(const std::vector<Page>& pages, const std::string& title);

}  // namespace arven::sheet
