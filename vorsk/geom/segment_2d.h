// A straight segment between two end points.
#ifndef VORSK_GEOM_SEGMENT_2D_H
#define VORSK_GEOM_SEGMENT_2D_H

#include <vorsk/geom/line_2d.h>
#include <vorsk/geom/vector_2d.h>

#include <ostream>

namespace vorsk {

class Segment2D {
public:
    static constexpr double EPSILON = 1.0e-6;
    //! Slack of the bounding-box test, for points computed from line intersections.
    static constexpr double CALC_ERROR = 1.0e-9;

private:
    Vector2D M_origin;
    Vector2D M_terminal;

public:
    Segment2D() = default;

    Segment2D(const Vector2D & origin, const Vector2D & terminal)
        : M_origin(origin)
        , M_terminal(terminal)
    {
    }

    Segment2D(const double x0, const double y0, const double x1, const double y1)
        : M_origin(x0, y0)
        , M_terminal(x1, y1)
    {
    }

    Segment2D(const Vector2D & origin, const double length, const AngleDeg & dir)
        : M_origin(origin)
        , M_terminal(origin + Vector2D::polar2vector(length, dir))
    {
    }

    Segment2D & assign(const Vector2D & origin, const Vector2D & terminal)
    {
        M_origin = origin;
        M_terminal = terminal;
        return *this;
    }

    Segment2D & assign(const double x0, const double y0, const double x1, const double y1)
    {
        M_origin.assign(x0, y0);
        M_terminal.assign(x1, y1);
        return *this;
    }

    Segment2D & assign(const Vector2D & origin, const double length, const AngleDeg & dir)
    {
        M_origin = origin;
        M_terminal = origin + Vector2D::polar2vector(length, dir);
        return *this;
    }

    //! Both end points valid and apart.
    bool isValid() const
    {
        return M_origin.isValid() && M_terminal.isValid() && !M_origin.equalsWeakly(M_terminal);
    }

    const Vector2D & origin() const { return M_origin; }
    const Vector2D & terminal() const { return M_terminal; }

    Line2D line() const { return Line2D(M_origin, M_terminal); }
    double length() const { return M_origin.dist(M_terminal); }
    AngleDeg direction() const { return (M_terminal - M_origin).th(); }

    Segment2D & swap()
    {
        const Vector2D tmp = M_origin;
        M_origin = M_terminal;
        M_terminal = tmp;
        return *this;
    }

    Segment2D & reverse() { return swap(); }
    Segment2D reversedSegment() const { return Segment2D(M_terminal, M_origin); }

    Line2D perpendicularBisector() const
    {
        return Line2D::perpendicular_bisector(M_origin, M_terminal);
    }

    bool equals(const Segment2D & s) const
    {
        return M_origin.equals(s.M_origin) && M_terminal.equals(s.M_terminal);
    }

    bool equalsWeakly(const Segment2D & s) const
    {
        return M_origin.equalsWeakly(s.M_origin) && M_terminal.equalsWeakly(s.M_terminal);
    }

    //! Inside the bounding box of the end points (meant for points known to be on the line).
    bool contains(const Vector2D & p) const
    {
        return (p.x - M_origin.x) * (p.x - M_terminal.x) <= CALC_ERROR
            && (p.y - M_origin.y) * (p.y - M_terminal.y) <= CALC_ERROR;
    }

    //! The foot of the perpendicular from p, or INVALIDATED when it falls outside.
    Vector2D projection(const Vector2D & p) const;

    Vector2D intersection(const Segment2D & s, bool allow_end_point) const;
    Vector2D intersection(const Line2D & l) const;

    bool existIntersection(const Segment2D & s) const;
    //! Proper crossings only: touching at an end point or overlapping does not count.
    bool existIntersectionExceptEndpoint(const Segment2D & s) const;
    bool existIntersection(const Line2D & l) const;

    bool intersects(const Segment2D & s) const { return existIntersection(s); }
    bool intersectsExceptEndpoint(const Segment2D & s) const
    {
        return existIntersectionExceptEndpoint(s);
    }
    bool intersects(const Line2D & l) const { return existIntersection(l); }

    Vector2D nearestPoint(const Vector2D & p) const;
    double dist(const Vector2D & p) const;
    double dist(const Segment2D & s) const;
    double farthestDist(const Vector2D & p) const;

    //! Exactly on the segment (zero area); meant for points that are on it by construction.
    bool onSegment(const Vector2D & p) const;
    //! Within the vector tolerance of its projection.
    bool onSegmentWeakly(const Vector2D & p) const;

    std::ostream & print(std::ostream & os) const
    {
        return os << '[' << M_origin << ", " << M_terminal << ']';
    }

private:
    bool checkIntersectsOnLine(const Vector2D & p) const;
};

inline std::ostream & operator<<(std::ostream & os, const Segment2D & s)
{
    return s.print(os);
}

} // namespace vorsk

#endif
