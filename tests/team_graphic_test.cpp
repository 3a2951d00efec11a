/*
 * Checks how TeamGraphic cuts an XPM image into 8 x 8 tiles keyed by column and row, from three
 * kinds of input: an array of strings, an XPM file and the server's tile messages. Most tests
 * start from one small two-tile image, whose expected tiles are spelt out next to it, and helpers
 * turn lists of lines into pointer arrays or temporary files. Tests of bad input compare the
 * captured error reports and check that the graphic is left as it was before the call.
 */
#include <vorsk/common/team_graphic.h>

#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vorsk {
namespace {

using vorsk_test::ProcessReportCapture;
using vorsk_test::Reports;

//! An image report: every one is an error.
vorsk_test::CapturedReport imageError(const std::string & line)
{
    return vorsk_test::errorReport("team_graphic", line);
}

// 16 x 8: "." in both halves, "#" only in the left tile, "+" only in the right one.
const char * const k_two_tiles[] = {
    "16 8 3 1",
    ". c None",
    "# c #FF0000",
    "+ c blue",
    "#.......+.......",
    ".#.......+......",
    "..#.......+.....",
    "...#.......+....",
    "....#.......+...",
    ".....#.......+..",
    "......#.......+.",
    ".......#.......+",
};

// What print gives for the left tile: header, colours and rows as quoted strings parted by blanks.
// The header counts 2 colours, not 3, because "+" does not occur in this half. The test of broken
// tile messages cuts this text at fixed offsets, so a change of layout here must be carried over
// there.
const char * const k_left_tile_text = "\"8 8 2 1\" \". c None\" \"# c #FF0000\" \"#.......\" "
                                      "\".#......\" \"..#.....\" \"...#....\" \"....#...\" "
                                      "\".....#..\" \"......#.\" \".......#\"";
const char * const k_right_tile_text = "\"8 8 2 1\" \". c None\" \"+ c blue\" \"+.......\" "
                                       "\".+......\" \"..+.....\" \"...+....\" \"....+...\" "
                                       "\".....+..\" \"......+.\" \".......+\"";

std::string tile_text(const TeamGraphic & g, int col, int row)
{
    // at() throws for a missing tile, so the test fails here instead of printing a tile that is
    // not there.
    std::ostringstream os;
    g.tiles().at(TeamGraphic::Index(col, row))->print(os);
    return os.str();
}

// An XPM file as image editors write it: declarations, comments and commas around the strings.
std::string as_xpm_file(const std::vector<std::string> & lines)
{
    std::string text = "/* XPM */\n/* a test image */\nstatic char * image_xpm[] = {\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A comma follows each string but the last, which closes the declaration.
        text += "\"" + lines[i] + "\"" + (i + 1 < lines.size() ? ",\n" : "};\n");
        if (i == 0) {
            text += "/* colors */\n";
        }
    }
    return text;
}

// Owns a file on disk for as long as the object lives, so it must outlive the read that uses its
// path.
class TempFile {
    std::string M_path;

public:
    explicit TempFile(const std::string & content)
    {
        // Shared by all instances, so two files alive at the same time get different names.
        static int s_count = 0;
        M_path = testing::TempDir() + "team_graphic_test_" + std::to_string(++s_count) + ".xpm";
        // The unnamed stream closes at the end of this statement, so the content is on disk before
        // a reader opens it. Binary mode keeps the random bytes of the garbling test unchanged.
        std::ofstream(M_path, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(M_path.c_str()); }
    const std::string & path() const { return M_path; }
};

// An n below the array's length gives an image that breaks off: 4 keeps the header and three
// colours of k_two_tiles but no rows.
std::vector<std::string> lines_of(const char * const * data, std::size_t n)
{
    return std::vector<std::string>(data, data + n);
}

// A w x h image in one colour, for size limits.
std::vector<std::string> plain_image(int w, int h, int colors = 1)
{
    std::vector<std::string> lines;
    lines.push_back(
        std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(colors) + " 1");
    for (int i = 0; i < colors; ++i) {
        // Keys run from '!' to 'z' and repeat after 90 colours, so colours 0, 90 and 180 share
        // '!'; the colour numbers, 100000 to 100255 for 256 colours, keep the lines distinct. The
        // second key is a double quote, so these lines suit arrays but not files of quoted
        // strings.
        lines.push_back(std::string(1, static_cast<char>(' ' + 1 + i % 90)) + " c #"
            + std::to_string(100000 + i));
    }
    for (int r = 0; r < h; ++r) {
        // The rows use '!', the key of the first colour. A width of zero or less gives empty rows
        // instead of a huge size after the cast.
        lines.push_back(std::string(static_cast<std::size_t>(w > 0 ? w : 0), '!'));
    }
    return lines;
}

// The pointers borrow from the strings, so lines must stay alive and unchanged while they are in
// use.
std::vector<const char *> pointers(const std::vector<std::string> & lines)
{
    std::vector<const char *> p;
    for (const std::string & l : lines) {
        p.push_back(l.c_str());
    }
    return p;
}

TEST(TeamGraphicTest, CompiledInArrayIsCutIntoTilesWithOnlyTheirColours)
{
    TeamGraphic g;
    ASSERT_TRUE(g.createXpmTiles(k_two_tiles));
    EXPECT_EQ(g.width(), 16);
    EXPECT_EQ(g.height(), 8);
    ASSERT_EQ(g.colors().size(), 3u);
    ASSERT_EQ(g.tiles().size(), 2u);
    // The tiles are ordered by key, so the first and last entries are the two ends of the grid.
    EXPECT_EQ(g.tiles().begin()->first, TeamGraphic::Index(0, 0));
    EXPECT_EQ(g.tiles().rbegin()->first, TeamGraphic::Index(1, 0));
    EXPECT_EQ(tile_text(g, 0, 0), k_left_tile_text);
    EXPECT_EQ(tile_text(g, 1, 0), k_right_tile_text);

    // Tiles share the image's colour lines instead of copying them.
    EXPECT_EQ(g.tiles().at({ 0, 0 })->colors()[0].get(), g.colors()[0].get());
    // The right tile leaves out "#", so its second colour is the image's third.
    EXPECT_EQ(g.tiles().at({ 1, 0 })->colors()[1].get(), g.colors()[2].get());
    EXPECT_TRUE(g.isValid());

    std::ostringstream os;
    g.print(os);
    // Each tile is printed with its column and row in front and ends its own line.
    EXPECT_EQ(
        os.str(), std::string("(0 0 ") + k_left_tile_text + ")\n(1 0 " + k_right_tile_text + ")\n");
}

TEST(TeamGraphicTest, FileWithDeclarationsAndCommentsReadsLikeTheArray)
{
    const TempFile file(as_xpm_file(lines_of(k_two_tiles, std::size(k_two_tiles))));
    TeamGraphic g;
    ASSERT_TRUE(g.readXpmFile(file.path()));
    EXPECT_EQ(g.tiles().size(), 2u);
    EXPECT_EQ(tile_text(g, 0, 0), k_left_tile_text);
    EXPECT_EQ(tile_text(g, 1, 0), k_right_tile_text);
}

TEST(TeamGraphicTest, TilesAreKeyedByColumnThenRow)
{
    // 16 x 16: the colour "x" fills only the bottom-left tile.
    std::vector<std::string> lines = { "16 16 2 1", "o c white", "x c black" };
    for (int r = 0; r < 16; ++r) {
        // Rows 0 to 7 are all "o"; rows 8 to 15 start with eight "x", which puts that colour at
        // column 0, row 1.
        lines.push_back(r < 8 ? std::string(16, 'o') : std::string(8, 'x') + std::string(8, 'o'));
    }
    TeamGraphic g;
    const std::vector<const char *> p = pointers(lines);
    ASSERT_TRUE(g.createXpmTiles(p.data(), p.size()));
    std::vector<TeamGraphic::Index> keys;
    for (const auto & entry : g.tiles()) {
        keys.push_back(entry.first);
    }
    // The column is compared first, so (0, 1) comes before (1, 0).
    EXPECT_EQ(keys, (std::vector<TeamGraphic::Index> { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } }));
    EXPECT_EQ(g.tiles().at({ 0, 1 })->colors().size(), 1u);
    EXPECT_EQ(*g.tiles().at({ 0, 1 })->colors()[0], "x c black");
    EXPECT_EQ(*g.tiles().at({ 1, 1 })->colors()[0], "o c white");
    EXPECT_EQ(g.tiles().at({ 0, 1 })->pixelLines().front(), "xxxxxxxx");
}

TEST(TeamGraphicTest, LargestImageGivesAllTiles)
{
    // Width, height and number of colours are all at their limits: 256 / 8 = 32 columns times 64 /
    // 8 = 8 rows gives 256 tiles, the last at (31, 7).
    const std::vector<std::string> lines = plain_image(256, 64, 256);
    const std::vector<const char *> p = pointers(lines);
    TeamGraphic g;
    ASSERT_TRUE(g.createXpmTiles(p.data(), p.size()));
    EXPECT_EQ(g.tiles().size(), 256u);
    EXPECT_TRUE(g.isValid());
    EXPECT_EQ(g.tiles().rbegin()->first, TeamGraphic::Index(31, 7));
}

TEST(TeamGraphicTest, ArrayHeadersOutsideTheLimitsAreRefusedAndKeepTheImage)
{
    // Just the start of each report is compared here; the full text has a test of its own below.
    const char * const unsupported = "Unsupported xpm data. \n";
    const char * const illegal = "Illegal xpm header line [";
    struct Row {
        std::vector<std::string> lines;
        const char * report;
    };
    // Positive numbers that break a limit are "unsupported", and so is a width too long for an
    // integer; a zero, negative, missing or unreadable number makes the header "illegal". Of the
    // widths, 12 is small enough but no multiple of 8, 264 is a multiple but too wide, and 260
    // fails on both counts.
    const Row rows[] = {
        { plain_image(260, 8), unsupported },
        { plain_image(12, 8), unsupported },
        { plain_image(264, 8), unsupported },
        { plain_image(8, 72), unsupported },
        { plain_image(8, 12), unsupported },
        { plain_image(8, 8, 257), unsupported },
        { { "8 8 1 2", "a c red" }, unsupported },
        { plain_image(0, 8), illegal },
        { plain_image(8, 8, 0), illegal },
        { { "-8 8 1 1", "a c red" }, illegal },
        { { "8 8 1 0", "a c red" }, illegal },
        { { "8 8 1", "a c red" }, illegal },
        { { "eight", "a c red" }, illegal },
        { { "", "a c red" }, illegal },
        { { "99999999999999999999 8 1 1" }, unsupported },
    };
    ProcessReportCapture capture;
    for (const Row & row : rows) {
        SCOPED_TRACE(row.lines[0]);
        TeamGraphic g;
        // A good image is loaded first, so that the checks at the end of the loop can tell whether
        // the refused one disturbed it.
        ASSERT_TRUE(g.createXpmTiles(k_two_tiles));
        const std::vector<const char *> p = pointers(row.lines);
        EXPECT_FALSE(g.createXpmTiles(p.data(), p.size()));
        const Reports r = capture.take();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].unit_, "team_graphic");
        EXPECT_EQ(r[0].severity_, vorsk::Severity::ERROR);
        // rfind with position 0 can match at the very start alone, which makes this a prefix test.
        EXPECT_EQ(r[0].line_.rfind(row.report, 0), 0u) << r[0];
        EXPECT_EQ(g.tiles().size(), 2u);
        EXPECT_EQ(g.width(), 16);
    }
}

TEST(TeamGraphicTest, UnsupportedArrayReportIsExact)
{
    // Width 12 and 2 characters per pixel both break a limit. The pixel rows are absent as well,
    // but the header is refused first, and the report lists all limits, not just the broken ones.
    // The wording is compared letter by letter, so it must change together with the reporter's.
    const char * const image[] = { "12 8 3 2", "a c red", "b c blue", "c c green" };
    TeamGraphic g;
    ProcessReportCapture capture;
    EXPECT_FALSE(g.createXpmTiles(image));
    // One report of several lines.
    EXPECT_EQ(capture.reports(),
        Reports({ imageError("Unsupported xpm data. \n"
                             "  width=12 height=8 nr_colors=3 cpp=2\n"
                             "  Width must be 8 x N and less then equal 256\n"
                             "  Height must be 8 x N and less then equel 64\n"
                             "  The number of color must be less than equal 256\n"
                             "  And, characters per pixel must be 1.") }));
}

TEST(TeamGraphicTest, ArraysWithMissingOrMisshapenStringsAreRefused)
{
    std::vector<std::string> short_row = lines_of(k_two_tiles, std::size(k_two_tiles));
    // Index 0 is the header and 1 to 3 are the colours, so this is the third pixel row, cut from
    // 16 characters to 15.
    short_row[6].pop_back();
    std::vector<std::string> long_row = lines_of(k_two_tiles, std::size(k_two_tiles));
    // The last pixel row, now 17 characters long.
    long_row[11] += ".";
    const std::vector<std::string> no_rows = lines_of(k_two_tiles, 4);
    // The header and two of the three colours it promises.
    const std::vector<std::string> few_colors = lines_of(k_two_tiles, 3);
    struct Row {
        const char * name;
        std::vector<std::string> lines;
        const char * report;
    };
    const Row rows[] = {
        { "short row", short_row, "Illegal xpm data format." },
        { "long row", long_row, "Illegal xpm data format." },
        { "no rows", no_rows, "Illegal xpm data format." },
        { "few colours", few_colors, "Illegal xpm data. The number of color is not valid." },
    };
    ProcessReportCapture capture;
    for (const Row & row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<const char *> p = pointers(row.lines);
        TeamGraphic g;
        EXPECT_FALSE(g.createXpmTiles(p.data(), p.size()));
        EXPECT_EQ(capture.take(), Reports({ imageError(row.report) }));
        // Nothing of the refused image may remain, not even the rows that were sound.
        EXPECT_TRUE(g.tiles().empty());
    }

    // A null entry counts as missing, also inside the stated size.
    const char * const with_null[] = { "8 8 1 1", nullptr };
    TeamGraphic g;
    EXPECT_FALSE(g.createXpmTiles(with_null));
    EXPECT_EQ(capture.take(),
        Reports({ imageError("Illegal xpm data. The number of color is not valid.") }));
    // A null array is refused without a report, whatever count comes with it.
    EXPECT_FALSE(g.createXpmTiles(nullptr, 3));
    EXPECT_EQ(capture.take(), Reports());
}

TEST(TeamGraphicTest, FileReportsNameTheFailingStep)
{
    // Each variant below spoils one string of this image, so that a single step of the reader
    // fails.
    std::vector<std::string> good = lines_of(k_two_tiles, std::size(k_two_tiles));
    std::vector<std::string> short_row = good;
    short_row[5] = "#......";
    std::vector<std::string> empty_color = good;
    empty_color[2] = "";
    std::vector<std::string> two_cpp = good;
    two_cpp[0] = "16 8 3 2";
    std::vector<std::string> bad_header = good;
    bad_header[0] = "16 8 x 1";
    struct Row {
        const char * name;
        std::string content;
        const char * report; // the step's report, its source line number shown as "#"
    };
    // The brackets show the string that was refused. They are empty when the strings run out:
    // "missing rows" keeps the header, three colours and two rows, so the third row reads as
    // nothing.
    const Row rows[] = {
        { "short row", as_xpm_file(short_row),
            "team_graphic #: (read_xpm_body) Illegal xpm line [#......]" },
        { "missing rows", as_xpm_file(lines_of(k_two_tiles, 6)),
            "team_graphic #: (read_xpm_body) Illegal xpm line []" },
        { "empty colour", as_xpm_file(empty_color),
            "team_graphic #: (read_xpm_colors) Illegal xpm color []" },
        { "no strings", "/* nothing quoted */\n",
            "team_graphic #: (read_xpm_header) could not read xpm line. []" },
        { "bad header", as_xpm_file(bad_header),
            "team_graphic #: (read_xpm_header) Illegal xpm header [16 8 x 1]" },
        { "two cpp", as_xpm_file(two_cpp),
            "team_graphic #: (read_xpm_header) Unsupported xpm data. [16 8 3 2]\n"
            " width=16 height=8 nr_colors=3 cpp=2\n"
            "  Width must be 8 x N and less then equal 256\n"
            "  Height must be 8 x N and less then equel 64\n"
            "  The number of color must be less than equal 256\n"
            "  And, cpp(characters per pixel) must be 1." },
    };
    ProcessReportCapture capture;
    for (const Row & row : rows) {
        SCOPED_TRACE(row.name);
        const TempFile file(row.content);
        TeamGraphic g;
        EXPECT_FALSE(g.readXpmFile(file.path()));
        // The failing step, then the file.
        EXPECT_EQ(vorsk_test::maskSourceLines(capture.take()),
            Reports(
                { imageError(row.report), imageError("Illegal xpm file [" + file.path() + "]") }));
        EXPECT_TRUE(g.tiles().empty());
    }
}

TEST(TeamGraphicTest, MissingFileIsReported)
{
    TeamGraphic g;
    ProcessReportCapture capture;
    // There is one report here, not two, because no reading step has run yet.
    EXPECT_FALSE(g.readXpmFile("/nonexistent/logo.xpm"));
    EXPECT_EQ(capture.reports(),
        Reports({ imageError("Could not open the xpm file [/nonexistent/logo.xpm]") }));
}

TEST(TeamGraphicTest, TruncatedOrGarbledFilesNeverBreakTheReader)
{
    const std::string full = as_xpm_file(lines_of(k_two_tiles, std::size(k_two_tiles)));
    // What follows this quote, the closing brace and semicolon, is not needed to read the image.
    const std::size_t last_quote = full.rfind('"');
    ProcessReportCapture capture;
    // Every refusal is reported by the reader, and a file it takes is not.
    const auto expect_reports = [&capture](const bool ok) {
        const Reports r = capture.take();
        // Success must be silent and failure must leave at least one report.
        EXPECT_EQ(r.empty(), ok);
        for (const vorsk_test::CapturedReport & one : r) {
            EXPECT_EQ(one.unit_, "team_graphic") << one;
            EXPECT_EQ(one.severity_, vorsk::Severity::ERROR) << one;
        }
    };
    for (std::size_t len = 0; len < full.size(); ++len) {
        const TempFile file(full.substr(0, len));
        TeamGraphic g;
        const bool ok = g.readXpmFile(file.path());
        // A prefix of len characters ends at index len - 1, so it holds the last quote just when
        // len is greater than that index.
        EXPECT_EQ(ok, len > last_quote) << len;
        expect_reports(ok);
    }

    // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 50; ++round) {
        std::string content = full;
        for (int k = 0; k < 6; ++k) {
            // The damage may hit a comment as well as a string, so the result is not known
            // beforehand; the checks below hold for either outcome.
            content[rng() % content.size()] = static_cast<char>(byte(rng));
        }
        // Rounds 0, 5, 10 and so on put 1500 empty strings in front of the header.
        if (round % 5 == 0) {
            content = std::string(3000, '"') + content; // many empty strings
        }
        const TempFile file(content);
        TeamGraphic g;
        const bool ok = g.readXpmFile(file.path());
        // A damaged file may still be accepted, but then it must give a complete grid.
        if (ok) {
            EXPECT_TRUE(g.isValid());
        }
        expect_reports(ok);
    }

    // An unterminated string of any length is refused without holding the whole file: the
    // report shows as much of it as an image line could be.
    const TempFile huge("\"16 8 3 1\" \"" + std::string(100000, 'a'));
    TeamGraphic g;
    EXPECT_FALSE(g.readXpmFile(huge.path()));
    // The header string is sound, so the refusal comes from the step that reads the first colour.
    EXPECT_EQ(vorsk_test::maskSourceLines(capture.take()),
        Reports({ imageError("team_graphic #: (read_xpm_colors) Illegal xpm color ["
                      + std::string(8191, 'a') + "]"),
            imageError("Illegal xpm file [" + huge.path() + "]") }));
}

TEST(TeamGraphicTest, ParseAddsAServerTileMessage)
{
    TeamGraphic source;
    ASSERT_TRUE(source.createXpmTiles(k_two_tiles));

    TeamGraphic g;
    const std::string right = std::string("(team_graphic_l (1 0 ") + k_right_tile_text + "))";
    ASSERT_TRUE(g.parse(right));
    // The size follows from the highest index seen: column 1 gives (1 + 1) * 8 = 16 and row 0
    // gives 8, although one tile has arrived so far.
    EXPECT_EQ(g.width(), 16);
    EXPECT_EQ(g.height(), 8);
    EXPECT_EQ(tile_text(g, 1, 0), k_right_tile_text);
    EXPECT_FALSE(g.isValid()); // tile (0, 0) is missing
    ASSERT_EQ(g.colors().size(), 2u);

    // Colours already known are shared; new ones join the image.
    const std::string left = std::string("(team_graphic_r ( 0 0 ") + k_left_tile_text + "))";
    // This message names the other side and has a blank before the column; both are accepted into
    // the same graphic.
    ASSERT_TRUE(g.parse(left));
    // "." came with the right tile, so the left one adds just "#" to the two colours.
    ASSERT_EQ(g.colors().size(), 3u);
    EXPECT_EQ(g.tiles().at({ 0, 0 })->colors()[0].get(), g.tiles().at({ 1, 0 })->colors()[0].get());
    EXPECT_TRUE(g.isValid());

    // A tile already present stays.
    const std::string again = std::string("(team_graphic_l (1 0 ") + k_left_tile_text + "))";
    // The repeated tile counts as success although its different content is dropped.
    EXPECT_TRUE(g.parse(again));
    EXPECT_EQ(tile_text(g, 1, 0), k_right_tile_text);

    // The grid grows to the far corner.
    std::ostringstream corner;
    corner << "(team_graphic_l (31 7 " << k_left_tile_text << "))";
    ASSERT_TRUE(g.parse(corner.str()));
    // Column 31 gives 32 * 8 = 256 and row 7 gives 8 * 8 = 64, the largest size allowed.
    EXPECT_EQ(g.width(), 256);
    EXPECT_EQ(g.height(), 64);
}

TEST(TeamGraphicTest, ParseRefusesBrokenTileMessagesAndKeepsTheImage)
{
    // The offsets used below fit this text: 9 skips the header string, 21 also the first colour
    // with its blanks, and 35 starts at the first pixel row.
    const std::string body = k_left_tile_text;
    struct Row {
        std::string text;
        const char * report;
    };
    // An empty report means that none is expected: a negative index is refused silently, one past
    // the grid is reported. Tile (0, 0) is already in the image, yet its broken messages are still
    // refused, so being present does not excuse a bad body. The short row loses its last two
    // pixels and keeps six.
    const Row rows[] = {
        { "(team_graphic_x (0 0 " + body + "))", "" },
        { "(team_graphic_l (-1 0 " + body + "))", "" },
        { "(team_graphic_l (0 -1 " + body + "))", "" },
        { "(team_graphic_l (32 0 " + body + "))", "Unsupported xpm tile index [32,0]" },
        { "(team_graphic_l (0 8 " + body + "))", "Unsupported xpm tile index [0,8]" },
        { "(team_graphic (0 0 " + body + "))", "" },
        { "(ok team_graphic 0 0)", "" },
        { "(team_graphic_l (0 0 \"16 8 2 1\"" + body.substr(9) + "))", "" },
        { "(team_graphic_l (0 0 \"8 8 2 2\"" + body.substr(9) + "))", "" },
        { "(team_graphic_l (0 0 \"8 8 0 1\"" + body.substr(9) + "))", "" },
        { "(team_graphic_l (0 0 \"8 8 3 1\"" + body.substr(9) + "))", "" }, // a row read as colour
        { "(team_graphic_l (0 0 " + body.substr(0, body.size() - 3) + "\"))", "" }, // short row
        { "(team_graphic_l (0 0 \"8 8 1 1\" \"\" " + body.substr(35) + "))", "" },
        { "", "" },
    };
    ProcessReportCapture capture;
    for (const Row & row : rows) {
        SCOPED_TRACE(row.text);
        TeamGraphic g;
        ASSERT_TRUE(g.createXpmTiles(k_two_tiles));
        EXPECT_FALSE(g.parse(row.text));
        // Only a tile out of the grid is worth a report; the rest is refused silently.
        EXPECT_EQ(capture.take(), *row.report ? Reports({ imageError(row.report) }) : Reports());
        // Counts and width are those of k_two_tiles, loaded anew for each message.
        EXPECT_EQ(g.colors().size(), 3u);
        EXPECT_EQ(g.tiles().size(), 2u);
        EXPECT_EQ(g.width(), 16);
    }

    // Cut short at every byte, the message is refused without touching the image.
    const std::string full
        = "(team_graphic_l (2 1 \"8 8 2 1\" \"% c green\"" + body.substr(21) + "))";
    // Tile (2, 1) and the green colour are both new to the image, so a message applied halfway
    // would raise one of the counts. The longest prefix tried ends just before the closing quote
    // of the last row.
    for (std::size_t len = 0; len + 2 < full.size(); ++len) {
        TeamGraphic g;
        ASSERT_TRUE(g.createXpmTiles(k_two_tiles));
        // The view ends inside the longer string, so a parser that ignored its length would run on
        // into the rest of the message.
        EXPECT_FALSE(g.parse(std::string_view(full.data(), len))) << len;
        EXPECT_EQ(g.colors().size(), 3u);
        EXPECT_EQ(g.tiles().size(), 2u);
    }
}

TEST(TeamGraphicTest, ValidityNeedsAFullGrid)
{
    TeamGraphic g;
    // An empty graphic has no missing tile but is not valid either.
    EXPECT_FALSE(g.isValid());
    const std::string tile = std::string(" ") + k_left_tile_text + "))";
    ASSERT_TRUE(g.parse("(team_graphic_l (0 0" + tile));
    EXPECT_TRUE(g.isValid());
    ASSERT_TRUE(g.parse("(team_graphic_l (1 0" + tile));
    // Row 1 makes the grid 2 x 2, so the image that was complete with two tiles now lacks (1, 1).
    ASSERT_TRUE(g.parse("(team_graphic_l (0 1" + tile));
    EXPECT_EQ(g.width(), 16);
    EXPECT_EQ(g.height(), 16);
    EXPECT_FALSE(g.isValid()); // three of four tiles
    ASSERT_TRUE(g.parse("(team_graphic_l (1 1" + tile));
    EXPECT_TRUE(g.isValid());
    // Clearing drops the size and the colours along with the tiles.
    g.clear();
    EXPECT_FALSE(g.isValid());
    EXPECT_EQ(g.width(), 0);
    EXPECT_TRUE(g.colors().empty());
}

} // namespace
} // namespace vorsk
