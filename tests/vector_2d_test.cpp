/*
 * Pins down how Vector2D and AngleDeg behave in direction, guarded division and scaling, the error
 * value, rotation, products, weak equality and printing. Each test builds its own vectors, so none
 * depends on another or on their order. Results that pass through sines or cosines are compared
 * within a small tolerance, while plain arithmetic on small whole numbers is compared exactly.
 */
#include <vorsk/geom/vector_2d.h>

#include <gtest/gtest.h>

#include <sstream>

using vorsk::AngleDeg;
using vorsk::Vector2D;

TEST(Vector2DTest, DirectionOfEachQuadrantAndTheOrigin)
{
    struct Case {
        Vector2D v;
        double deg;
    };
    // The angle of two negative zeros from atan2 would be -180 degrees, so the second row holds
    // only if the origin gets its zero by a rule of its own. The fourth row fixes the half turn as
    // 180, not -180.
    const Case cases[] = {
        { Vector2D(0.0, 0.0), 0.0 },
        { Vector2D(-0.0, -0.0), 0.0 },
        { Vector2D(0.0, 1.0), 90.0 },
        { Vector2D(-1.0, 0.0), 180.0 },
        { Vector2D(0.0, -2.0), -90.0 },
        { Vector2D(1.0, 1.0), 45.0 },
        { Vector2D(-1.0, -1.0), -135.0 },
    };
    for (const Case & c : cases) {
        EXPECT_DOUBLE_EQ(c.v.th().degree(), c.deg) << c.v;
    }
}

TEST(Vector2DTest, GuardedOperationsLeaveTheVectorUnchanged)
{
    const Vector2D v(3.0, -4.0);
    struct Case {
        double divisor;
        Vector2D expected;
    };
    // A divisor no larger in size than EPSILON must leave the vector as it was, whatever its sign;
    // the third row makes the bound itself count as too small.
    const Case cases[] = {
        { 1.0e-7, v },
        { -1.0e-7, v },
        { Vector2D::EPSILON, v },
        { 0.0, v },
        { 2.0, Vector2D(1.5, -2.0) },
        { -0.5, Vector2D(-6.0, 8.0) },
    };
    for (const Case & c : cases) {
        Vector2D w = v;
        w /= c.divisor;
        EXPECT_EQ(w, c.expected) << "/= " << c.divisor;
        EXPECT_EQ(v / c.divisor, c.expected) << "/ " << c.divisor;
    }

    // A zero vector has no direction to stretch along, so it must stay zero.
    Vector2D zero;
    zero.setLength(5.0);
    EXPECT_EQ(zero, Vector2D(0.0, 0.0));
    EXPECT_EQ(Vector2D(1e-7, 0.0).normalizedVector(), Vector2D(1e-7, 0.0));

    // The length of (3, -4) is 5, so asking for 10 doubles both coordinates.
    Vector2D w = v;
    w.setLength(10.0);
    EXPECT_NEAR(w.x, 6.0, 1e-12);
    EXPECT_NEAR(w.y, -8.0, 1e-12);
}

TEST(Vector2DTest, InvalidWhenEitherCoordinateIsTheErrorValue)
{
    EXPECT_FALSE(Vector2D::INVALIDATED.isValid());
    EXPECT_FALSE(Vector2D(Vector2D::ERROR_VALUE, 0.0).isValid());
    EXPECT_FALSE(Vector2D(0.0, Vector2D::ERROR_VALUE).isValid());
    // Validity is lost by equality with the error value, not by size: its negative and 1e300 both
    // pass.
    EXPECT_TRUE(Vector2D(-Vector2D::ERROR_VALUE, 1e300).isValid());
    Vector2D v(1.0, 2.0);
    EXPECT_FALSE(v.invalidate().isValid());
    EXPECT_EQ(v, Vector2D::INVALIDATED);
}

TEST(Vector2DTest, RotationPolarFormAndProducts)
{
    const Vector2D r = Vector2D(2.0, 0.0).rotatedVector(90.0);
    EXPECT_NEAR(r.x, 0.0, 1e-12);
    EXPECT_NEAR(r.y, 2.0, 1e-12);
    Vector2D s(1.0, 1.0);
    // The vector (1, 1) points at 45 degrees, and 45 - 135 = -90, so its length, the root of 2,
    // ends up on the negative y axis.
    s.rotate(AngleDeg(-135.0));
    EXPECT_NEAR(s.x, 0.0, 1e-12);
    EXPECT_NEAR(s.y, -std::sqrt(2.0), 1e-12);

    const Vector2D p = Vector2D::polar2vector(2.0, AngleDeg(-60.0));
    EXPECT_NEAR(p.x, 1.0, 1e-12);
    EXPECT_NEAR(p.y, -std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(p.r(), 2.0, 1e-12);
    EXPECT_NEAR(p.th().degree(), -60.0, 1e-9);

    Vector2D d(3.0, 4.0);
    d.setDir(AngleDeg(180.0));
    EXPECT_NEAR(d.x, -5.0, 1e-12);
    EXPECT_NEAR(d.y, 0.0, 1e-12);

    const Vector2D a(1.0, 2.0);
    const Vector2D b(3.0, -1.0);
    // Inner: 1 * 3 + 2 * -1 = 1. Outer: 1 * -1 - 2 * 3 = -7, and swapping the operands flips its
    // sign.
    EXPECT_EQ(a.innerProduct(b), 1.0);
    EXPECT_EQ(a.outerProduct(b), -7.0);
    EXPECT_EQ(b.outerProduct(a), 7.0);
    EXPECT_EQ(a.dist2(b), 13.0);
    EXPECT_EQ(a + b, Vector2D(4.0, 1.0));
    EXPECT_EQ(a - b, Vector2D(-2.0, 3.0));
    EXPECT_EQ(-a, Vector2D(-1.0, -2.0));
    EXPECT_EQ(a * 2.0, Vector2D(2.0, 4.0));
}

TEST(Vector2DTest, WeakEqualityToleratesLessThanEpsilon)
{
    const Vector2D a(1.0, 1.0);
    EXPECT_TRUE(a.equalsWeakly(Vector2D(1.0 + 0.9e-6, 1.0 - 0.9e-6)));
    EXPECT_FALSE(a.equalsWeakly(Vector2D(1.0 + 1.1e-6, 1.0)));
    EXPECT_FALSE(a.equals(Vector2D(1.0 + 0.9e-6, 1.0)));
}

TEST(Vector2DTest, PrintsWithTheStreamFormatting)
{
    std::ostringstream os;
    os << Vector2D(1.5, -2.0) << ' ' << AngleDeg(-90.0) << ' ';
    os.precision(2);
    os << Vector2D(1.0 / 3.0, 2.0);
    // The space is streamed while the argument is evaluated, so it comes before the vector.
    // Rounding to steps of 0.1 turns 1.26 into 1.3, and -0.04 must print as 0, not -0.
    Vector2D(1.26, -0.04).printRound(os << ' ', 0.1);
    EXPECT_EQ(os.str(), "(1.5, -2) -90 (0.33, 2) (1.3, 0)");
}
