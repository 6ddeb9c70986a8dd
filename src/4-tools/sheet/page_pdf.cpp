/*
 * Renders laid-out pages as PDF bytes held in a string, with cairo drawing the lines and pango the
 * text. pagePdf opens a PDF stream surface whose write callback, appendBytes, appends each chunk
 * to a local string. For each page it resizes the surface, strokes the page's lines, paints its
 * texts through paintText and emits the page. The deleter structs let unique_ptr release the cairo
 * and pango objects on every way out of a scope. Context and surface status are read only once the
 * drawing is over, so any failure gives one error and no bytes.
 */
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "sheet/page_files.hpp"

namespace arven::sheet {

namespace {

// Deleters for unique_ptr, each calling the release function of its cairo, pango or GLib object.
struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct FontFree {
  void operator()(PangoFontDescription* f) const { pango_font_description_free(f); }
};
struct ObjectFree {
  void operator()(void* o) const { g_object_unref(o); }
};

// The closure is the std::string given at surface creation; every chunk is appended to it and
// success is always reported, so the stream itself never fails here.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct OptionsFree {
  void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
};

// Builds a pango layout on the context, measures its logical width and baseline, then places it so
// that (t.x, t.y) is the baseline point at the anchor; a text 40 points wide with Anchor::Middle
// starts 20 points left of t.x.
void paintText(cairo_t* cr, const PageText& t) {
  std::unique_ptr<PangoLayout, ObjectFree> layout(pango_cairo_create_layout(cr));
  // Unhinted metrics and unrounded positions: each character advances by the face's own width,
  // as the layout reckons, not by a width rounded to whole points.
  std::unique_ptr<cairo_font_options_t, OptionsFree> options(cairo_font_options_create());
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  PangoContext* context = pango_layout_get_context(layout.get());
  pango_cairo_context_set_font_options(context, options.get());
  pango_context_set_round_glyph_positions(context, FALSE);
  // The layout must be told its context changed, or it keeps metrics reckoned under the earlier
  // font options.
  pango_layout_context_changed(layout.get());
  std::unique_ptr<PangoFontDescription, FontFree> font(pango_font_description_new());
  pango_font_description_set_family(font.get(), kSheetFont);
  pango_font_description_set_weight(font.get(), t.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // Pango sizes are in its own units, so points are scaled by PANGO_SCALE here and the extents
  // below are divided by it again.
  pango_font_description_set_absolute_size(font.get(), t.size * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), font.get());
  pango_layout_set_text(layout.get(), t.text.c_str(), static_cast<int>(t.text.size()));
  PangoRectangle logical{};
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  const double width = double(logical.width) / PANGO_SCALE;
  const double baseline = double(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
  const double shift = t.anchor == Anchor::Start    ? 0
                       : t.anchor == Anchor::Middle ? width / 2
                                                    : width;
  // Colour, translation and rotation stay inside this save/restore, so the next line or text
  // starts from the untransformed context.
  cairo_save(cr);
  cairo_set_source_rgb(cr, t.colour.r, t.colour.g, t.colour.b);
  // Translating first makes the rotation turn the text about its own point; degrees are converted
  // to radians, and moving up by the baseline puts the baseline, not the layout's top, on y.
  cairo_translate(cr, t.x, t.y);
  cairo_rotate(cr, t.rotation * std::numbers::pi / 180);
  cairo_move_to(cr, -shift, -baseline);
  pango_cairo_show_layout(cr, layout.get());
  cairo_restore(cr);
}

}  // namespace

ErrorOr<std::string> pagePdf(const std::vector<Page>& pages, const std::string& title) {
  // With no page there is no size to create the surface with.
  if (pages.empty()) return Error{"cannot draw the PDF: no page"};
  const Page& page = pages.front();
  std::string bytes;
  cairo_status_t failure = CAIRO_STATUS_SUCCESS;
  {
    // The surface lives only in this block, so it is destroyed, and has written everything into
    // bytes, before bytes is returned.
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_pdf_surface_create_for_stream(appendBytes, &bytes, page.width, page.height));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "arven-sheet");
    std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
    // Butt caps end each line exactly at its end points.
    cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_BUTT);
    for (const Page& p : pages) {
      // Each page may differ in size, so the size is set before anything is drawn on it.
      cairo_pdf_surface_set_size(surface.get(), p.width, p.height);
      for (const PageLine& l : p.lines) {
        cairo_set_source_rgb(cr.get(), l.colour.r, l.colour.g, l.colour.b);
        cairo_set_line_width(cr.get(), l.width);
        cairo_move_to(cr.get(), l.x1, l.y1);
        cairo_line_to(cr.get(), l.x2, l.y2);
        cairo_stroke(cr.get());
      }
      for (const PageText& t : p.texts) paintText(cr.get(), t);
      cairo_show_page(cr.get());
    }
    // The context status is read before the context is released; finishing the surface then
    // flushes the last bytes through appendBytes. A drawing error is reported in preference to a
    // finishing error.
    const cairo_status_t drawn = cairo_status(cr.get());
    cr.reset();
    cairo_surface_finish(surface.get());
    const cairo_status_t finished = cairo_surface_status(surface.get());
    if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS)
      failure = drawn != CAIRO_STATUS_SUCCESS ? drawn : finished;
  }
  if (failure != CAIRO_STATUS_SUCCESS)
    return Error{std::string("cannot draw the PDF page: ") + cairo_status_to_string(failure)};
  return bytes;
}

}  // namespace arven::sheet
