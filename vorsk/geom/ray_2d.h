// A half line from an origin in one direction.
#ifndef VORSK_GEOM_RAY_2D_H
#define VORSK_GEOM_RAY_2D_H

#include <vorsk/geom/line_2d.h>
#include <vorsk/geom/vector_2d.h>

#include <cmath>

namespace vorsk {

class Ray2D {
public:
    static constexpr double EPSILON = 1.0e-10;

private:
    Vector2D M_origin;
    AngleDeg M_direction;

public:
    Ray2D() = default;

    Ray2D(const Vector2D & origin, const AngleDeg & dir)
        : M_origin(origin)
        , M_direction(dir)
    {
    }

    Ray2D(const Vector2D & origin, const Vector2D & dir_point)
        : M_origin(origin)
        , M_direction((dir_point - origin).th())
    {
    }

    const Vector2D & origin() const { return M_origin; }
    const AngleDeg & dir() const { return M_direction; }

    Line2D line() const { return Line2D(M_origin, M_direction); }

    //! Whether point is seen from the origin within thr degrees of the ray's direction.
    bool inRightDir(const Vector2D & point, const double thr) const
    {
        return ((point - M_origin).th() - M_direction).abs() < thr;
    }

    //! Where the ray meets the line, or INVALIDATED when it runs parallel or away from it.
    Vector2D intersection(const Line2D & l) const
    {
        const Vector2D unit = Vector2D::polar2vector(1.0, M_direction);
        const double denom = l.a() * unit.x + l.b() * unit.y;
        if (std::fabs(denom) < EPSILON) {
            return Vector2D::INVALIDATED;
        }
        const double t = -(l.a() * M_origin.x + l.b() * M_origin.y + l.c()) / denom;
        if (t < 0.0) {
            return Vector2D::INVALIDATED;
        }
        return M_origin + unit * t;
    }

    //! Where the two rays meet, or INVALIDATED when they are parallel or do not reach each other.
    Vector2D intersection(const Ray2D & other) const
    {
        const Vector2D sol = intersection(other.line());
        if (!sol.isValid() || !other.isAhead(sol)) {
            return Vector2D::INVALIDATED;
        }
        return sol;
    }

    //! For a point on the ray's line: not behind the origin (computed points get the vector
    //! tolerance).
    bool isAhead(const Vector2D & p) const
    {
        return (p - M_origin).innerProduct(Vector2D::polar2vector(1.0, M_direction))
            > -Vector2D::EPSILON;
    }
};

} // namespace vorsk

#endif
