/*
 * Builds the report's style sheet and hands out class names that fit it. makeStyle appends two
 * generated rules per entry of TYPE_COLOURS, and a pair for unknown types, to the fixed
 * BASE_STYLE; pageStyle runs it once and keeps the string. typeClass and typeLabelClass turn a
 * type id into the name of one of those rules, wrapping by the same colour count, so that a bar,
 * its label and the sheet agree. The names depend on the id alone, so the functions can be called
 * in whatever order.
 */
#include "page_style.h"

#include <iterator>

namespace vorsk_report {

namespace {

// The palette: Okabe and Ito's colours, which stay apart for every common colour vision
// deficiency, for everything that tells sides and states apart; text colours darkened
// where they stand on white.
const char * const BASE_STYLE = R"(
body{font:14px/1.4 "DejaVu Sans",Arial,sans-serif;margin:0 auto;max-width:1220px;padding:12px 20px;color:#222;background:#fff;--on:#fff}
h1{font-size:26px;margin:8px 0}h2{font-size:19px;margin:26px 0 8px;border-bottom:2px solid #ccd}
h3{font-size:15px;margin:14px 0 6px}
a{color:#0b4f8a;--on:#fff}
.warning{background:#fff3cd;border:1px solid #b08b1a;padding:6px 10px;color:#222;--on:#fff3cd}
.nav{background:#e8f1f8;border:1px solid #8db3d1;padding:6px 10px;color:#222;--on:#e8f1f8}
.nav a{color:#0b4f8a;--on:#e8f1f8}
.wide{overflow-x:auto;max-width:100%}
#results{font-size:12px}#results td,#results th{padding:2px 5px}.path{word-break:break-all}
table{border-collapse:collapse;margin:6px 0}td,th{border:1px solid #ccd;padding:3px 8px;text-align:left;vertical-align:top}
th{background:#eef;color:#222;--on:#eef}td.n{text-align:right}
.facts td:first-child{font-weight:bold;background:#f6f6fb;color:#222;--on:#f6f6fb}
.unknown{color:#6b4e00;font-style:italic;--on:#fff}
.right{color:#005a8c;font-weight:bold;--on:#fff}.wrong{color:#9b3d00;font-weight:bold;--on:#fff}
.unjudged{color:#444;--on:#fff}
.legend span{display:inline-block;margin-right:14px}
.sw{display:inline-block;width:12px;height:12px;vertical-align:middle;margin-right:4px;border:1px solid #555}
.note{color:#444;font-size:12px;--on:#fff}
svg{display:block;max-width:100%;height:auto;font:11px "DejaVu Sans",Arial,sans-serif}
.charts{display:flex;flex-wrap:wrap;gap:10px}
figure{margin:0}figcaption{font-size:12px;color:#444;--on:#fff}
details summary{cursor:pointer;color:#0b4f8a;--on:#fff}
.axis{stroke:#888;stroke-width:1}.grid{stroke:#e3e3e3;stroke-width:1}
.tick{fill:#555;text-anchor:middle;--on:#fff}.ylab{fill:#555;text-anchor:end;--on:#fff}
.cap{fill:#333;text-anchor:start;font-weight:bold;--on:#fff}
.rowlab{fill:#333;text-anchor:start;font-size:9px;--on:#fff}
.m-playon{fill:#dddddd}.m-stop{fill:#666666}.m-ours{fill:#56b4e9}.m-theirs{fill:#e69f00}
.sw.m-playon{background:#dddddd}.sw.m-stop{background:#666666}.sw.m-ours{background:#56b4e9}.sw.m-theirs{background:#e69f00}
.goal-ours{fill:#0072b2;stroke:#000}.goal-theirs{fill:#e69f00;stroke:#000}
.goal-ours-label{fill:#fff;font-weight:bold;font-size:10px;text-anchor:middle;--on:#0072b2}
.goal-theirs-label{fill:#000;font-weight:bold;font-size:10px;text-anchor:middle;--on:#e69f00}
.foul{fill:#000}.yellow{fill:#f0e442;stroke:#000}.red{fill:#a00000;stroke:#000}
.sw.yellow{background:#f0e442}.sw.red{background:#a00000}.sw.foul{background:#000}
.sw.goal-ours{background:#0072b2}.sw.goal-theirs{background:#e69f00}
.sub{fill:#000}.refusal{stroke:#9b3d00;stroke-width:2}
.stamina{fill:none;stroke:#0072b2;stroke-width:1.5}.recovery{fill:none;stroke:#e69f00;stroke-width:1.5;stroke-dasharray:5,2}
.sw.stamina{background:#0072b2}.sw.recovery{background:#e69f00}
.subline{stroke:#555;stroke-dasharray:3,3}
.default-run{fill:none;stroke:#000;stroke-width:2}.precise-run{fill:none;stroke:#d55e00;stroke-width:2;stroke-dasharray:6,3}
.sw.default-run{background:#000}.sw.precise-run{background:#d55e00}
.earlier{opacity:.4}.named{fill:#000}.named-precise{fill:#d55e00}
.s-default{fill:#8c8c8c}.s-searching{fill:#f2f2f2;stroke:#8c8c8c;stroke-width:.5}.s-right{fill:#0072b2}.s-wrong{fill:#d55e00}.s-unjudged{fill:#56b4e9}
.sw.s-default{background:#8c8c8c}.sw.s-searching{background:#f2f2f2}.sw.s-right{background:#0072b2}.sw.s-wrong{background:#d55e00}.sw.s-unjudged{background:#56b4e9}
.restart{stroke:#000;stroke-width:1}.withdrawal{stroke:#000;stroke-width:1.5}
.field{fill:#3d8b3d}.fline{fill:none;stroke:#fff;stroke-width:1.5}.heat{fill:#f0e442}
.ours circle{fill:#0072b2;stroke:#fff}.theirs circle{fill:#e69f00;stroke:#000}
.ours-label{fill:#fff;font-weight:bold;text-anchor:middle;font-size:11px;--on:#0072b2}
.theirs-label{fill:#000;font-weight:bold;text-anchor:middle;font-size:11px;--on:#e69f00}
.sw.ours{background:#0072b2}.sw.theirs{background:#e69f00}
.speedbar{fill:#56b4e9}.realspeed{stroke:#000;stroke-width:2}.distbar{fill:#009e73}
footer{margin:30px 0 10px;color:#555;font-size:12px;--on:#fff}
@media (max-width:1100px){body{padding:8px 10px}}
@media print{body{max-width:none;padding:0;font-size:12px}svg{max-width:100%;height:auto}
figure,tr,.timeline,.naming-strip{break-inside:avoid}a{color:#000;--on:#fff}}
)";

//! Light colours for the type bars, so that a dark label stays readable on each.
const char * const TYPE_COLOURS[] = { "#e0e0e0", "#8dd3c7", "#ffffb3", "#bebada", "#fb8072",
    "#80b1d3", "#fdb462", "#b3de69", "#fccde5", "#d9d9d9", "#bc80bd", "#ccebc5", "#ffed6f",
    "#a6cee3", "#b2df8a", "#fb9a99", "#fdbf6f", "#cab2d6", "#ffff99" };
// Taken from the table itself, so that adding or removing a colour changes both the generated
// rules and the wrapping of ids. The table must not become empty, as the count is a divisor.
constexpr int TYPE_COLOUR_COUNT = static_cast<int>(std::size(TYPE_COLOURS));

// Joins the fixed rules and the generated ones into one string. A new kind of type class has to be
// added here and in the functions that name it, or the page refers to a rule that does not exist.
std::string makeStyle()
{
    std::string style = BASE_STYLE;
    for (int i = 0; i < TYPE_COLOUR_COUNT; ++i) {
        const std::string c = TYPE_COLOURS[i];
        // Index 0 gives .ty-0 with the fill #e0e0e0 for the bar and .tyl-0 for its label. The
        // label's --on repeats the bar's fill, because the text stands on the bar and not on the
        // white page; a contrast computed from the sheet would otherwise use the wrong ground.
        style += ".ty-" + std::to_string(i) + "{fill:" + c + "}.tyl-" + std::to_string(i)
            + "{fill:#111;text-anchor:middle;font-size:10px;--on:" + c + "}\n";
    }
    // The bar of an unknown type is white like the page, so it needs the grey outline to be seen.
    // These names must match the ones returned for negative ids.
    style += ".ty-unknown{fill:#fff;stroke:#8c8c8c;stroke-width:.5}"
             ".tyl-unknown{fill:#111;text-anchor:middle;font-size:10px;--on:#fff}\n";
    return style;
}

} // namespace

// Returns a reference to the one stored sheet, so callers need not copy it.
const std::string & pageStyle()
{
    // Built at the first call and kept until the program ends. The language makes this
    // initialisation happen once even when threads call at the same time.
    static const std::string STYLE = makeStyle();
    return STYLE;
}

// Ids beyond the colour table wrap round: with its 19 colours, type 18 gets ty-18 and type 19 gets
// ty-0 again. Two types may then share a colour, so the colour alone does not identify a type; the
// number written in the bar does.
std::string typeClass(const int type)
{
    // The sign is tested before the remainder because % keeps the sign in C++: -1 % 19 is -1 and
    // would name a class without a rule. Every negative id counts as unknown, not just -1.
    return type < 0 ? std::string("ty-unknown") : "ty-" + std::to_string(type % TYPE_COLOUR_COUNT);
}

// Must wrap exactly as typeClass does, since each label rule states the colour of the bar with the
// same number.
std::string typeLabelClass(const int type)
{
    return type < 0 ? std::string("tyl-unknown")
                    : "tyl-" + std::to_string(type % TYPE_COLOUR_COUNT);
}

} // namespace vorsk_report
