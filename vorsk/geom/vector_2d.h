// A point or a displacement in the field's global frame.
#ifndef VORSK_GEOM_VECTOR_2D_H
#define VORSK_GEOM_VECTOR_2D_H

#include <vorsk/geom/angle_deg.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace vorsk {

/*!
  Two public doubles and nothing else, so that the world model can keep
  thousands of them without a thought. An operation without a result gives
  INVALIDATED; test it with isValid().
*/
class Vector2D {
public:
    // Shared by three tests: the per-coordinate tolerance of equalsWeakly(), the smallest length
    // setLength() rescales and the limit a divisor must exceed in operator/=. A change moves all
    // three at once.
    static constexpr double EPSILON = 1.0e-6;
    // A finite number rather than NaN, so that INVALIDATED compares equal to itself and isValid()
    // can use plain comparison.
    static constexpr double ERROR_VALUE = std::numeric_limits<double>::max();
    static const Vector2D INVALIDATED;

    double x;
    double y;

    constexpr Vector2D()
        : x(0.0)
        , y(0.0)
    {
    }

    constexpr Vector2D(const double xx, const double yy)
        : x(xx)
        , y(yy)
    {
    }

    Vector2D & assign(const double xx, const double yy)
    {
        x = xx;
        y = yy;
        return *this;
    }

    Vector2D & setPolar(const double mag, const AngleDeg & dir)
    {
        x = mag * dir.cos();
        y = mag * dir.sin();
        return *this;
    }

    // One coordinate holding the marker is enough to make the vector invalid. Only that exact
    // value is recognised, so test before computing: INVALIDATED * 0.5 holds half the marker and
    // passes as valid, as do NaN and infinity.
    bool isValid() const { return x != ERROR_VALUE && y != ERROR_VALUE; }

    Vector2D & invalidate()
    {
        x = ERROR_VALUE;
        y = ERROR_VALUE;
        return *this;
    }

    double r2() const { return x * x + y * y; }
    double r() const { return std::sqrt(r2()); }
    double length() const { return r(); }
    double length2() const { return r2(); }
    double norm() const { return r(); }
    double norm2() const { return r2(); }

    AngleDeg th() const { return AngleDeg(AngleDeg::atan2_deg(y, x)); }
    AngleDeg dir() const { return th(); }

    double absX() const { return std::fabs(x); }
    double absY() const { return std::fabs(y); }

    Vector2D abs() const { return Vector2D(std::fabs(x), std::fabs(y)); }

    const Vector2D & operator+() const { return *this; }
    Vector2D operator-() const { return Vector2D(-x, -y); }

    Vector2D & operator+=(const Vector2D & v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }

    Vector2D & add(const Vector2D & v) { return *this += v; }

    Vector2D & add(const double xx, const double yy)
    {
        x += xx;
        y += yy;
        return *this;
    }

    Vector2D & operator-=(const Vector2D & v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }

    Vector2D & scale(const double s)
    {
        x *= s;
        y *= s;
        return *this;
    }

    Vector2D & operator*=(const double s) { return scale(s); }

    //! A near-zero divisor leaves the vector as it was instead of blowing it up.
    Vector2D & operator/=(const double s)
    {
        // A NaN divisor fails this comparison too and leaves x and y alone. Nothing tells the
        // caller that the division was skipped.
        if (std::fabs(s) > EPSILON) {
            x /= s;
            y /= s;
        }
        return *this;
    }

    double dist2(const Vector2D & p) const
    {
        const double dx = x - p.x;
        const double dy = y - p.y;
        return dx * dx + dy * dy;
    }

    double dist(const Vector2D & p) const { return std::sqrt(dist2(p)); }

    Vector2D & reverse()
    {
        x = -x;
        y = -y;
        return *this;
    }

    Vector2D reversedVector() const { return Vector2D(-x, -y); }

    //! A vector too short to have a direction keeps its value.
    Vector2D & setLength(const double len)
    {
        const double mag = r();
        // (3, 4) set to length 10 has mag 5 and is scaled by 2 to (6, 8). A negative len turns the
        // vector round.
        if (mag >= EPSILON) {
            scale(len / mag);
        }
        return *this;
    }

    Vector2D setLengthVector(const double len) const { return Vector2D(*this).setLength(len); }

    Vector2D & normalize() { return setLength(1.0); }
    Vector2D normalizedVector() const { return setLengthVector(1.0); }

    // r() is evaluated before setPolar() overwrites x and y, so the old length survives the turn.
    Vector2D & setDir(const AngleDeg & dir) { return setPolar(r(), dir); }

    Vector2D & rotate(const double deg)
    {
        const double c = AngleDeg::cos_deg(deg);
        const double s = AngleDeg::sin_deg(deg);
        // Both arguments are computed from the old x and y before assign() stores either; writing
        // x first would spoil the new y. Positive angles turn counter-clockwise: (1, 0) by 90
        // degrees gives about (0, 1).
        return assign(x * c - y * s, x * s + y * c);
    }

    Vector2D & rotate(const AngleDeg & a) { return rotate(a.degree()); }

    Vector2D rotatedVector(const double deg) const { return Vector2D(*this).rotate(deg); }
    Vector2D rotatedVector(const AngleDeg & a) const { return Vector2D(*this).rotate(a); }

    double innerProduct(const Vector2D & v) const { return x * v.x + y * v.y; }
    // Positive when v lies counter-clockwise of this vector, negative when clockwise, zero when
    // parallel: (1, 0) with (0, 1) gives 1. Triangle2D::contains() works from these signs, and
    // swapping the operands flips them.
    double outerProduct(const Vector2D & v) const { return x * v.y - y * v.x; }

    bool equals(const Vector2D & v) const { return x == v.x && y == v.y; }

    bool equalsWeakly(const Vector2D & v) const
    {
        // A difference of exactly EPSILON fails. The relation does not chain: of the x values 0,
        // 0.8e-6 and 1.6e-6 each matches its neighbour, yet the first and last do not match.
        return std::fabs(x - v.x) < EPSILON && std::fabs(y - v.y) < EPSILON;
    }

    static Vector2D polar2vector(const double mag, const AngleDeg & dir)
    {
        return Vector2D(mag * dir.cos(), mag * dir.sin());
    }

    static Vector2D from_polar(const double mag, const AngleDeg & dir)
    {
        return polar2vector(mag, dir);
    }

    static double inner_product(const Vector2D & v1, const Vector2D & v2)
    {
        return v1.innerProduct(v2);
    }

    static double outer_product(const Vector2D & v1, const Vector2D & v2)
    {
        return v1.outerProduct(v2);
    }

    std::ostream & print(std::ostream & os) const { return os << '(' << x << ", " << y << ')'; }

    //! Each coordinate rounded to a multiple of step (a step of 0 or less prints as print does).
    std::ostream & printRound(std::ostream & os, const double step = 0.1) const
    {
        // Keeps a zero step out of the divisions below. With step 0.1, 1.26 becomes 12.6, rounds
        // to 13 and prints as 1.3.
        if (step <= 0.0) {
            return print(os);
        }
        // adding 0.0 turns a rounded -0 into 0
        return os << '(' << std::rint(x / step) * step + 0.0 << ", "
                  << std::rint(y / step) * step + 0.0 << ')';
    }
};

// Defined after the class because a constexpr object needs the complete type; inline lets the
// files that include this header share one object.
inline constexpr Vector2D Vector2D::INVALIDATED(Vector2D::ERROR_VALUE, Vector2D::ERROR_VALUE);

inline bool operator==(const Vector2D & lhs, const Vector2D & rhs)
{
    return lhs.equals(rhs);
}

inline bool operator!=(const Vector2D & lhs, const Vector2D & rhs)
{
    return !lhs.equals(rhs);
}

inline Vector2D operator+(const Vector2D & lhs, const Vector2D & rhs)
{
    return Vector2D(lhs.x + rhs.x, lhs.y + rhs.y);
}

inline Vector2D operator-(const Vector2D & lhs, const Vector2D & rhs)
{
    return Vector2D(lhs.x - rhs.x, lhs.y - rhs.y);
}

inline Vector2D operator*(const Vector2D & v, const double s)
{
    return Vector2D(v.x * s, v.y * s);
}

inline Vector2D operator/(const Vector2D & v, const double s)
{
    // Works on a copy through operator/=, so dividing by a near-zero value returns v unchanged
    // here as well.
    return Vector2D(v) /= s;
}

inline std::ostream & operator<<(std::ostream & os, const Vector2D & v)
{
    return v.print(os);
}

} // namespace vorsk

#endif
