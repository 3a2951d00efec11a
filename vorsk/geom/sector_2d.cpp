/*
 * Measures a ring sector and tests points against it. The constructor puts the radii in order, so
 * area and contains can rely on 0 <= M_min_radius <= M_max_radius without checking again.
 */
#include <vorsk/geom/sector_2d.h>

#include <algorithm>
#include <cmath>

namespace vorsk {

Sector2D::Sector2D(const Vector2D & center, const double min_radius, const double max_radius,
    const AngleDeg & left_start, const AngleDeg & right_end)
    : M_center(center)
    , M_min_radius(std::max(0.0, std::min(min_radius, max_radius)))
    , M_max_radius(std::max(0.0, std::max(min_radius, max_radius)))
    , M_angle_left_start(left_start)
    , M_angle_right_end(right_end)
{
}

double Sector2D::spanDegree() const
{
    const double d = (M_angle_right_end - M_angle_left_start).abs();
    // From 30 to 90 the sweep is 60 degrees; from 90 to 30 it goes the long way round, 300.
    return M_angle_left_start.isLeftOf(M_angle_right_end) ? d : 360.0 - d;
}

double Sector2D::area() const
{
    return AngleDeg::PI * (M_max_radius * M_max_radius - M_min_radius * M_min_radius)
        * (spanDegree() / 360.0);
}

bool Sector2D::contains(const Vector2D & point) const
{
    const Vector2D rel = point - M_center;
    const double r2 = rel.r2();
    // Squared distances avoid a root; both arcs belong to the sector.
    if (r2 < M_min_radius * M_min_radius || M_max_radius * M_max_radius < r2) {
        return false;
    }
    // a full turn (equal ends) covers every direction, as spanDegree says
    return M_angle_left_start.degree() == M_angle_right_end.degree()
        || rel.th().isWithin(M_angle_left_start, M_angle_right_end);
}

} // namespace vorsk
