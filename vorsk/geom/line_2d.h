// An infinite line a*x + b*y + c = 0.
#ifndef VORSK_GEOM_LINE_2D_H
#define VORSK_GEOM_LINE_2D_H

#include <vorsk/geom/vector_2d.h>

#include <cmath>
#include <limits>

namespace vorsk {

/*!
  The coefficients are kept as built: (a, b) is not normalised, so every
  distance computation divides by its length itself.
*/
class Line2D {
public:
    static constexpr double EPSILON = 1.0e-10;
    static constexpr double ERROR_VALUE = std::numeric_limits<double>::max();

private:
    double M_a;
    double M_b;
    double M_c;

public:
    Line2D(const double a, const double b, const double c)
        : M_a(a)
        , M_b(b)
        , M_c(c)
    {
    }

    Line2D(const Vector2D & p1, const Vector2D & p2) { assign(p1, p2); }

    Line2D(const Vector2D & origin, const AngleDeg & dir) { assign(origin, dir); }

    Line2D & assign(const Vector2D & p1, const Vector2D & p2)
    {
        M_a = -(p2.y - p1.y);
        M_b = p2.x - p1.x;
        M_c = -M_a * p1.x - M_b * p1.y;
        return *this;
    }

    Line2D & assign(const Vector2D & origin, const AngleDeg & dir)
    {
        M_a = -dir.sin();
        M_b = dir.cos();
        M_c = -M_a * origin.x - M_b * origin.y;
        return *this;
    }

    double a() const { return M_a; }
    double b() const { return M_b; }
    double c() const { return M_c; }
    double getA() const { return M_a; }
    double getB() const { return M_b; }
    double getC() const { return M_c; }

    //! x at the given y, or ERROR_VALUE for a line parallel to the x axis.
    double getX(const double y) const
    {
        if (std::fabs(M_a) < EPSILON) {
            return ERROR_VALUE;
        }
        return -(M_b * y + M_c) / M_a;
    }

    //! y at the given x, or ERROR_VALUE for a line parallel to the y axis.
    double getY(const double x) const
    {
        if (std::fabs(M_b) < EPSILON) {
            return ERROR_VALUE;
        }
        return -(M_a * x + M_c) / M_b;
    }

    //! Degenerate coefficients (a = b = 0) give ERROR_VALUE.
    double dist(const Vector2D & p) const
    {
        const double len = std::sqrt(M_a * M_a + M_b * M_b);
        if (len < EPSILON) {
            return ERROR_VALUE;
        }
        return std::fabs(M_a * p.x + M_b * p.y + M_c) / len;
    }

    double dist2(const Vector2D & p) const
    {
        const double len2 = M_a * M_a + M_b * M_b;
        if (len2 < EPSILON * EPSILON) {
            return ERROR_VALUE;
        }
        const double v = M_a * p.x + M_b * p.y + M_c;
        return v * v / len2;
    }

    bool isParallel(const Line2D & l) const
    {
        return std::fabs(M_a * l.M_b - M_b * l.M_a) < EPSILON;
    }

    Vector2D intersection(const Line2D & l) const { return intersection(*this, l); }

    //! The line through p at a right angle to this one.
    Line2D perpendicular(const Vector2D & p) const
    {
        return Line2D(M_b, -M_a, M_a * p.y - M_b * p.x);
    }

    //! The foot of the perpendicular from p.
    Vector2D projection(const Vector2D & p) const { return intersection(perpendicular(p)); }

    //! INVALIDATED when the lines are parallel.
    static Vector2D intersection(const Line2D & l1, const Line2D & l2);

    static Line2D angle_bisector(
        const Vector2D & origin, const AngleDeg & left, const AngleDeg & right)
    {
        return Line2D(origin, AngleDeg::bisect(left, right));
    }

    /*!
      The points at equal distance from p1 and p2. Coincident points are
      reported and give the horizontal line through p1, so that callers always
      get a usable line.
    */
    static Line2D perpendicular_bisector(const Vector2D & p1, const Vector2D & p2);
};

} // namespace vorsk

#endif
