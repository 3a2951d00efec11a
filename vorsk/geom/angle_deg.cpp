#include <vorsk/geom/angle_deg.h>
#include <vorsk/reporter.h>

#include <algorithm>
#include <initializer_list>

namespace vorsk {

namespace {

bool anyInside(const double lo, const std::initializer_list<double> points, const double hi)
{
    return std::any_of(
        points.begin(), points.end(), [lo, hi](const double p) { return lo < p && p < hi; });
}

/*!
  The range of a sine-like function over [degree - err, degree + err]: its
  extremes lie at the ends or at the listed turning points (-1 at lows, +1 at
  highs), which are exact so that a reached extreme is exactly -1 or 1.
*/
void trigRange(const char * name, const double degree, const double err, double (*fn)(double),
    const std::initializer_list<double> lows, const std::initializer_list<double> highs,
    double * min_value, double * max_value)
{
    if (err < 0.0 || 180.0 < err) {
        processReport("angle_deg", Severity::ERROR)
            << "AngleDeg::" << name << "() invalid error range. " << err;
        *min_value = -1.0;
        *max_value = 1.0;
        return;
    }

    const double lo = degree - err;
    const double hi = degree + err;
    const double at_lo = fn(lo);
    const double at_hi = fn(hi);
    *min_value = anyInside(lo, lows, hi) ? -1.0 : std::min(at_lo, at_hi);
    *max_value = anyInside(lo, highs, hi) ? 1.0 : std::max(at_lo, at_hi);
}

} // namespace

bool AngleDeg::isWithin(const AngleDeg & left, const AngleDeg & right) const
{
    if (left.isLeftEqualOf(right)) {
        // a sector narrower than a half turn: inside both edges
        return left.isLeftEqualOf(*this) && this->isLeftEqualOf(right);
    }
    // a half turn or wider: near enough to either edge on the inner side
    return this->isLeftEqualOf(right) || left.isLeftEqualOf(*this);
}

void AngleDeg::sinMinMax(const double err, double * min_sin, double * max_sin) const
{
    trigRange(
        "sinMinMax", M_degree, err, sin_deg, { -90.0, 270.0 }, { 90.0, -270.0 }, min_sin, max_sin);
}

void AngleDeg::cosMinMax(const double err, double * min_cos, double * max_cos) const
{
    trigRange("cosMinMax", M_degree, err, cos_deg, { -180.0, 180.0 }, { 0.0 }, min_cos, max_cos);
}

AngleDeg AngleDeg::bisect(const AngleDeg & left, const AngleDeg & right)
{
    const double diff = right.degree() - left.degree();
    const AngleDeg rel(diff);
    const AngleDeg half(left.degree() + rel.degree() * 0.5);
    // A half turn to the left (diff == 180) is not "left of" by the strict test,
    // yet the sector still runs towards increasing degree through left + 90.
    if (left.isLeftOf(right) || diff == 180.0) {
        return half;
    }
    return AngleDeg(half.degree() + 180.0);
}

std::ostream & AngleDeg::printRound(std::ostream & os, const double step) const
{
    if (step <= 0.0) {
        return os << M_degree;
    }
    return os << std::rint(M_degree / step) * step + 0.0; // never "-0"
}

} // namespace vorsk
