#include <vorsk/geom/triangle_2d.h>
#include <vorsk/reporter.h>

namespace vorsk {

namespace {

//! Crossing points closer than this in both coordinates are one point (a vertex met twice).
constexpr double SAME_POINT = 1.0e-5;

} // namespace

bool Triangle2D::contains(
    const Vector2D & a, const Vector2D & b, const Vector2D & c, const Vector2D & point)
{
    const Vector2D r1 = a - point;
    const Vector2D r2 = b - point;
    const Vector2D r3 = c - point;
    const double o1 = r1.outerProduct(r2);
    const double o2 = r2.outerProduct(r3);
    const double o3 = r3.outerProduct(r1);
    return (o1 >= 0.0 && o2 >= 0.0 && o3 >= 0.0) || (o1 <= 0.0 && o2 <= 0.0 && o3 <= 0.0);
}

Vector2D Triangle2D::incenter(const Vector2D & a, const Vector2D & b, const Vector2D & c)
{
    const Line2D bisector_a(a, AngleDeg::bisect((b - a).th(), (c - a).th()));
    const Line2D bisector_b(b, AngleDeg::bisect((a - b).th(), (c - b).th()));
    return bisector_a.intersection(bisector_b);
}

Vector2D Triangle2D::circumcenter(const Vector2D & a, const Vector2D & b, const Vector2D & c)
{
    const Line2D bisector_ab = Line2D::perpendicular_bisector(a, b);
    const Line2D bisector_bc = Line2D::perpendicular_bisector(b, c);
    if (!bisector_ab.intersection(bisector_bc).isValid()) {
        // two bisectors may only look parallel because one stands in for a
        // coincident pair; the third can still fix the centre
        const Line2D bisector_ca = Line2D::perpendicular_bisector(c, a);
        const Vector2D sol_ab_ca = bisector_ab.intersection(bisector_ca);
        if (sol_ab_ca.isValid()) {
            return sol_ab_ca;
        }
        const Vector2D sol_bc_ca = bisector_bc.intersection(bisector_ca);
        if (sol_bc_ca.isValid()) {
            return sol_bc_ca;
        }
    }

    const Vector2D ab = b - a;
    const Vector2D ac = c - a;
    const double tmp = ab.outerProduct(ac);
    if (std::fabs(tmp) < 1.0e-10) {
        processReport("triangle_2d", Severity::ERROR)
            << "Triangle2D::circumcenter()"
            << " ***ERROR*** at least, two vertex points have same coordiante.\n"
            << a << '\n'
            << b << '\n'
            << c << '\n';
        return Vector2D::INVALIDATED;
    }

    const double k = 0.5 / tmp;
    const double ab2 = ab.r2();
    const double ac2 = ac.r2();
    return Vector2D(a.x + k * (ab2 * ac.y - ac2 * ab.y), a.y + k * (ac2 * ab.x - ab2 * ac.x));
}

Vector2D Triangle2D::orthocenter(const Vector2D & a, const Vector2D & b, const Vector2D & c)
{
    return Line2D(b, c).perpendicular(a).intersection(Line2D(c, a).perpendicular(b));
}

CrossingPoints Triangle2D::crossings(const Line2D & line) const
{
    // A vertex is met by both of its edges; it is counted once, and the search
    // goes on to the remaining edge so that the crossing opposite it is not lost.
    CrossingPoints points;
    points.add(Segment2D(M_a, M_b).intersection(line), SAME_POINT);
    points.add(Segment2D(M_b, M_c).intersection(line), SAME_POINT);
    if (!points.full()) {
        points.add(Segment2D(M_c, M_a).intersection(line), SAME_POINT);
    }
    return points;
}

int Triangle2D::intersection(const Line2D & line, Vector2D * sol1, Vector2D * sol2) const
{
    return crossings(line).write(sol1, sol2);
}

int Triangle2D::intersection(const Segment2D & segment, Vector2D * sol1, Vector2D * sol2) const
{
    return crossings(segment.line()).keepOn(segment).write(sol1, sol2);
}

int Triangle2D::intersection(const Ray2D & ray, Vector2D * sol1, Vector2D * sol2) const
{
    // the origin has no direction from itself, so it is accepted by position
    return crossings(ray.line())
        .keepWhere([&ray](const Vector2D & p) {
            return ray.inRightDir(p, 1.0) || p.equalsWeakly(ray.origin());
        })
        .write(sol1, sol2);
}

} // namespace vorsk
