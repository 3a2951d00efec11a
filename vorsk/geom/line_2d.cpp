/*
 * Solves for the point two lines share and builds the line equidistant from two points, working on
 * the a, b, c coefficients directly, with a fallback for parallel lines and for coincident points.
 */
#include <vorsk/geom/line_2d.h>
#include <vorsk/reporter.h>

namespace vorsk {

Vector2D Line2D::intersection(const Line2D & l1, const Line2D & l2)
{
    // Determinant of Cramer's rule, near zero for parallel lines; x = 2 as (1, 0, -2) and y = 3 as
    // (0, 1, -3) give (2, 3).
    const double tmp = l1.a() * l2.b() - l1.b() * l2.a();
    if (std::fabs(tmp) < EPSILON) {
        return Vector2D::INVALIDATED;
    }
    return Vector2D(
        (l1.b() * l2.c() - l2.b() * l1.c()) / tmp, (l2.a() * l1.c() - l1.a() * l2.c()) / tmp);
}

Line2D Line2D::perpendicular_bisector(const Vector2D & p1, const Vector2D & p2)
{
    if (std::fabs(p2.x - p1.x) < EPSILON && std::fabs(p2.y - p1.y) < EPSILON) {
        processReport("line_2d", Severity::ERROR)
            << "(Line2D::perpendicular_bisector)"
            << " ***ERROR*** input points have same coordinate values " << p1 << p2;
        return Line2D(p1, Vector2D(p1.x + 1.0, p1.y));
    }
    // For (0, 0) and (4, 0) this is a = 4, b = 0, c = -8, the line x = 2.
    return Line2D(
        p2.x - p1.x, p2.y - p1.y, -0.5 * (p2.x * p2.x - p1.x * p1.x + p2.y * p2.y - p1.y * p1.y));
}

} // namespace vorsk
