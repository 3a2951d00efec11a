#include <vorsk/geom/angle_deg.h>

#include <algorithm>
#include <iostream>

namespace vorsk {

namespace {

//! The at most four values among which the extremes of sin or cos over a range lie.
class Candidates {
private:
    double M_values[4];
    int M_size = 0;

public:
    void add(const double v) { M_values[M_size++] = v; }
    double min() const { return *std::min_element(M_values, M_values + M_size); }
    double max() const { return *std::max_element(M_values, M_values + M_size); }
};

bool between(const double lo, const double v, const double hi)
{
    return lo < v && v < hi;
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
    if (err < 0.0 || 180.0 < err) {
        std::cerr << "AngleDeg::sinMinMax() invalid error range. " << err << std::endl;
        *min_sin = -1.0;
        *max_sin = 1.0;
        return;
    }

    const double lo = M_degree - err;
    const double hi = M_degree + err;
    Candidates c;
    if (between(lo, -90.0, hi) || between(lo, 270.0, hi)) {
        c.add(-1.0);
    }
    if (between(lo, 90.0, hi) || between(lo, -270.0, hi)) {
        c.add(1.0);
    }
    c.add(sin_deg(lo));
    c.add(sin_deg(hi));
    *min_sin = c.min();
    *max_sin = c.max();
}

void AngleDeg::cosMinMax(const double err, double * min_cos, double * max_cos) const
{
    if (err < 0.0 || 180.0 < err) {
        std::cerr << "AngleDeg::cosMinMax() invalid error range. " << err << std::endl;
        *min_cos = -1.0;
        *max_cos = 1.0;
        return;
    }

    const double lo = M_degree - err;
    const double hi = M_degree + err;
    Candidates c;
    if (between(lo, -180.0, hi) || between(lo, 180.0, hi)) {
        c.add(-1.0);
    }
    if (between(lo, 0.0, hi)) {
        c.add(1.0);
    }
    c.add(cos_deg(lo));
    c.add(cos_deg(hi));
    *min_cos = c.min();
    *max_cos = c.max();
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
