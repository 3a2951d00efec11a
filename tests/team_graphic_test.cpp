#include <vorsk/common/team_graphic.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vorsk {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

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

const char * const k_left_tile_text = "\"8 8 2 1\" \". c None\" \"# c #FF0000\" \"#.......\" "
                                      "\".#......\" \"..#.....\" \"...#....\" \"....#...\" "
                                      "\".....#..\" \"......#.\" \".......#\"";
const char * const k_right_tile_text = "\"8 8 2 1\" \". c None\" \"+ c blue\" \"+.......\" "
                                       "\".+......\" \"..+.....\" \"...+....\" \"....+...\" "
                                       "\".....+..\" \"......+.\" \".......+\"";

std::string tile_text(const TeamGraphic & g, int col, int row)
{
    std::ostringstream os;
    g.tiles().at(TeamGraphic::Index(col, row))->print(os);
    return os.str();
}

// An XPM file as image editors write it: declarations, comments and commas around the strings.
std::string as_xpm_file(const std::vector<std::string> & lines)
{
    std::string text = "/* XPM */\n/* a test image */\nstatic char * image_xpm[] = {\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += "\"" + lines[i] + "\"" + (i + 1 < lines.size() ? ",\n" : "};\n");
        if (i == 0) {
            text += "/* colors */\n";
        }
    }
    return text;
}

class TempFile {
    std::string M_path;

public:
    explicit TempFile(const std::string & content)
    {
        static int s_count = 0;
        M_path = testing::TempDir() + "team_graphic_test_" + std::to_string(++s_count) + ".xpm";
        std::ofstream(M_path, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(M_path.c_str()); }
    const std::string & path() const { return M_path; }
};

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
        lines.push_back(std::string(1, static_cast<char>(' ' + 1 + i % 90)) + " c #"
            + std::to_string(100000 + i));
    }
    for (int r = 0; r < h; ++r) {
        lines.push_back(std::string(static_cast<std::size_t>(w > 0 ? w : 0), '!'));
    }
    return lines;
}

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
    EXPECT_EQ(g.tiles().begin()->first, TeamGraphic::Index(0, 0));
    EXPECT_EQ(g.tiles().rbegin()->first, TeamGraphic::Index(1, 0));
    EXPECT_EQ(tile_text(g, 0, 0), k_left_tile_text);
    EXPECT_EQ(tile_text(g, 1, 0), k_right_tile_text);

    // Tiles share the image's colour lines instead of copying them.
    EXPECT_EQ(g.tiles().at({ 0, 0 })->colors()[0].get(), g.colors()[0].get());
    EXPECT_EQ(g.tiles().at({ 1, 0 })->colors()[1].get(), g.colors()[2].get());
    EXPECT_TRUE(g.isValid());

    std::ostringstream os;
    g.print(os);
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
        lines.push_back(r < 8 ? std::string(16, 'o') : std::string(8, 'x') + std::string(8, 'o'));
    }
    TeamGraphic g;
    const std::vector<const char *> p = pointers(lines);
    ASSERT_TRUE(g.createXpmTiles(p.data(), p.size()));
    std::vector<TeamGraphic::Index> keys;
    for (const auto & entry : g.tiles()) {
        keys.push_back(entry.first);
    }
    EXPECT_EQ(keys, (std::vector<TeamGraphic::Index> { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } }));
    EXPECT_EQ(g.tiles().at({ 0, 1 })->colors().size(), 1u);
    EXPECT_EQ(*g.tiles().at({ 0, 1 })->colors()[0], "x c black");
    EXPECT_EQ(*g.tiles().at({ 1, 1 })->colors()[0], "o c white");
    EXPECT_EQ(g.tiles().at({ 0, 1 })->pixelLines().front(), "xxxxxxxx");
}

TEST(TeamGraphicTest, LargestImageGivesAllTiles)
{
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
    const char * const unsupported = "Unsupported xpm data. \n";
    const char * const illegal = "Illegal xpm header line [";
    struct Row {
        std::vector<std::string> lines;
        const char * report;
    };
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
    for (const Row & row : rows) {
        SCOPED_TRACE(row.lines[0]);
        TeamGraphic g;
        ASSERT_TRUE(g.createXpmTiles(k_two_tiles));
        const std::vector<const char *> p = pointers(row.lines);
        CaptureStderr();
        EXPECT_FALSE(g.createXpmTiles(p.data(), p.size()));
        const std::string err = GetCapturedStderr();
        EXPECT_EQ(err.rfind(row.report, 0), 0u) << err;
        EXPECT_EQ(g.tiles().size(), 2u);
        EXPECT_EQ(g.width(), 16);
    }
}

TEST(TeamGraphicTest, UnsupportedArrayReportIsExact)
{
    const char * const image[] = { "12 8 3 2", "a c red", "b c blue", "c c green" };
    TeamGraphic g;
    CaptureStderr();
    EXPECT_FALSE(g.createXpmTiles(image));
    EXPECT_EQ(GetCapturedStderr(),
        "Unsupported xpm data. \n"
        "  width=12 height=8 nr_colors=3 cpp=2\n"
        "  Width must be 8 x N and less then equal 256\n"
        "  Height must be 8 x N and less then equel 64\n"
        "  The number of color must be less than equal 256\n"
        "  And, characters per pixel must be 1.\n");
}

TEST(TeamGraphicTest, ArraysWithMissingOrMisshapenStringsAreRefused)
{
    std::vector<std::string> short_row = lines_of(k_two_tiles, std::size(k_two_tiles));
    short_row[6].pop_back();
    std::vector<std::string> long_row = lines_of(k_two_tiles, std::size(k_two_tiles));
    long_row[11] += ".";
    const std::vector<std::string> no_rows = lines_of(k_two_tiles, 4);
    const std::vector<std::string> few_colors = lines_of(k_two_tiles, 3);
    struct Row {
        const char * name;
        std::vector<std::string> lines;
        const char * report;
    };
    const Row rows[] = {
        { "short row", short_row, "Illegal xpm data format.\n" },
        { "long row", long_row, "Illegal xpm data format.\n" },
        { "no rows", no_rows, "Illegal xpm data format.\n" },
        { "few colours", few_colors, "Illegal xpm data. The number of color is not valid.\n" },
    };
    for (const Row & row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<const char *> p = pointers(row.lines);
        TeamGraphic g;
        CaptureStderr();
        EXPECT_FALSE(g.createXpmTiles(p.data(), p.size()));
        EXPECT_EQ(GetCapturedStderr(), row.report);
        EXPECT_TRUE(g.tiles().empty());
    }

    // A null entry counts as missing, also inside the stated size.
    const char * const with_null[] = { "8 8 1 1", nullptr };
    TeamGraphic g;
    CaptureStderr();
    EXPECT_FALSE(g.createXpmTiles(with_null));
    EXPECT_EQ(GetCapturedStderr(), "Illegal xpm data. The number of color is not valid.\n");
    EXPECT_FALSE(g.createXpmTiles(nullptr, 3));
}

TEST(TeamGraphicTest, FileReportsNameTheFailingStep)
{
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
        const char * report; // after "team_graphic <line>"
    };
    const Row rows[] = {
        { "short row", as_xpm_file(short_row), ": (read_xpm_body) Illegal xpm line [#......]\n" },
        { "missing rows", as_xpm_file(lines_of(k_two_tiles, 6)),
            ": (read_xpm_body) Illegal xpm line []\n" },
        { "empty colour", as_xpm_file(empty_color), ": (read_xpm_colors) Illegal xpm color []\n" },
        { "no strings", "/* nothing quoted */\n",
            ": (read_xpm_header) could not read xpm line. []\n" },
        { "bad header", as_xpm_file(bad_header),
            ": (read_xpm_header) Illegal xpm header [16 8 x 1]\n" },
        { "two cpp", as_xpm_file(two_cpp),
            ": (read_xpm_header) Unsupported xpm data. [16 8 3 2]\n"
            " width=16 height=8 nr_colors=3 cpp=2\n"
            "  Width must be 8 x N and less then equal 256\n"
            "  Height must be 8 x N and less then equel 64\n"
            "  The number of color must be less than equal 256\n"
            "  And, cpp(characters per pixel) must be 1.\n" },
    };
    for (const Row & row : rows) {
        SCOPED_TRACE(row.name);
        const TempFile file(row.content);
        TeamGraphic g;
        CaptureStderr();
        EXPECT_FALSE(g.readXpmFile(file.path()));
        const std::string err = GetCapturedStderr();
        ASSERT_EQ(err.rfind("team_graphic ", 0), 0u) << err;
        const std::size_t colon = err.find(':');
        ASSERT_NE(colon, std::string::npos);
        const std::string line_number = err.substr(13, colon - 13);
        EXPECT_FALSE(line_number.empty());
        EXPECT_EQ(line_number.find_first_not_of("0123456789"), std::string::npos) << err;
        EXPECT_EQ(err.substr(colon), row.report + ("Illegal xpm file [" + file.path() + "]\n"));
        EXPECT_TRUE(g.tiles().empty());
    }
}

TEST(TeamGraphicTest, MissingFileIsReported)
{
    TeamGraphic g;
    CaptureStderr();
    EXPECT_FALSE(g.readXpmFile("/nonexistent/logo.xpm"));
    EXPECT_EQ(GetCapturedStderr(), "Could not open the xpm file [/nonexistent/logo.xpm]\n");
}

TEST(TeamGraphicTest, TruncatedOrGarbledFilesNeverBreakTheReader)
{
    const std::string full = as_xpm_file(lines_of(k_two_tiles, std::size(k_two_tiles)));
    const std::size_t last_quote = full.rfind('"');
    for (std::size_t len = 0; len < full.size(); ++len) {
        const TempFile file(full.substr(0, len));
        TeamGraphic g;
        CaptureStderr();
        const bool ok = g.readXpmFile(file.path());
        GetCapturedStderr();
        EXPECT_EQ(ok, len > last_quote) << len;
    }

    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 50; ++round) {
        std::string content = full;
        for (int k = 0; k < 6; ++k) {
            content[rng() % content.size()] = static_cast<char>(byte(rng));
        }
        if (round % 5 == 0) {
            content = std::string(3000, '"') + content; // many empty strings
        }
        const TempFile file(content);
        TeamGraphic g;
        CaptureStderr();
        if (g.readXpmFile(file.path())) {
            EXPECT_TRUE(g.isValid());
        }
        GetCapturedStderr();
    }

    // An unterminated string of any length is refused without holding the whole file.
    const TempFile huge("\"16 8 3 1\" \"" + std::string(100000, 'a'));
    TeamGraphic g;
    CaptureStderr();
    EXPECT_FALSE(g.readXpmFile(huge.path()));
    EXPECT_NE(GetCapturedStderr().find("(read_xpm_colors)"), std::string::npos);
}

TEST(TeamGraphicTest, ParseAddsAServerTileMessage)
{
    TeamGraphic source;
    ASSERT_TRUE(source.createXpmTiles(k_two_tiles));

    TeamGraphic g;
    const std::string right = std::string("(team_graphic_l (1 0 ") + k_right_tile_text + "))";
    ASSERT_TRUE(g.parse(right));
    EXPECT_EQ(g.width(), 16);
    EXPECT_EQ(g.height(), 8);
    EXPECT_EQ(tile_text(g, 1, 0), k_right_tile_text);
    EXPECT_FALSE(g.isValid()); // tile (0, 0) is missing
    ASSERT_EQ(g.colors().size(), 2u);

    // Colours already known are shared; new ones join the image.
    const std::string left = std::string("(team_graphic_r ( 0 0 ") + k_left_tile_text + "))";
    ASSERT_TRUE(g.parse(left));
    ASSERT_EQ(g.colors().size(), 3u);
    EXPECT_EQ(g.tiles().at({ 0, 0 })->colors()[0].get(), g.tiles().at({ 1, 0 })->colors()[0].get());
    EXPECT_TRUE(g.isValid());

    // A tile already present stays.
    const std::string again = std::string("(team_graphic_l (1 0 ") + k_left_tile_text + "))";
    EXPECT_TRUE(g.parse(again));
    EXPECT_EQ(tile_text(g, 1, 0), k_right_tile_text);

    // The grid grows to the far corner.
    std::ostringstream corner;
    corner << "(team_graphic_l (31 7 " << k_left_tile_text << "))";
    ASSERT_TRUE(g.parse(corner.str()));
    EXPECT_EQ(g.width(), 256);
    EXPECT_EQ(g.height(), 64);
}

TEST(TeamGraphicTest, ParseRefusesBrokenTileMessagesAndKeepsTheImage)
{
    const std::string body = k_left_tile_text;
    struct Row {
        std::string text;
        const char * report;
    };
    const Row rows[] = {
        { "(team_graphic_x (0 0 " + body + "))", "" },
        { "(team_graphic_l (-1 0 " + body + "))", "" },
        { "(team_graphic_l (0 -1 " + body + "))", "" },
        { "(team_graphic_l (32 0 " + body + "))", "Unsupported xpm tile index [32,0]\n" },
        { "(team_graphic_l (0 8 " + body + "))", "Unsupported xpm tile index [0,8]\n" },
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
    for (const Row & row : rows) {
        SCOPED_TRACE(row.text);
        TeamGraphic g;
        ASSERT_TRUE(g.createXpmTiles(k_two_tiles));
        CaptureStderr();
        EXPECT_FALSE(g.parse(row.text));
        EXPECT_EQ(GetCapturedStderr(), row.report);
        EXPECT_EQ(g.colors().size(), 3u);
        EXPECT_EQ(g.tiles().size(), 2u);
        EXPECT_EQ(g.width(), 16);
    }

    // Cut short at every byte, the message is refused without touching the image.
    const std::string full
        = "(team_graphic_l (2 1 \"8 8 2 1\" \"% c green\"" + body.substr(21) + "))";
    for (std::size_t len = 0; len + 2 < full.size(); ++len) {
        TeamGraphic g;
        ASSERT_TRUE(g.createXpmTiles(k_two_tiles));
        EXPECT_FALSE(g.parse(std::string_view(full.data(), len))) << len;
        EXPECT_EQ(g.colors().size(), 3u);
        EXPECT_EQ(g.tiles().size(), 2u);
    }
}

TEST(TeamGraphicTest, ValidityNeedsAFullGrid)
{
    TeamGraphic g;
    EXPECT_FALSE(g.isValid());
    const std::string tile = std::string(" ") + k_left_tile_text + "))";
    ASSERT_TRUE(g.parse("(team_graphic_l (0 0" + tile));
    EXPECT_TRUE(g.isValid());
    ASSERT_TRUE(g.parse("(team_graphic_l (1 0" + tile));
    ASSERT_TRUE(g.parse("(team_graphic_l (0 1" + tile));
    EXPECT_EQ(g.width(), 16);
    EXPECT_EQ(g.height(), 16);
    EXPECT_FALSE(g.isValid()); // three of four tiles
    ASSERT_TRUE(g.parse("(team_graphic_l (1 1" + tile));
    EXPECT_TRUE(g.isValid());
    g.clear();
    EXPECT_FALSE(g.isValid());
    EXPECT_EQ(g.width(), 0);
    EXPECT_TRUE(g.colors().empty());
}

} // namespace
} // namespace vorsk
