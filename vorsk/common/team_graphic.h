// A team logo in XPM notation, cut into the 8 x 8 tiles the server accepts.
#ifndef VORSK_COMMON_TEAM_GRAPHIC_H
#define VORSK_COMMON_TEAM_GRAPHIC_H

#include <cstddef>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorsk {

/*!
  An XPM image (one character per pixel) read from a file or from an array compiled into
  the program, checked against the server's size limits and cut into tiles. Each tile lists
  only the colours it uses, so each tile message stays as short as possible.
  Input is copied; nothing given is viewed after the call. A failed read or build reports
  to processReporter() (unless said otherwise) and leaves the image as it was. Tiles are
  shared: a tile stays alive while a Ptr to it is held, and in the image until clear() or
  the next successful build.
*/
class TeamGraphic {
public:
    static constexpr int MAX_WIDTH = 256;
    static constexpr int MAX_HEIGHT = 64;
    static constexpr int TILE_SIZE = 8;
    static constexpr int MAX_COLOR = 256;

    //! A colour line (pixel character, key, value), shared by the image and its tiles.
    using ColorPtr = std::shared_ptr<std::string>;

    //! One tile of the image.
    class XpmTile {
    private:
        const int M_width;
        const int M_height;
        const int M_cpp;
        std::vector<ColorPtr> M_colors;
        std::vector<std::string> M_pixel_lines;

    public:
        XpmTile(int width, int height, int cpp);

        int width() const { return M_width; }
        int height() const { return M_height; }
        int cpp() const { return M_cpp; }
        const std::vector<ColorPtr> & colors() const { return M_colors; }
        const std::vector<std::string> & pixelLines() const { return M_pixel_lines; }

        void addColor(ColorPtr color) { M_colors.push_back(std::move(color)); }
        void addPixelLine(std::string line) { M_pixel_lines.push_back(std::move(line)); }

        //! The tile's text form, as a team-graphic command carries it (no line break).
        std::ostream & print(std::ostream & os) const;
    };

    using Ptr = std::shared_ptr<XpmTile>;
    //! Tile position: (column index, row index).
    using Index = std::pair<int, int>;
    //! Tiles ordered by column index first, then row index.
    using Map = std::map<Index, Ptr>;

private:
    int M_width;
    int M_height;
    int M_cpp;
    std::vector<ColorPtr> M_colors;
    Map M_tiles;

public:
    TeamGraphic();

    void clear();

    int width() const { return M_width; }
    int height() const { return M_height; }
    const std::vector<ColorPtr> & colors() const { return M_colors; }
    const Map & tiles() const { return M_tiles; }

    //! Reads an XPM file (text outside double quotes is ignored) and builds the tiles anew.
    bool readXpmFile(const std::string & path);

    /*!
      Builds the tiles from an XPM image given as `size` strings: header, colour lines, pixel
      rows. A null entry or one beyond `size` counts as missing. A null or empty image is
      false without a report.
    */
    bool createXpmTiles(const char * const * xpm_data, std::size_t size);

    //! Builds the tiles from an XPM image compiled into the program as an array of strings.
    template <typename CharPtr, std::size_t N> bool createXpmTiles(CharPtr const (&xpm_data)[N])
    {
        static_assert(std::is_convertible<CharPtr, const char *>::value,
            "an XPM image is an array of strings");
        return createXpmTiles(static_cast<const char * const *>(xpm_data), N);
    }

    /*!
      Adds one tile given as the server's team-graphic message for one side. A malformed
      message is false, reported only for a tile index out of range; a tile already at that
      index stays (true, the new one is dropped).
    */
    bool parse(std::string_view text);

    //! Whether the image has colours and a complete grid of tiles.
    bool isValid() const;

    //! One line per tile: "(" column " " row " " tile text ")".
    std::ostream & print(std::ostream & os) const;

private:
    void buildTiles(const std::vector<std::string> & rows);
    ColorPtr findOrAddColor(const std::string & color);
};

} // namespace vorsk

#endif
