// An axis-aligned rectangle.
#ifndef VORSK_GEOM_RECT_2D_H
#define VORSK_GEOM_RECT_2D_H

#include <vorsk/geom/crossing_points.h>
#include <vorsk/geom/line_2d.h>
#include <vorsk/geom/ray_2d.h>
#include <vorsk/geom/region_2d.h>
#include <vorsk/geom/segment_2d.h>
#include <vorsk/geom/size_2d.h>
#include <vorsk/geom/vector_2d.h>

#include <algorithm>

namespace vorsk {

/*!
  Stored as the corner with the smallest x and y ("top left" in the field's
  frame, where y grows downwards on screen) and a size of non-negative
  extents. Edges and corners belong to the rectangle.

  move... shifts the whole rectangle and keeps its size; set... moves one edge
  or corner and keeps the opposite one where it was.
*/
class Rect2D : public Region2D {
private:
    // The only stored position. Right, bottom, centre and the other corners are derived from it
    // and the size, so a move writes this field alone.
    Vector2D M_top_left;
    // Length is the extent along x, width the extent along y.
    Size2D M_size;

public:
    Rect2D() = default;

    Rect2D(const Vector2D & top_left, const Size2D & size)
        : M_top_left(top_left)
        , M_size(size)
    {
    }

    // The last two values are extents, not the right and bottom edges: (1, 2, 3, 4) spans x from 1
    // to 4 and y from 2 to 6.
    Rect2D(const double left, const double top, const double length, const double width)
        : M_top_left(left, top)
        , M_size(length, width)
    {
    }

    Rect2D(const Vector2D & top_left, const double length, const double width)
        : M_top_left(top_left)
        , M_size(length, width)
    {
    }

    //! From any two opposite corners.
    Rect2D(const Vector2D & corner, const Vector2D & opposite)
        : M_top_left(std::min(corner.x, opposite.x), std::min(corner.y, opposite.y))
        , M_size(corner.x - opposite.x, corner.y - opposite.y)
    {
    }

    static Rect2D from_center(const Vector2D & center, const double length, const double width)
    {
        // Built first so that the halves below come from the same stored extents the rectangle
        // will have. Centre (5, 5) with length 4 and width 2 puts the corner at (3, 4).
        const Size2D size(length, width);
        return Rect2D(
            Vector2D(center.x - size.length() * 0.5, center.y - size.width() * 0.5), size);
    }

    static Rect2D from_corners(const Vector2D & corner, const Vector2D & opposite)
    {
        // The order of the corners does not matter: (4, 1) with (0, 3) and (0, 3) with (4, 1) both
        // start at (0, 1).
        return Rect2D(corner, opposite);
    }

    Rect2D & assign(const Vector2D & top_left, const Size2D & size)
    {
        M_top_left = top_left;
        M_size = size;
        return *this;
    }

    Rect2D & assign(const double left, const double top, const double length, const double width)
    {
        M_top_left.assign(left, top);
        M_size.assign(length, width);
        return *this;
    }

    // ---- shifting, size kept

    Rect2D & moveTopLeft(const Vector2D & point)
    {
        M_top_left = point;
        return *this;
    }

    Rect2D & moveCenter(const Vector2D & point)
    {
        // The inverse of center(): half of each extent is taken off, so center() then gives point,
        // up to rounding.
        M_top_left.assign(point.x - M_size.length() * 0.5, point.y - M_size.width() * 0.5);
        return *this;
    }

    Rect2D & moveLeft(const double x) { return moveMinX(x); }
    Rect2D & moveRight(const double x) { return moveMaxX(x); }
    // Top is the edge with the smallest y, because y grows downwards; bottom is therefore the
    // largest.
    Rect2D & moveTop(const double y) { return moveMinY(y); }
    Rect2D & moveBottom(const double y) { return moveMaxY(y); }

    Rect2D & moveMinX(const double x)
    {
        M_top_left.x = x;
        return *this;
    }

    Rect2D & moveMaxX(const double x)
    {
        // The left edge is what is stored, so the length is subtracted: with length 4, x = 10
        // stores 6 and right() gives 10 again.
        M_top_left.x = x - M_size.length();
        return *this;
    }

    Rect2D & moveMinY(const double y)
    {
        M_top_left.y = y;
        return *this;
    }

    Rect2D & moveMaxY(const double y)
    {
        // With width 3, y = 10 stores a top of 7.
        M_top_left.y = y - M_size.width();
        return *this;
    }

    // ---- resizing, the opposite edge kept (an edge moved past it swaps the two)

    Rect2D & setTopLeft(const Vector2D & point) { return *this = Rect2D(point, bottomRight()); }
    // The two-corner constructor sorts the coordinates again, so point may lie on any side of the
    // kept corner. A corner at (0, 0) with point (-1, 5) gives x from -1 to 0 and y from 0 to 5.
    Rect2D & setBottomRight(const Vector2D & point) { return *this = Rect2D(M_top_left, point); }

    Rect2D & setLeft(const double x) { return setMinX(x); }
    Rect2D & setRight(const double x) { return setMaxX(x); }
    Rect2D & setTop(const double y) { return setMinY(y); }
    Rect2D & setBottom(const double y) { return setMaxY(y); }

    Rect2D & setMinX(const double x)
    {
        // The new rectangle is complete before the assignment changes any field, so maxX() still
        // reads the old right edge. For x from 0 to 4, setting the minimum to 6 gives 4 to 6.
        return *this = Rect2D(Vector2D(x, minY()), Vector2D(maxX(), maxY()));
    }

    Rect2D & setMaxX(const double x)
    {
        // Moving the right edge of 0 to 4 to -2 gives -2 to 0: the old left edge becomes the right
        // one.
        return *this = Rect2D(Vector2D(minX(), minY()), Vector2D(x, maxY()));
    }

    Rect2D & setMinY(const double y)
    {
        return *this = Rect2D(Vector2D(minX(), y), Vector2D(maxX(), maxY()));
    }

    Rect2D & setMaxY(const double y)
    {
        return *this = Rect2D(Vector2D(minX(), minY()), Vector2D(maxX(), y));
    }

    // The top left corner stays, so a new size moves the right and bottom edges, not the centre.
    // The same holds for setLength and setWidth.
    Rect2D & setSize(const Size2D & size)
    {
        M_size = size;
        return *this;
    }

    Rect2D & setSize(const double length, const double width)
    {
        M_size.assign(length, width);
        return *this;
    }

    Rect2D & setLength(const double length)
    {
        M_size.setLength(length);
        return *this;
    }

    Rect2D & setWidth(const double width)
    {
        M_size.setWidth(width);
        return *this;
    }

    // ---- reading

    //! A corner that is a point and a size that covers some area.
    bool isValid() const
    {
        // A rectangle without length or width is not valid, yet contains can still accept points
        // on it, as its comparisons are inclusive.
        return M_top_left.isValid() && M_size.length() > 0.0 && M_size.width() > 0.0;
    }

    double area() const override { return M_size.length() * M_size.width(); }

    bool contains(const Vector2D & point) const override
    {
        // Inclusive on all four sides, so two rectangles that share an edge both contain the
        // points on it.
        return left() <= point.x && point.x <= right() && top() <= point.y && point.y <= bottom();
    }

    //! As contains, with every edge pushed outwards by error_thr.
    bool contains(const Vector2D & point, const double error_thr) const
    {
        // With error_thr 0.5, a span from 0 to 4 accepts -0.5 to 4.5; a negative value pulls the
        // edges inwards.
        return left() - error_thr <= point.x && point.x <= right() + error_thr
            && top() - error_thr <= point.y && point.y <= bottom() + error_thr;
    }

    double left() const { return M_top_left.x; }
    double right() const { return M_top_left.x + M_size.length(); }
    double top() const { return M_top_left.y; }
    double bottom() const { return M_top_left.y + M_size.width(); }
    double minX() const { return left(); }
    double maxX() const { return right(); }
    double minY() const { return top(); }
    double maxY() const { return bottom(); }

    const Size2D & size() const { return M_size; }
    const Vector2D & topLeft() const { return M_top_left; }
    Vector2D topRight() const { return Vector2D(right(), top()); }
    Vector2D bottomLeft() const { return Vector2D(left(), bottom()); }
    Vector2D bottomRight() const { return Vector2D(right(), bottom()); }

    Vector2D center() const
    {
        return Vector2D(M_top_left.x + M_size.length() * 0.5, M_top_left.y + M_size.width() * 0.5);
    }

    // Vertical edges run from top to bottom and horizontal ones from left to right, so they do not
    // form one continuous loop.
    Segment2D leftEdge() const { return Segment2D(topLeft(), bottomLeft()); }
    Segment2D rightEdge() const { return Segment2D(topRight(), bottomRight()); }
    Segment2D topEdge() const { return Segment2D(topLeft(), topRight()); }
    Segment2D bottomEdge() const { return Segment2D(bottomLeft(), bottomRight()); }

    // ---- crossings with the boundary (0 to 2 points, a corner counted once)

    int intersection(const Line2D & line, Vector2D * sol1, Vector2D * sol2) const
    {
        // The points come in the order in which crossings visits the edges, not in order along the
        // line.
        return crossings(line).write(sol1, sol2);
    }

    int intersection(const Ray2D & ray, Vector2D * sol1, Vector2D * sol2) const
    {
        // A ray starting inside leaves one point: from (2, 1) towards positive x in a 4 by 2
        // rectangle at (0, 0), the line gives (4, 1) and (0, 1), and keepOn drops the latter.
        return crossings(ray.line()).keepOn(ray).write(sol1, sol2);
    }

    int intersection(const Segment2D & segment, Vector2D * sol1, Vector2D * sol2) const
    {
        // A segment strictly inside gives 0, since both crossings of its line lie beyond its ends.
        return crossings(segment.line()).keepOn(segment).write(sol1, sol2);
    }

    // ---- overlap and cover

    //! The common part; rectangles that do not meet give a size of zero (not isValid()).
    Rect2D intersected(const Rect2D & other) const
    {
        const double l = std::max(left(), other.left());
        const double t = std::max(top(), other.top());
        const double r = std::min(right(), other.right());
        const double b = std::min(bottom(), other.bottom());
        // This must come before the two-corner constructor, which would sort the crossed corners
        // and return the gap as a valid rectangle: spans 0 to 4 and 6 to 9 give l = 6 and r = 4.
        if (r < l || b < t) {
            return Rect2D(Vector2D(l, t), Size2D(0.0, 0.0));
        }
        // Rectangles that only touch get here with r == l or b == t, and the result has no area.
        return Rect2D(Vector2D(l, t), Vector2D(r, b));
    }

    //! The smallest rectangle covering both.
    Rect2D united(const Rect2D & other) const
    {
        // The space between the two is covered as well: spans 0 to 1 and 5 to 6 give 0 to 6.
        // Neither operand is checked with isValid(), so one of zero size still counts by its
        // position.
        return Rect2D(Vector2D(std::min(left(), other.left()), std::min(top(), other.top())),
            Vector2D(std::max(right(), other.right()), std::max(bottom(), other.bottom())));
    }

    Rect2D & operator&=(const Rect2D & other) { return *this = intersected(other); }
    Rect2D & operator|=(const Rect2D & other) { return *this = united(other); }

private:
    CrossingPoints crossings(const Line2D & line) const
    {
        CrossingPoints points;
        // The order of this array fixes which crossing becomes sol1.
        const Segment2D edges[4] = { topEdge(), rightEdge(), bottomEdge(), leftEdge() };
        for (const Segment2D & edge : edges) {
            // An edge that is missed or parallel yields an invalid point, which add ignores. A
            // line through a corner meets two edges there, and the tolerance merges the pair. A
            // line running along an edge still gives two points, the corners, from the two edges
            // at right angles to it.
            points.add(edge.intersection(line), Vector2D::EPSILON);
        }
        return points;
    }
};

inline Rect2D operator&(const Rect2D & lhs, const Rect2D & rhs)
{
    return lhs.intersected(rhs);
}

inline Rect2D operator|(const Rect2D & lhs, const Rect2D & rhs)
{
    return lhs.united(rhs);
}

} // namespace vorsk

#endif
