// A closed region of the plane.
#ifndef VORSK_GEOM_REGION_2D_H
#define VORSK_GEOM_REGION_2D_H

#include <vorsk/geom/vector_2d.h>

namespace vorsk {

class Region2D {
protected:
    Region2D() = default;
    // copies only through the concrete classes, so that nothing is sliced
    Region2D(const Region2D &) = default;
    Region2D & operator=(const Region2D &) = default;

public:
    virtual ~Region2D() = default;

    virtual double area() const = 0;
    virtual bool contains(const Vector2D & point) const = 0;
};

} // namespace vorsk

#endif
