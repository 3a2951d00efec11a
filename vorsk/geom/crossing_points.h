// The at most two points where a line, ray or segment crosses a convex boundary.
#ifndef VORSK_GEOM_CROSSING_POINTS_H
#define VORSK_GEOM_CROSSING_POINTS_H

#include <vorsk/geom/ray_2d.h>
#include <vorsk/geom/segment_2d.h>
#include <vorsk/geom/vector_2d.h>

#include <cmath>

namespace vorsk {

/*!
  Shared by the regions' intersection operations: they gather the crossings
  of the whole line here, drop those off the ray or segment, and write what
  is left to the caller's optional outputs.
*/
class CrossingPoints {
private:
    Vector2D M_points[2];
    int M_size = 0;

public:
    int size() const { return M_size; }
    bool full() const { return M_size == 2; }
    const Vector2D & operator[](const int i) const { return M_points[i]; }

    //! Adds a valid point unless it lies within tolerance (in x and in y) of the one held.
    void add(const Vector2D & p, const double tolerance)
    {
        if (full() || !p.isValid()) {
            return;
        }
        if (M_size == 1 && std::fabs(M_points[0].x - p.x) < tolerance
            && std::fabs(M_points[0].y - p.y) < tolerance) {
            return;
        }
        M_points[M_size++] = p;
    }

    //! Drops the points that fail keep; a kept second point moves to the front.
    template <typename Keep> CrossingPoints & keepWhere(const Keep & keep)
    {
        if (M_size == 2 && !keep(M_points[1])) {
            --M_size;
        }
        if (M_size >= 1 && !keep(M_points[0])) {
            M_points[0] = M_points[1];
            --M_size;
        }
        return *this;
    }

    //! Keeps the crossings of the segment's line that lie on the segment.
    CrossingPoints & keepOn(const Segment2D & segment)
    {
        return keepWhere([&segment](const Vector2D & p) { return segment.contains(p); });
    }

    //! Keeps the crossings of the ray's line that are not behind its origin.
    CrossingPoints & keepOn(const Ray2D & ray)
    {
        return keepWhere([&ray](const Vector2D & p) { return ray.isAhead(p); });
    }

    //! Writes the points to the non-null outputs and returns how many there are.
    int write(Vector2D * sol1, Vector2D * sol2) const
    {
        if (M_size >= 1 && sol1) {
            *sol1 = M_points[0];
        }
        if (M_size >= 2 && sol2) {
            *sol2 = M_points[1];
        }
        return M_size;
    }
};

} // namespace vorsk

#endif
