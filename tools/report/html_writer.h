// Writing HTML and inline SVG into one string: escaped text, compact numbers, and the few
// shapes the report's charts are made of.
#ifndef VORSK_REPORT_HTML_WRITER_H
#define VORSK_REPORT_HTML_WRITER_H

#include <cstddef>
#include <string>
#include <string_view>

namespace vorsk_report {

class HtmlWriter {
private:
    std::string M_out;

public:
    explicit HtmlWriter(std::size_t reserve = 1 << 18) { M_out.reserve(reserve); }

    //! Markup, written as it is.
    HtmlWriter & raw(std::string_view markup);
    //! Text from outside (names, replies): every character that could open markup is escaped.
    HtmlWriter & text(std::string_view text);
    //! A number with at most that many decimals, without trailing zeros.
    HtmlWriter & num(double value, int decimals = 1);
    HtmlWriter & num(long long value);
    HtmlWriter & num(int value) { return num(static_cast<long long>(value)); }
    HtmlWriter & num(long value) { return num(static_cast<long long>(value)); }

    //! <rect x y width height class [fill]>, with an optional tooltip.
    HtmlWriter & rect(double x, double y, double w, double h, std::string_view cls,
        std::string_view fill = {}, std::string_view title = {});
    HtmlWriter & line(double x1, double y1, double x2, double y2, std::string_view cls);
    //! Centred text.
    HtmlWriter & label(double x, double y, std::string_view cls, std::string_view text);
    //! Opens <svg> with a view box of w × h and the given class and id (if any).
    HtmlWriter & openSvg(double w, double h, std::string_view cls, std::string_view id = {},
        std::string_view aria_label = {});
    //! Opens an element and its attributes up to the points of a polyline.
    HtmlWriter & openPolyline(std::string_view cls);
    HtmlWriter & point(double x, double y);
    HtmlWriter & closePolyline();

    const std::string & str() const { return M_out; }
    std::string take() { return std::move(M_out); }
};

} // namespace vorsk_report

#endif
