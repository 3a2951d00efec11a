// Assertions on points computed by the geometry, shared by the geometry tests.
#ifndef VORSK_TESTS_SUPPORT_GEOM_EXPECT_H
#define VORSK_TESTS_SUPPORT_GEOM_EXPECT_H

#include <vorsk/geom/vector_2d.h>

#include <gtest/gtest.h>

#include <string>

namespace vorsk::test {

//! An invalid expected point asks for an invalid result; valid ones compare to within 1e-9.
inline void expectPoint(
    const Vector2D & actual, const Vector2D & expected, const std::string & what)
{
    if (!expected.isValid()) {
        EXPECT_FALSE(actual.isValid()) << what << ": got " << actual;
        return;
    }
    ASSERT_TRUE(actual.isValid()) << what;
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what << ": got " << actual;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what << ": got " << actual;
}

} // namespace vorsk::test

#endif
