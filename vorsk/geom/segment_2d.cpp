/*
 * Decides whether and where a segment meets points, lines and other segments, and how far it is
 * from them. The existIntersection methods compare signs of signed areas or line values against
 * exact zero, while the intersection methods solve for the point on the infinite lines and then
 * keep it only if contains accepts it. The distance between segments builds on both
 * existIntersection and the distance to a point.
 */
#include <vorsk/geom/segment_2d.h>
#include <vorsk/geom/triangle_2d.h>

#include <algorithm>

namespace vorsk {

namespace {

double area(const Vector2D & a, const Vector2D & b, const Vector2D & c)
{
    // Twice the signed area: the sign tells on which side of a-b the point c lies, and zero means
    // the three are on one line.
    return Triangle2D::double_signed_area(a, b, c);
}

bool between(const double a, const double v, const double b)
{
    return (a <= v && v <= b) || (b <= v && v <= a);
}

} // namespace

Vector2D Segment2D::projection(const Vector2D & p) const
{
    Vector2D dir = M_terminal - M_origin;
    const double len = dir.r();
    if (len < EPSILON) {
        return M_origin;
    }
    dir /= len;
    const double d = dir.innerProduct(p - M_origin);
    // The foot may overshoot either end by less than EPSILON and is returned as computed, not
    // clamped to the end.
    if (-EPSILON < d && d < len + EPSILON) {
        return M_origin + dir * d;
    }
    return Vector2D::INVALIDATED;
}

bool Segment2D::checkIntersectsOnLine(const Vector2D & p) const
{
    // Requires p to be on the segment's line, where one coordinate settles the matter. A vertical
    // segment needs y, as x is the same all along it.
    if (M_origin.x != M_terminal.x) {
        return between(M_origin.x, p.x, M_terminal.x);
    }
    return between(M_origin.y, p.y, M_terminal.y);
}

bool Segment2D::existIntersection(const Segment2D & s) const
{
    const double a0 = area(M_origin, M_terminal, s.M_origin);
    const double a1 = area(M_origin, M_terminal, s.M_terminal);
    const double b0 = area(s.M_origin, s.M_terminal, M_origin);
    const double b1 = area(s.M_origin, s.M_terminal, M_terminal);

    // Each segment has its ends strictly on opposite sides of the other, a proper crossing.
    if (a0 * a1 < 0.0 && b0 * b1 < 0.0) {
        return true;
    }

    // Points need their own branch: a0 and a1 are then zero for any s, and checkIntersectsOnLine
    // would compare y alone, so (0, 5) would match an end at (9, 5).
    if (M_origin == M_terminal) {
        if (s.M_origin == s.M_terminal) {
            return M_origin == s.M_origin;
        }
        return b0 == 0.0 && s.checkIntersectsOnLine(M_origin);
    }

    if (s.M_origin == s.M_terminal) {
        return a0 == 0.0 && checkIntersectsOnLine(s.M_origin);
    }

    // What remains is touching or collinear overlap, where some endpoint lies on the other
    // segment.
    return (a0 == 0.0 && checkIntersectsOnLine(s.M_origin))
        || (a1 == 0.0 && checkIntersectsOnLine(s.M_terminal))
        || (b0 == 0.0 && s.checkIntersectsOnLine(M_origin))
        || (b1 == 0.0 && s.checkIntersectsOnLine(M_terminal));
}

bool Segment2D::existIntersectionExceptEndpoint(const Segment2D & s) const
{
    // An endpoint on the other segment's line makes a product zero, so touching and collinear
    // overlap give false.
    return area(M_origin, M_terminal, s.M_origin) * area(M_origin, M_terminal, s.M_terminal) < 0.0
        && area(s.M_origin, s.M_terminal, M_origin) * area(s.M_origin, s.M_terminal, M_terminal)
        < 0.0;
}

bool Segment2D::existIntersection(const Line2D & l) const
{
    const double v0 = l.a() * M_origin.x + l.b() * M_origin.y + l.c();
    const double v1 = l.a() * M_terminal.x + l.b() * M_terminal.y + l.c();
    return v0 * v1 <= 0.0;
}

Vector2D Segment2D::intersection(const Line2D & l) const
{
    // A segment lying along l counts as parallel and gives INVALIDATED, although existIntersection
    // may be true.
    const Vector2D sol = Line2D::intersection(line(), l);
    if (!sol.isValid() || !contains(sol)) {
        return Vector2D::INVALIDATED;
    }
    return sol;
}

Vector2D Segment2D::intersection(const Segment2D & s, const bool allow_end_point) const
{
    const Vector2D sol = Line2D::intersection(line(), s.line());
    if (!sol.isValid() || !contains(sol) || !s.contains(sol)) {
        return Vector2D::INVALIDATED;
    }
    if (allow_end_point || existIntersectionExceptEndpoint(s)) {
        return sol;
    }
    return Vector2D::INVALIDATED;
}

Vector2D Segment2D::nearestPoint(const Vector2D & p) const
{
    const Vector2D vec = M_terminal - M_origin;
    const double len2 = vec.r2();
    if (len2 == 0.0) {
        return M_origin;
    }
    // Dividing ip by len2 gives the fraction of the way to the terminal; values outside 0 to 1 are
    // caught by the two checks below.
    const double ip = (p - M_origin).innerProduct(vec);
    if (ip <= 0.0) {
        return M_origin;
    }
    if (ip >= len2) {
        return M_terminal;
    }
    // plain division: len2 > 0 here, and the guarded vector division would
    // freeze the result at the origin for segments shorter than about 1e-3
    return M_origin + vec * (ip / len2);
}

double Segment2D::dist(const Vector2D & p) const
{
    const double len = length();
    if (len == 0.0) {
        return M_origin.dist(p);
    }
    const double prod = (M_terminal - M_origin).innerProduct(p - M_origin);
    if (0.0 <= prod && prod <= len * len) {
        // Doubled area over base is the height: for (0, 0) to (4, 0) and p = (1, 3), 12 / 4 = 3.
        return std::fabs(area(M_origin, M_terminal, p)) / len;
    }
    return std::min(M_origin.dist(p), M_terminal.dist(p));
}

double Segment2D::dist(const Segment2D & s) const
{
    // Needed first, because crossing segments can have all four endpoints far from each other.
    // When they are apart, the shortest link starts at an endpoint.
    if (existIntersection(s)) {
        return 0.0;
    }
    return std::min({ s.dist(M_terminal), s.dist(M_origin), dist(s.M_terminal), dist(s.M_origin) });
}

double Segment2D::farthestDist(const Vector2D & p) const
{
    // Distance to p has no peak between the ends, so the farthest point is an end.
    return std::max(M_origin.dist(p), M_terminal.dist(p));
}

bool Segment2D::onSegment(const Vector2D & p) const
{
    // Exact test, so a computed point may fail through rounding; onSegmentWeakly allows a
    // tolerance.
    return area(M_origin, M_terminal, p) == 0.0 && checkIntersectsOnLine(p);
}

bool Segment2D::onSegmentWeakly(const Vector2D & p) const
{
    const Vector2D proj = projection(p);
    return proj.isValid() && p.equalsWeakly(proj);
}

} // namespace vorsk
