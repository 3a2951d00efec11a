/*
 * Appends HTML and SVG pieces to one growing string, each method returning the writer so that
 * calls can be chained. The shapes are built from raw(), text() and num(). Only text() escapes:
 * titles, labels and aria labels go through it, while class names, fills and ids are written as
 * given and must already be valid inside an attribute. An opened svg is closed by the caller's own
 * markup, and a polyline needs openPolyline(), its points, then closePolyline().
 */
#include "html_writer.h"

#include "number_text.h"

namespace vorsk_report {

HtmlWriter & HtmlWriter::raw(const std::string_view markup)
{
    M_out.append(markup.data(), markup.size());
    return *this;
}

// Quotes are escaped too, so the result also fits inside an attribute. Bytes are compared as
// unsigned: with a signed char, UTF-8 bytes from 0x80 up would be negative and be taken for
// control characters.
HtmlWriter & HtmlWriter::text(const std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            M_out += "&amp;";
            break;
        case '<':
            M_out += "&lt;";
            break;
        case '>':
            M_out += "&gt;";
            break;
        case '"':
            M_out += "&quot;";
            break;
        case '\'':
            M_out += "&#39;";
            break;
        default:
            // Control characters have no place in a page; show them as a mark.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                M_out += "&#xFFFD;";
            } else {
                M_out += c;
            }
        }
    }
    return *this;
}

HtmlWriter & HtmlWriter::num(const double value, const int decimals)
{
    // A value that cannot be written becomes 0, so that an attribute never lacks its number.
    if (!appendDecimal(value, decimals, &M_out)) {
        M_out += '0';
    }
    return *this;
}

HtmlWriter & HtmlWriter::num(const long long value)
{
    M_out += std::to_string(value);
    return *this;
}

HtmlWriter & HtmlWriter::rect(const double x, const double y, const double w, const double h,
    const std::string_view cls, const std::string_view fill, const std::string_view title)
{
    // The quote after the height stays open; whichever piece comes next, class, fill or the end of
    // the tag, begins by closing it.
    raw("<rect x=\"")
        .num(x)
        .raw("\" y=\"")
        .num(y)
        .raw("\" width=\"")
        .num(w)
        .raw("\" height=\"")
        .num(h);
    if (!cls.empty()) {
        raw("\" class=\"").raw(cls);
    }
    if (!fill.empty()) {
        raw("\" fill=\"").raw(fill);
    }
    if (title.empty()) {
        return raw("\"/>");
    }
    return raw("\"><title>").text(title).raw("</title></rect>");
}

HtmlWriter & HtmlWriter::line(
    const double x1, const double y1, const double x2, const double y2, const std::string_view cls)
{
    return raw("<line x1=\"")
        .num(x1)
        .raw("\" y1=\"")
        .num(y1)
        .raw("\" x2=\"")
        .num(x2)
        .raw("\" y2=\"")
        .num(y2)
        .raw("\" class=\"")
        .raw(cls)
        .raw("\"/>");
}

HtmlWriter & HtmlWriter::label(
    const double x, const double y, const std::string_view cls, const std::string_view text)
{
    return raw("<text x=\"")
        .num(x)
        .raw("\" y=\"")
        .num(y)
        .raw("\" class=\"")
        .raw(cls)
        .raw("\">")
        .text(text)
        .raw("</text>");
}

HtmlWriter & HtmlWriter::openSvg(const double w, const double h, const std::string_view cls,
    const std::string_view id, const std::string_view aria_label)
{
    raw("<svg viewBox=\"0 0 ")
        .num(w)
        .raw(" ")
        .num(h)
        .raw("\" width=\"")
        .num(w)
        .raw("\" height=\"")
        .num(h)
        .raw("\" class=\"")
        .raw(cls)
        .raw("\"");
    // The class attribute is already closed here, so each optional attribute brings its own
    // leading space and both quotes.
    if (!id.empty()) {
        raw(" id=\"").raw(id).raw("\"");
    }
    if (!aria_label.empty()) {
        raw(" role=\"group\" aria-label=\"").text(aria_label).raw("\"");
    }
    return raw(">");
}

HtmlWriter & HtmlWriter::openPolyline(const std::string_view cls)
{
    // The points attribute is left open, so nothing but point() may follow until closePolyline().
    return raw("<polyline class=\"").raw(cls).raw("\" points=\"");
}

HtmlWriter & HtmlWriter::point(const double x, const double y)
{
    return num(x).raw(",").num(y).raw(" ");
}

HtmlWriter & HtmlWriter::closePolyline()
{
    // Drops the separator left by the last point(). With no points the string ends in a quote and
    // nothing is removed.
    if (!M_out.empty() && M_out.back() == ' ') {
        M_out.pop_back();
    }
    return raw("\"/>");
}

} // namespace vorsk_report
