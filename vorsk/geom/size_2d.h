// The extents of an axis-aligned rectangle.
#ifndef VORSK_GEOM_SIZE_2D_H
#define VORSK_GEOM_SIZE_2D_H

#include <cmath>
#include <ostream>

namespace vorsk {

/*!
  length runs along x and width along y. Both are stored as absolute values,
  so a rectangle built from a negative extent still has a positive area.
*/
class Size2D {
private:
    double M_length;
    double M_width;

public:
    Size2D()
        : M_length(0.0)
        , M_width(0.0)
    {
    }

    Size2D(const double length, const double width)
        : M_length(std::fabs(length))
        , M_width(std::fabs(width))
    {
    }

    Size2D & assign(const double length, const double width)
    {
        M_length = std::fabs(length);
        M_width = std::fabs(width);
        return *this;
    }

    Size2D & setLength(const double length)
    {
        M_length = std::fabs(length);
        return *this;
    }

    Size2D & setWidth(const double width)
    {
        M_width = std::fabs(width);
        return *this;
    }

    double length() const { return M_length; }
    double width() const { return M_width; }
    double diagonal() const { return std::sqrt(M_length * M_length + M_width * M_width); }

    std::ostream & print(std::ostream & os) const
    {
        return os << "size(" << M_length << ", " << M_width << ')';
    }
};

} // namespace vorsk

#endif
