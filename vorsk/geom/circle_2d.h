// A circle given by its centre and radius.
#ifndef VORSK_GEOM_CIRCLE_2D_H
#define VORSK_GEOM_CIRCLE_2D_H

#include <vorsk/geom/crossing_points.h>
#include <vorsk/geom/line_2d.h>
#include <vorsk/geom/ray_2d.h>
#include <vorsk/geom/region_2d.h>
#include <vorsk/geom/segment_2d.h>
#include <vorsk/geom/triangle_2d.h>
#include <vorsk/geom/vector_2d.h>

#include <cmath>

namespace vorsk {

/*!
  The intersection operations return how many points they found (0 to 2) and
  write them to the non-null outputs; a tangent counts once. Outputs beyond the
  count are left as they were.
*/
class Circle2D : public Region2D {
public:
    //! Distances closer than this count as touching.
    static constexpr double EPSILON = 1.0e-5;

private:
    Vector2D M_center;
    double M_radius;

public:
    Circle2D()
        : M_center(0.0, 0.0)
        , M_radius(0.0)
    {
    }

    Circle2D(const Vector2D & center, const double radius)
        : M_center(center)
        , M_radius(radius)
    {
    }

    Circle2D & assign(const Vector2D & center, const double radius)
    {
        M_center = center;
        M_radius = radius;
        return *this;
    }

    const Vector2D & center() const { return M_center; }
    double radius() const { return M_radius; }

    double area() const override { return AngleDeg::PI * M_radius * M_radius; }

    //! Strictly inside: a point on the boundary is not contained.
    bool contains(const Vector2D & point) const override
    {
        return M_center.dist2(point) < M_radius * M_radius;
    }

    int intersection(const Line2D & line, Vector2D * sol1, Vector2D * sol2) const
    {
        return crossings(line).write(sol1, sol2);
    }

    //! The crossings that lie on the ray, its origin included.
    int intersection(const Ray2D & ray, Vector2D * sol1, Vector2D * sol2) const
    {
        return crossings(ray.line()).keepOn(ray).write(sol1, sol2);
    }

    //! The crossings that lie on the segment.
    int intersection(const Segment2D & segment, Vector2D * sol1, Vector2D * sol2) const
    {
        return crossings(segment.line()).keepOn(segment).write(sol1, sol2);
    }

    //! Where the two boundaries cross; concentric or nested circles give 0.
    int intersection(const Circle2D & other, Vector2D * sol1, Vector2D * sol2) const
    {
        const Vector2D rel = other.M_center - M_center;
        const double d = rel.r();
        CrossingPoints points;
        if (d < EPSILON || d > M_radius + other.M_radius + EPSILON
            || d < std::fabs(M_radius - other.M_radius) - EPSILON) {
            return points.write(sol1, sol2);
        }
        // distance from this centre, along rel, to the chord through both points
        const double along
            = (d * d + M_radius * M_radius - other.M_radius * other.M_radius) / (2.0 * d);
        const double half = std::sqrt(std::fmax(0.0, M_radius * M_radius - along * along));
        const Vector2D unit = rel * (1.0 / d);
        const Vector2D normal(-unit.y * half, unit.x * half);
        points.add(M_center + unit * along + normal, EPSILON);
        points.add(M_center + unit * along - normal, EPSILON);
        return points.write(sol1, sol2);
    }

    //! The circle through three points; its centre is INVALIDATED (radius 0) for points on a line.
    static Circle2D circumcircle(const Vector2D & a, const Vector2D & b, const Vector2D & c)
    {
        const Vector2D center = Triangle2D::circumcenter(a, b, c);
        if (!center.isValid()) {
            return Circle2D(Vector2D::INVALIDATED, 0.0);
        }
        return Circle2D(center, center.dist(a));
    }

    //! Whether point lies strictly inside the circle through a, b and c.
    static bool contains(
        const Vector2D & a, const Vector2D & b, const Vector2D & c, const Vector2D & point)
    {
        const Circle2D circle = circumcircle(a, b, c);
        return circle.center().isValid() && circle.contains(point);
    }

private:
    CrossingPoints crossings(const Line2D & line) const
    {
        CrossingPoints points;
        const Vector2D foot = line.projection(M_center);
        if (!foot.isValid()) {
            return points;
        }
        const double d = M_center.dist(foot);
        if (d > M_radius + EPSILON) {
            return points;
        }
        const double half = d < M_radius ? std::sqrt(M_radius * M_radius - d * d) : 0.0;
        // the line runs along (b, -a); a tangent's two points fall together
        const Vector2D along = Vector2D(line.b(), -line.a()).setLengthVector(half);
        points.add(foot + along, EPSILON);
        points.add(foot - along, EPSILON);
        return points;
    }
};

} // namespace vorsk

#endif
