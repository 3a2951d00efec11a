// An angle in degrees, always kept in [-180, 180].
#ifndef VORSK_GEOM_ANGLE_DEG_H
#define VORSK_GEOM_ANGLE_DEG_H

#include <cmath>
#include <ostream>

namespace vorsk {

/*!
  Degrees throughout; radians appear only inside the trigonometric calls.
  Both 180 and -180 are kept as given: callers that compare headings rely on
  the sign they passed surviving normalisation.
*/
class AngleDeg {
public:
    static constexpr double EPSILON = 1.0e-5;
    static constexpr double PI = 3.141592653589793;
    static constexpr double TWO_PI = 6.283185307179586;
    static constexpr double DEG2RAD = 0.017453292519943295;
    static constexpr double RAD2DEG = 57.29577951308232;

private:
    double M_degree;

public:
    AngleDeg()
        : M_degree(0.0)
    {
    }

    AngleDeg(const double deg)
        : M_degree(normalize_angle(deg))
    {
    }

    AngleDeg & operator=(const double deg)
    {
        M_degree = normalize_angle(deg);
        return *this;
    }

    double degree() const { return M_degree; }
    double abs() const { return std::fabs(M_degree); }
    double radian() const { return M_degree * DEG2RAD; }

    AngleDeg operator-() const { return AngleDeg(-M_degree); }

    AngleDeg & operator+=(const AngleDeg & a) { return *this = M_degree + a.M_degree; }
    AngleDeg & operator+=(const double deg) { return *this = M_degree + deg; }
    AngleDeg & operator-=(const AngleDeg & a) { return *this = M_degree - a.M_degree; }
    AngleDeg & operator-=(const double deg) { return *this = M_degree - deg; }
    AngleDeg & operator*=(const double s) { return *this = M_degree * s; }

    //! Division by a near-zero scalar leaves the angle unchanged, as for vectors.
    AngleDeg & operator/=(const double s)
    {
        if (std::fabs(s) < EPSILON) {
            return *this;
        }
        return *this = M_degree / s;
    }

    double sin() const { return std::sin(radian()); }
    double cos() const { return std::cos(radian()); }
    double tan() const { return std::tan(radian()); }

    /*!
      Whether a lies less than 180 degrees counter-clockwise (towards increasing
      degree) of this angle. The difference is deliberately not normalised: the
      d < -180 branch catches the wrap through +-180.
    */
    bool isLeftOf(const AngleDeg & a) const
    {
        const double d = a.M_degree - M_degree;
        return (0.0 < d && d < 180.0) || d < -180.0;
    }

    bool isLeftEqualOf(const AngleDeg & a) const
    {
        const double d = a.M_degree - M_degree;
        return (0.0 <= d && d < 180.0) || d < -180.0;
    }

    bool isRightOf(const AngleDeg & a) const
    {
        const double d = M_degree - a.M_degree;
        return (0.0 < d && d < 180.0) || d < -180.0;
    }

    bool isRightEqualOf(const AngleDeg & a) const
    {
        const double d = M_degree - a.M_degree;
        return (0.0 <= d && d < 180.0) || d < -180.0;
    }

    //! Inside the sector running from left to right towards increasing degree, edges included.
    bool isWithin(const AngleDeg & left, const AngleDeg & right) const;

    //! Range of sin over [degree - err, degree + err]; err outside [0, 180] is reported.
    void sinMinMax(double err, double * min_sin, double * max_sin) const;
    //! Range of cos over [degree - err, degree + err]; err outside [0, 180] is reported.
    void cosMinMax(double err, double * min_cos, double * max_cos) const;

    //! Direction halving the sector that runs from left to right towards increasing degree.
    static AngleDeg bisect(const AngleDeg & left, const AngleDeg & right);

    static double normalize_angle(double deg)
    {
        if (deg < -360.0 || 360.0 < deg) {
            deg = std::fmod(deg, 360.0);
        }
        if (deg < -180.0) {
            deg += 360.0;
        }
        if (deg > 180.0) {
            deg -= 360.0;
        }
        return deg;
    }

    static double rad2deg(const double rad) { return rad * RAD2DEG; }
    static double deg2rad(const double deg) { return deg * DEG2RAD; }
    static double sin_deg(const double deg) { return std::sin(deg * DEG2RAD); }
    static double cos_deg(const double deg) { return std::cos(deg * DEG2RAD); }
    static double tan_deg(const double deg) { return std::tan(deg * DEG2RAD); }

    //! A zero vector faces 0 whatever the signs of its zeros (atan2(-0.0, -0.0) is -180).
    static double atan2_deg(const double y, const double x)
    {
        if (x == 0.0 && y == 0.0) {
            return 0.0;
        }
        return rad2deg(std::atan2(y, x));
    }

    static double atan_deg(const double t) { return rad2deg(std::atan(t)); }

    //! Inputs just outside [-1, 1] from rounding are clamped instead of giving NaN.
    static double acos_deg(const double c)
    {
        return c >= 1.0 ? 0.0 : c <= -1.0 ? 180.0 : rad2deg(std::acos(c));
    }

    static double asin_deg(const double s)
    {
        return s >= 1.0 ? 90.0 : s <= -1.0 ? -90.0 : rad2deg(std::asin(s));
    }

    std::ostream & print(std::ostream & os) const { return os << M_degree; }

    //! The degree value rounded to a multiple of step (a step of 0 or less prints it as is).
    std::ostream & printRound(std::ostream & os, double step = 0.1) const;
};

inline AngleDeg operator+(const AngleDeg & lhs, const AngleDeg & rhs)
{
    return AngleDeg(lhs.degree() + rhs.degree());
}

inline AngleDeg operator+(const AngleDeg & lhs, const double rhs)
{
    return AngleDeg(lhs.degree() + rhs);
}

inline AngleDeg operator+(const double lhs, const AngleDeg & rhs)
{
    return AngleDeg(lhs + rhs.degree());
}

inline AngleDeg operator-(const AngleDeg & lhs, const AngleDeg & rhs)
{
    return AngleDeg(lhs.degree() - rhs.degree());
}

inline AngleDeg operator-(const AngleDeg & lhs, const double rhs)
{
    return AngleDeg(lhs.degree() - rhs);
}

inline AngleDeg operator-(const double lhs, const AngleDeg & rhs)
{
    return AngleDeg(lhs - rhs.degree());
}

inline std::ostream & operator<<(std::ostream & os, const AngleDeg & a)
{
    return a.print(os);
}

} // namespace vorsk

#endif
