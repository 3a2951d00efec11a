/*
 * Holds a team's picture as a grid of small XPM tiles and fills it in one of two ways. readXpmFile
 * reduces a file to its quoted strings and hands them to createXpmTiles, which replaces the whole
 * image and lets buildTiles cut it up; parse instead adds a single tile from a message to whatever
 * is already there. Both ways share the colour strings between the image and its tiles. Since
 * parsed tiles come one at a time, isValid tells whether the grid is complete, and print writes
 * the tiles out as text.
 */
#include <vorsk/common/team_graphic.h>

#include <vorsk/message_cursor.h>
#include <vorsk/reporter.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace vorsk {

namespace {

//! Longest quoted string accepted from outside; far above any real colour line or row.
constexpr std::size_t MAX_XPM_STRING = 8191;

//! Width, height, colours and characters per pixel of an XPM header.
struct XpmHeader {
    int width_ = 0;
    int height_ = 0;
    int colors_ = 0;
    int cpp_ = 0;

    //! Reads four integers; text after them is left to the caller.
    bool scan(MessageCursor & in)
    {
        // Reading stops at the first integer that fails, and the fields after it keep their
        // earlier values, so the sizes are meaningful only when this returns true. The caller's
        // cursor moves on, which parse needs to find the closing quote next.
        return in.integer(&width_) && in.integer(&height_) && in.integer(&colors_)
            && in.integer(&cpp_);
    }

    bool scan(std::string_view text)
    {
        // The cursor is local, so anything behind the four integers, such as the hot spot XPM
        // allows there, is ignored.
        MessageCursor in(text);
        return scan(in);
    }

    //! Sizes the server can show: whole tiles within the limits, one character per pixel.
    bool sizesSupported() const
    {
        // Only upper limits and whole tiles are tested: 0 and -8 also leave no remainder by 8.
        // Positive sizes are therefore a separate test in createXpmTiles.
        return width_ % TeamGraphic::TILE_SIZE == 0 && width_ <= TeamGraphic::MAX_WIDTH
            && height_ % TeamGraphic::TILE_SIZE == 0 && height_ <= TeamGraphic::MAX_HEIGHT
            && cpp_ == 1;
    }

    void printSizes(std::ostream & os) const
    {
        os << " width=" << width_ << " height=" << height_ << " nr_colors=" << colors_
           << " cpp=" << cpp_;
    }

    static void printLimits(std::ostream & os)
    {
        os << "\n  Width must be " << TeamGraphic::TILE_SIZE << " x N and less then equal "
           << TeamGraphic::MAX_WIDTH << "\n  Height must be " << TeamGraphic::TILE_SIZE
           << " x N and less then equel " << TeamGraphic::MAX_HEIGHT
           << "\n  The number of color must be less than equal " << TeamGraphic::MAX_COLOR;
    }
};

/*!
  Reads the next double-quoted string of an XPM file into `buf`. Everything before the
  opening quote (declarations, commas, braces, comments) is skipped. Fails at the end of the
  stream, and on a string longer than any XPM line could be.
*/
bool read_xpm_string(std::istream & is, std::string & buf)
{
    buf.clear();
    char c;
    while (is.get(c)) {
        if (c == '"') {
            break;
        }
    }
    // The loop ends either on an opening quote or on a failed read, and the stream state tells the
    // two apart.
    if (!is) {
        return false;
    }
    while (is.get(c)) {
        if (c == '"') {
            return true;
        }
        // Tested before the append, so a string of exactly MAX_XPM_STRING characters still passes
        // when its closing quote follows.
        if (buf.size() >= MAX_XPM_STRING) {
            return false;
        }
        buf.push_back(c);
    }
    return false;
}

//! Reports of the file reader start with the unit name and the reporting line.
ReportLine report(const int line)
{
    ReportLine report = processReport("team_graphic", Severity::ERROR);
    report << "team_graphic " << line;
    return report;
}

//! Reads header, colours and rows of an XPM file into `lines`; reports the first failure.
bool read_xpm_lines(std::istream & is, std::vector<std::string> & lines)
{
    std::string buf;
    if (!read_xpm_string(is, buf)) {
        report(__LINE__) << ": (read_xpm_header) could not read xpm line. [" << buf << "]";
        return false;
    }
    XpmHeader header;
    if (!header.scan(buf)) {
        report(__LINE__) << ": (read_xpm_header) Illegal xpm header [" << buf << "]";
        return false;
    }
    if (!header.sizesSupported() || header.colors_ < 1) {
        ReportLine line = report(__LINE__);
        line << ": (read_xpm_header) Unsupported xpm data. [" << buf << "]\n";
        header.printSizes(line.stream());
        XpmHeader::printLimits(line.stream());
        line << "\n  And, cpp(characters per pixel) must be 1.";
        return false;
    }
    // The order of the strings, header first, then colours, then rows, is what createXpmTiles
    // relies on to find each part by index. On a later failure the list stays partly filled, and
    // readXpmFile drops it.
    lines.push_back(buf);

    // The colour count is not bounded yet (the tile builder rejects too many colours), so the
    // loop is bounded by the file instead: the first missing string ends it.
    for (int i = 0; i < header.colors_; ++i) {
        if (!read_xpm_string(is, buf) || buf.empty()) {
            report(__LINE__) << ": (read_xpm_colors) Illegal xpm color [" << buf << "]";
            return false;
        }
        lines.push_back(buf);
    }
    for (int i = 0; i < header.height_; ++i) {
        if (!read_xpm_string(is, buf) || buf.size() != static_cast<std::size_t>(header.width_)) {
            report(__LINE__) << ": (read_xpm_body) Illegal xpm line [" << buf << "]";
            return false;
        }
        lines.push_back(buf);
    }
    return true;
}

} // namespace

TeamGraphic::XpmTile::XpmTile(const int width, const int height, const int cpp)
    : M_width(width)
    , M_height(height)
    , M_cpp(cpp)
{
    M_pixel_lines.reserve(TILE_SIZE);
}

std::ostream & TeamGraphic::XpmTile::print(std::ostream & os) const
{
    // The colour count is that of this tile's own list, not of the whole image, so the header
    // agrees with the colour strings printed after it.
    os << '"' << M_width << ' ' << M_height << ' ' << M_colors.size() << ' ' << M_cpp << '"';
    for (const ColorPtr & color : M_colors) {
        os << " \"" << *color << '"';
    }
    for (const std::string & line : M_pixel_lines) {
        os << " \"" << line << '"';
    }
    return os;
}

TeamGraphic::TeamGraphic()
    : M_width(0)
    , M_height(0)
    , M_cpp(1)
{
}

void TeamGraphic::clear()
{
    M_width = 0;
    M_height = 0;
    M_cpp = 1;
    M_colors.clear();
    M_tiles.clear();
}

bool TeamGraphic::readXpmFile(const std::string & path)
{
    std::ifstream fin(path.c_str(), std::ios::binary);
    if (!fin.is_open()) {
        processReport("team_graphic", Severity::ERROR)
            << "Could not open the xpm file [" << path << "]";
        return false;
    }

    std::vector<std::string> lines;
    if (!read_xpm_lines(fin, lines)) {
        processReport("team_graphic", Severity::ERROR) << "Illegal xpm file [" << path << "]";
        return false;
    }

    // These pointers borrow the text held by `lines`, which must stay alive and unchanged until
    // createXpmTiles returns. That method copies the strings, so nothing points here afterwards.
    std::vector<const char *> data;
    data.reserve(lines.size());
    for (const std::string & line : lines) {
        data.push_back(line.c_str());
    }
    return createXpmTiles(data.data(), data.size());
}

// Expects one header, then the colours, then the rows: a 16 x 8 image with 2 colours needs 1 + 2 +
// 8 = 11 entries, and further ones are ignored. All checks come before clear(), so refused data
// leaves the former image as it was.
bool TeamGraphic::createXpmTiles(const char * const * xpm_data, const std::size_t size)
{
    if (!xpm_data || size == 0 || !xpm_data[0]) {
        return false;
    }

    XpmHeader header;
    if (!header.scan(xpm_data[0]) || header.width_ <= 0 || header.height_ <= 0
        || header.colors_ <= 0 || header.cpp_ <= 0) {
        processReport("team_graphic", Severity::ERROR)
            << "Illegal xpm header line [" << xpm_data[0] << "]";
        return false;
    }
    if (!header.sizesSupported() || header.colors_ > MAX_COLOR) {
        ReportLine line = processReport("team_graphic", Severity::ERROR);
        line << "Unsupported xpm data. \n ";
        header.printSizes(line.stream());
        XpmHeader::printLimits(line.stream());
        line << "\n  And, characters per pixel must be 1.";
        return false;
    }

    const std::size_t n_colors = static_cast<std::size_t>(header.colors_);
    const std::size_t n_rows = static_cast<std::size_t>(header.height_);
    const std::size_t width = static_cast<std::size_t>(header.width_);
    for (std::size_t i = 1; i <= n_colors; ++i) {
        if (i >= size || !xpm_data[i]) {
            processReport("team_graphic", Severity::ERROR)
                << "Illegal xpm data. The number of color is not valid.";
            return false;
        }
    }
    for (std::size_t i = 1 + n_colors; i <= n_colors + n_rows; ++i) {
        // The bound is tested before the entry is read. A row from a file that contains a zero
        // byte also fails here, because strlen stops at that byte and falls short of the width.
        if (i >= size || !xpm_data[i] || std::strlen(xpm_data[i]) != width) {
            processReport("team_graphic", Severity::ERROR) << "Illegal xpm data format.";
            return false;
        }
    }

    // The old tiles must go before buildTiles runs, since its emplace would keep a tile already
    // stored at the same index.
    clear();
    M_width = header.width_;
    M_height = header.height_;
    M_cpp = 1;
    M_colors.reserve(n_colors);
    for (std::size_t i = 1; i <= n_colors; ++i) {
        M_colors.push_back(std::make_shared<std::string>(xpm_data[i]));
    }
    buildTiles(std::vector<std::string>(xpm_data + 1 + n_colors, xpm_data + 1 + n_colors + n_rows));
    return true;
}

void TeamGraphic::buildTiles(const std::vector<std::string> & rows)
{
    const int tile_rows = M_height / TILE_SIZE;
    const int tile_cols = M_width / TILE_SIZE;
    for (int r = 0; r < tile_rows; ++r) {
        for (int c = 0; c < tile_cols; ++c) {
            Ptr tile = std::make_shared<XpmTile>(TILE_SIZE, TILE_SIZE, 1);
            for (int i = 0; i < TILE_SIZE; ++i) {
                // Tile (c, r) takes eight characters from each of eight rows. For c = 1 and r = 2
                // these are characters 8 to 15 of rows 16 to 23. createXpmTiles has checked every
                // row's length, so substr cannot start past the end.
                tile->addPixelLine(rows[r * TILE_SIZE + i].substr(c * TILE_SIZE, TILE_SIZE));
            }
            M_tiles.emplace(Index(c, r), std::move(tile));
        }
    }

    // A tile lists a colour only when one of its pixels uses it, in the image's colour order.
    for (const ColorPtr & color : M_colors) {
        if (color->empty()) {
            continue;
        }
        // With one character per pixel, the first character of a colour string is the code that
        // stands for it in the rows.
        const char pixel = (*color)[0];
        for (const Map::value_type & entry : M_tiles) {
            for (const std::string & line : entry.second->pixelLines()) {
                if (line.find(pixel) != std::string::npos) {
                    entry.second->addColor(color);
                    // Leaves only the search through this tile's rows, so one colour entry is
                    // added to a tile at most once however many rows use it.
                    break;
                }
            }
        }
    }
}

// Compares the whole colour string, not just its pixel character. Tiles parsed from separate
// messages thus share one string when their definitions are identical, and the image's list does
// not grow with repeats.
TeamGraphic::ColorPtr TeamGraphic::findOrAddColor(const std::string & color)
{
    for (const ColorPtr & c : M_colors) {
        if (*c == color) {
            return c;
        }
    }
    M_colors.push_back(std::make_shared<std::string>(color));
    return M_colors.back();
}

bool TeamGraphic::parse(const std::string_view text)
{
    MessageCursor in(text);

    char side = '\0';
    int column = -1;
    int row = -1;
    if (!in.literal("(team_graphic_") || !in.character(&side)) {
        return false;
    }
    in.skipSpace();
    if (!in.literal("(") || !in.integer(&column) || !in.integer(&row)) {
        return false;
    }
    // The side is checked but not stored, so messages for both sides would land in the same image;
    // keeping one object per side is up to the caller.
    if ((side != 'l' && side != 'r') || column < 0 || row < 0) {
        return false;
    }
    // The largest index allowed is that of the last tile that still ends within the limit. If the
    // maximum width were 64, columns 0 to 7 would pass, as column 7 ends at pixel 64.
    if (column > (MAX_WIDTH - TILE_SIZE) / TILE_SIZE
        || row > (MAX_HEIGHT - TILE_SIZE) / TILE_SIZE) {
        processReport("team_graphic", Severity::ERROR)
            << "Unsupported xpm tile index [" << column << "," << row << "]";
        return false;
    }

    // Header " \"8 8 colours 1\" ": only whole tiles of one character per pixel.
    XpmHeader header;
    in.skipSpace();
    if (!in.literal("\"") || !header.scan(in)) {
        return false;
    }
    in.skipSpace();
    if (!in.literal("\"") || header.width_ != TILE_SIZE || header.height_ != TILE_SIZE
        || header.colors_ < 1 || header.cpp_ != 1) {
        return false;
    }

    // Everything is read before the image changes, so a broken message leaves no trace.
    std::vector<std::string> colors;
    std::string_view quoted;
    for (int i = 0; i < header.colors_; ++i) {
        if (!in.quoted(&quoted, MAX_XPM_STRING) || quoted.empty()) {
            return false;
        }
        colors.emplace_back(quoted);
    }
    Ptr tile = std::make_shared<XpmTile>(TILE_SIZE, TILE_SIZE, 1);
    for (int i = 0; i < TILE_SIZE; ++i) {
        if (!in.quoted(&quoted, MAX_XPM_STRING)
            || quoted.size() != static_cast<std::size_t>(TILE_SIZE)) {
            return false;
        }
        tile->addPixelLine(std::string(quoted));
    }

    for (const std::string & color : colors) {
        tile->addColor(findOrAddColor(color));
    }
    M_tiles.emplace(Index(column, row), std::move(tile)); // a tile already there stays
    // Tiles may arrive in any order, so the size only grows to cover the farthest one: column 3
    // gives a width of at least 32. It says nothing about gaps, which isValid looks for.
    M_width = std::max(M_width, TILE_SIZE * column + TILE_SIZE);
    M_height = std::max(M_height, TILE_SIZE * row + TILE_SIZE);
    return true;
}

bool TeamGraphic::isValid() const
{
    if (M_colors.empty() || M_tiles.empty() || M_width <= 0 || M_height <= 0 || M_cpp != 1) {
        return false;
    }
    int max_col = 0;
    int max_row = 0;
    for (const Map::value_type & entry : M_tiles) {
        max_col = std::max(max_col, entry.first.first);
        max_row = std::max(max_row, entry.first.second);
    }
    // Indexes are unique and not negative, so the count matches the bounding grid only when no
    // tile is missing. Tiles (0,0), (1,0) and (0,1) span 2 x 2 = 4 places but number 3, which is
    // invalid until (1,1) arrives.
    return static_cast<std::size_t>(max_row + 1) * static_cast<std::size_t>(max_col + 1)
        == M_tiles.size();
}

std::ostream & TeamGraphic::print(std::ostream & os) const
{
    for (const Map::value_type & entry : M_tiles) {
        // Column comes before row, the same order in which parse reads them.
        os << '(' << entry.first.first << ' ' << entry.first.second << ' ';
        entry.second->print(os);
        os << ')' << '\n';
    }
    return os;
}

} // namespace vorsk
