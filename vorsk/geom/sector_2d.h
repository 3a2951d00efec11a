// A ring sector: the part of an annulus between two directions.
#ifndef VORSK_GEOM_SECTOR_2D_H
#define VORSK_GEOM_SECTOR_2D_H

#include <vorsk/geom/angle_deg.h>
#include <vorsk/geom/region_2d.h>
#include <vorsk/geom/vector_2d.h>

namespace vorsk {

/*!
  The points whose distance from the centre lies in [radiusMin, radiusMax] and
  whose direction lies in the sector running from angleLeftStart towards
  increasing degree to angleRightEnd (AngleDeg::isWithin).
*/
class Sector2D : public Region2D {
private:
    Vector2D M_center;
    double M_min_radius;
    double M_max_radius;
    AngleDeg M_angle_left_start;
    AngleDeg M_angle_right_end;

public:
    //! Negative radii are taken as zero and swapped radii are put in order.
    Sector2D(const Vector2D & center, double min_radius, double max_radius,
        const AngleDeg & left_start, const AngleDeg & right_end);

    const Vector2D & center() const { return M_center; }
    double radiusMin() const { return M_min_radius; }
    double radiusMax() const { return M_max_radius; }
    const AngleDeg & angleLeftStart() const { return M_angle_left_start; }
    const AngleDeg & angleRightEnd() const { return M_angle_right_end; }

    //! Degrees swept from the left start to the right end; equal ends sweep a full turn.
    double spanDegree() const;

    double area() const override;
    bool contains(const Vector2D & point) const override;
};

} // namespace vorsk

#endif
