// A triangle given by its three vertices.
#ifndef VORSK_GEOM_TRIANGLE_2D_H
#define VORSK_GEOM_TRIANGLE_2D_H

#include <vorsk/geom/crossing_points.h>
#include <vorsk/geom/line_2d.h>
#include <vorsk/geom/ray_2d.h>
#include <vorsk/geom/region_2d.h>
#include <vorsk/geom/segment_2d.h>
#include <vorsk/geom/vector_2d.h>

#include <cmath>

namespace vorsk {

class Triangle2D : public Region2D {
private:
    Vector2D M_a;
    Vector2D M_b;
    Vector2D M_c;

public:
    Triangle2D(const Vector2D & a, const Vector2D & b, const Vector2D & c)
        : M_a(a)
        , M_b(b)
        , M_c(c)
    {
    }

    Triangle2D(const Segment2D & seg, const Vector2D & c)
        : M_a(seg.origin())
        , M_b(seg.terminal())
        , M_c(c)
    {
    }

    Triangle2D & assign(const Vector2D & a, const Vector2D & b, const Vector2D & c)
    {
        M_a = a;
        M_b = b;
        M_c = c;
        return *this;
    }

    Triangle2D & assign(const Segment2D & seg, const Vector2D & c)
    {
        return assign(seg.origin(), seg.terminal(), c);
    }

    const Vector2D & a() const { return M_a; }
    const Vector2D & b() const { return M_b; }
    const Vector2D & c() const { return M_c; }

    //! Valid vertices that span an area (the test that guards circumcenter).
    bool isValid() const
    {
        return M_a.isValid() && M_b.isValid() && M_c.isValid()
            && std::fabs(doubleSignedArea()) >= Line2D::EPSILON;
    }

    double area() const override
    {
        return std::fabs((M_c.y - M_a.y) * (M_b.x - M_a.x) - (M_c.x - M_a.x) * (M_b.y - M_a.y))
            * 0.5;
    }

    double doubleSignedArea() const { return double_signed_area(M_a, M_b, M_c); }
    double signedArea() const { return doubleSignedArea() * 0.5; }
    bool ccw() const { return ccw(M_a, M_b, M_c); }

    //! Edges and vertices included, whichever way the vertices turn.
    bool contains(const Vector2D & point) const override { return contains(M_a, M_b, M_c, point); }

    Vector2D centroid() const { return centroid(M_a, M_b, M_c); }
    Vector2D incenter() const { return incenter(M_a, M_b, M_c); }
    Vector2D circumcenter() const { return circumcenter(M_a, M_b, M_c); }
    Vector2D orthocenter() const { return orthocenter(M_a, M_b, M_c); }

    /*!
      The number of points (0 to 2) where the line crosses the boundary; a line
      through a vertex counts that vertex once. The points go to the non-null outputs.
    */
    int intersection(const Line2D & line, Vector2D * sol1, Vector2D * sol2) const;
    //! The boundary crossings that lie on the segment.
    int intersection(const Segment2D & segment, Vector2D * sol1, Vector2D * sol2) const;
    //! The boundary crossings that lie on the ray, its origin included.
    int intersection(const Ray2D & ray, Vector2D * sol1, Vector2D * sol2) const;

    //! Positive when a, b, c turn counter-clockwise.
    static double double_signed_area(const Vector2D & a, const Vector2D & b, const Vector2D & c)
    {
        return (a.x - c.x) * (b.y - c.y) + (b.x - c.x) * (c.y - a.y);
    }

    static bool ccw(const Vector2D & a, const Vector2D & b, const Vector2D & c)
    {
        return double_signed_area(a, b, c) > 0.0;
    }

    static bool contains(
        const Vector2D & a, const Vector2D & b, const Vector2D & c, const Vector2D & point);

    static Vector2D centroid(const Vector2D & a, const Vector2D & b, const Vector2D & c)
    {
        return Vector2D((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0);
    }

    //! INVALIDATED when the angle bisectors do not meet.
    static Vector2D incenter(const Vector2D & a, const Vector2D & b, const Vector2D & c);
    //! Reported and INVALIDATED for points on one line.
    static Vector2D circumcenter(const Vector2D & a, const Vector2D & b, const Vector2D & c);
    //! INVALIDATED when the altitudes do not meet.
    static Vector2D orthocenter(const Vector2D & a, const Vector2D & b, const Vector2D & c);

private:
    CrossingPoints crossings(const Line2D & line) const;
};

} // namespace vorsk

#endif
