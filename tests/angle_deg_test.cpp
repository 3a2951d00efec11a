/*
 * Pins down the rules of the angle type: degrees are kept in the closed range from -180 to 180,
 * and arithmetic brings its result back into it. The tests mainly walk tables of inputs and
 * expected values chosen around the wrap. Both ends of the range are stored as distinct values
 * although they are one direction, so comparisons have to allow for that. Sectors run from the
 * left edge to the right edge towards increasing degree, a convention shared by the containment
 * and bisection tests. The last test covers the clamping helper for plain numbers.
 */
#include <vorsk/geom/angle_deg.h>
#include <vorsk/math_util.h>

#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using vorsk::AngleDeg;

TEST(AngleDegTest, NormalisesIntoClosedHalfTurnRange)
{
    struct Case {
        double in;
        double out;
    };
    // Whole turns drop out, and an exact half turn keeps its sign: 540 gives 180 but -540 gives
    // -180. For 1.0e6, taking off 2777 turns (999720) leaves 280, which is past 180 and so becomes
    // -80.
    const Case cases[] = {
        { 0.0, 0.0 },
        { 180.0, 180.0 },
        { -180.0, -180.0 },
        { 540.0, 180.0 },
        { -540.0, -180.0 },
        { -190.0, 170.0 },
        { 190.0, -170.0 },
        { 725.0, 5.0 },
        { -725.0, -5.0 },
        { 360.0, 0.0 },
        { -360.0, 0.0 },
        { 720.0, 0.0 },
        { 1.0e6, -80.0 },
        { 359.5, -0.5 },
    };
    for (const Case & c : cases) {
        // Construction, assignment from a double and the static function must agree; a value that
        // entered unnormalised by one of them would break the range for later comparisons.
        EXPECT_NEAR(AngleDeg(c.in).degree(), c.out, 1e-9) << "in " << c.in;
        AngleDeg assigned;
        assigned = c.in;
        EXPECT_NEAR(assigned.degree(), c.out, 1e-9) << "assigned " << c.in;
        EXPECT_NEAR(AngleDeg::normalize_angle(c.in), c.out, 1e-9) << "static " << c.in;
    }
}

TEST(AngleDegTest, ArithmeticNormalisesItsResult)
{
    AngleDeg a(170.0);
    // 170 + 20 is 190, which wraps to -170; taking 20 off again gives -190, which wraps back to
    // 170. The steps change one object in turn, so their order matters.
    a += 20.0;
    EXPECT_DOUBLE_EQ(a.degree(), -170.0);
    a -= AngleDeg(20.0);
    EXPECT_DOUBLE_EQ(a.degree(), 170.0);
    EXPECT_DOUBLE_EQ((AngleDeg(-170.0) - AngleDeg(20.0)).degree(), 170.0);
    EXPECT_DOUBLE_EQ((AngleDeg(100.0) + AngleDeg(100.0)).degree(), -160.0);
    // Negation stays in the closed range too: -180 is a legal value and is not turned into 180.
    EXPECT_DOUBLE_EQ((-AngleDeg(180.0)).degree(), -180.0);
    a = 100.0;
    a *= 3.0;
    EXPECT_DOUBLE_EQ(a.degree(), -60.0);
    a /= 0.0; // a near-zero divisor leaves the angle alone
    EXPECT_DOUBLE_EQ(a.degree(), -60.0);
}

TEST(AngleDegTest, LeftOfUsesTheShorterWayRound)
{
    struct Case {
        double self;
        double other;
        bool left;
        bool left_equal;
    };
    // Left means that the other angle is reached by turning less than half a turn towards
    // increasing degree. From 170 to -170 that turn is 20, so the answer is true although the
    // number is smaller. At exactly half a turn neither way is shorter, and both tests say false.
    const Case cases[] = {
        { 0.0, 10.0, true, true },
        { 10.0, 0.0, false, false },
        { 170.0, -170.0, true, true },
        { -170.0, 170.0, false, false },
        { 30.0, 30.0, false, true },
        { 0.0, 180.0, false, false },
        { 0.0, -180.0, false, false },
    };
    for (const Case & c : cases) {
        const AngleDeg self(c.self);
        const AngleDeg other(c.other);
        EXPECT_EQ(self.isLeftOf(other), c.left) << c.self << " -> " << c.other;
        EXPECT_EQ(self.isLeftEqualOf(other), c.left_equal) << c.self << " -> " << c.other;
        // the right tests are the mirror images
        EXPECT_EQ(other.isRightOf(self), c.left) << c.self << " -> " << c.other;
        EXPECT_EQ(other.isRightEqualOf(self), c.left_equal) << c.self << " -> " << c.other;
    }
}

TEST(AngleDegTest, IsWithinHandlesWrappingAndWideSectors)
{
    struct Case {
        double self;
        double left;
        double right;
        bool within;
    };
    // Swapping the edges gives the other part of the circle: -90 to 90 holds 0, while 90 to -90
    // holds 180. From 10 to 0 the sector spans 350 degrees and leaves out just the gap between 0
    // and 10, so 5 fails while 180 passes.
    const Case cases[] = {
        // narrow sector across +-180
        { 170.0, 160.0, -170.0, true },
        { 180.0, 160.0, -170.0, true },
        { -175.0, 160.0, -170.0, true },
        { 160.0, 160.0, -170.0, true }, // edges included
        { -170.0, 160.0, -170.0, true },
        { 0.0, 160.0, -170.0, false },
        { 150.0, 160.0, -170.0, false },
        // narrow sector not wrapping
        { 0.0, -10.0, 20.0, true },
        { -20.0, -10.0, 20.0, false },
        // a half turn and more
        { 0.0, -90.0, 90.0, true },
        { 180.0, -90.0, 90.0, false },
        { 180.0, 90.0, -90.0, true },
        { 0.0, 90.0, -90.0, false },
        { 180.0, 10.0, 0.0, true },
        { 5.0, 10.0, 0.0, false },
        { 0.0, 10.0, 0.0, true },
        { 10.0, 10.0, 0.0, true },
    };
    for (const Case & c : cases) {
        EXPECT_EQ(AngleDeg(c.self).isWithin(AngleDeg(c.left), AngleDeg(c.right)), c.within)
            << c.self << " in [" << c.left << ", " << c.right << "]";
    }
}

TEST(AngleDegTest, BisectFollowsTheSectorTowardsIncreasingDegree)
{
    struct Case {
        double left;
        double right;
        double expected;
    };
    // The result is left plus half the span. From 90 to 0 the span is 270, so 90 + 135 = 225,
    // stored as -135; from 0 to 90 it is 45.
    const Case cases[] = {
        { 170.0, -170.0, 180.0 },
        { -170.0, 170.0, 0.0 },
        { 0.0, 90.0, 45.0 },
        { 90.0, 0.0, -135.0 },
        { 90.0, -90.0, 180.0 },
        // an exact half turn to the left runs through left + 90
        { -90.0, 90.0, 0.0 },
        { 0.0, 180.0, 90.0 },
        { -180.0, 0.0, -90.0 },
    };
    for (const Case & c : cases) {
        const AngleDeg b = AngleDeg::bisect(AngleDeg(c.left), AngleDeg(c.right));
        // The difference is normalised before it is compared, because 180 and -180 are the same
        // direction: -180 against an expected 180 differs by -360, which becomes 0.
        EXPECT_NEAR(std::fabs(AngleDeg(b.degree() - c.expected).degree()), 0.0, 1e-9)
            << "bisect(" << c.left << ", " << c.right << ") = " << b;
        // the result lies in the sector it halves
        EXPECT_TRUE(b.isWithin(AngleDeg(c.left), AngleDeg(c.right)))
            << "bisect(" << c.left << ", " << c.right << ") = " << b;
    }
}

TEST(AngleDegTest, MinMaxReachTheExtremesInsideTheRange)
{
    enum Fn { SIN, COS };
    struct Case {
        Fn fn;
        double deg;
        double err;
        double min;
        double max;
    };
    const double s60 = std::sin(60.0 * AngleDeg::DEG2RAD);
    const double c150 = std::cos(150.0 * AngleDeg::DEG2RAD);
    // The extremes lie at the ends of the range unless the curve turns inside it. 80 +- 20 covers
    // 60 to 100 and passes 90, so the maximum is 1; the minimum is sin 60 (0.866), since sin 100
    // (0.985) is larger.
    const Case cases[] = {
        { SIN, 80.0, 20.0, s60, 1.0 },
        { SIN, -80.0, 20.0, -1.0, -s60 },
        { SIN, 180.0, 180.0, -1.0, 1.0 },
        { SIN, -180.0, 10.0, std::sin(-170.0 * AngleDeg::DEG2RAD),
            std::sin(-190.0 * AngleDeg::DEG2RAD) },
        { SIN, 30.0, 0.0, 0.5, 0.5 },
        { COS, 170.0, 20.0, -1.0, c150 },
        { COS, -170.0, 20.0, -1.0, c150 },
        { COS, 10.0, 20.0, std::cos(30.0 * AngleDeg::DEG2RAD), 1.0 },
        { COS, 0.0, 180.0, -1.0, 1.0 },
    };
    for (const Case & c : cases) {
        // No sine or cosine takes these starting values, so an output left unwritten shows up.
        double mn = 99.0;
        double mx = -99.0;
        if (c.fn == SIN) {
            AngleDeg(c.deg).sinMinMax(c.err, &mn, &mx);
        } else {
            AngleDeg(c.deg).cosMinMax(c.err, &mn, &mx);
        }
        EXPECT_NEAR(mn, c.min, 1e-12) << (c.fn == SIN ? "sin " : "cos ") << c.deg << "+-" << c.err;
        EXPECT_NEAR(mx, c.max, 1e-12) << (c.fn == SIN ? "sin " : "cos ") << c.deg << "+-" << c.err;
    }
    // an extreme inside the range is exact, not the sine of a rounded angle
    double mn = 0.0;
    double mx = 0.0;
    AngleDeg(80.0).sinMinMax(20.0, &mn, &mx);
    EXPECT_EQ(mx, 1.0);
    AngleDeg(170.0).cosMinMax(20.0, &mn, &mx);
    EXPECT_EQ(mn, -1.0);
}

TEST(AngleDegTest, MinMaxReportAnErrorRangeOutsideAHalfTurn)
{
    struct Case {
        bool sine;
        double err;
        const char * line;
    };
    // The error has to lie between 0 and 180. Outside that the call reports once and still writes
    // its outputs, as the widest possible range from -1 to 1.
    const Case cases[] = {
        { true, 181.0, "AngleDeg::sinMinMax() invalid error range. 181" },
        { true, -1.0, "AngleDeg::sinMinMax() invalid error range. -1" },
        { false, 181.0, "AngleDeg::cosMinMax() invalid error range. 181" },
        { false, -0.5, "AngleDeg::cosMinMax() invalid error range. -0.5" },
    };
    vorsk_test::ProcessReportCapture capture;
    for (const Case & c : cases) {
        double mn = 0.0;
        double mx = 0.0;
        if (c.sine) {
            AngleDeg(45.0).sinMinMax(c.err, &mn, &mx);
        } else {
            AngleDeg(45.0).cosMinMax(c.err, &mn, &mx);
        }
        EXPECT_EQ(capture.take(), vorsk_test::errorReports("angle_deg", { c.line }));
        EXPECT_EQ(mn, -1.0);
        EXPECT_EQ(mx, 1.0);
    }
}

TEST(AngleDegTest, Atan2DegreesFaceZeroAtTheOrigin)
{
    EXPECT_EQ(AngleDeg::atan2_deg(0.0, 0.0), 0.0);
    EXPECT_EQ(AngleDeg::atan2_deg(-0.0, -0.0), 0.0); // plain atan2 would give -180
    // The arguments are y, then x, so (1, 0) points to 90.
    EXPECT_DOUBLE_EQ(AngleDeg::atan2_deg(1.0, 0.0), 90.0);
    EXPECT_DOUBLE_EQ(AngleDeg::atan2_deg(0.0, -1.0), 180.0);
    EXPECT_DOUBLE_EQ(AngleDeg::acos_deg(1.0 + 1e-15), 0.0); // rounding must not give NaN
    EXPECT_DOUBLE_EQ(AngleDeg::asin_deg(-1.0 - 1e-15), -90.0);
}

TEST(MathUtilTest, MinMaxClampsIncludingTheEndsAndNaN)
{
    struct Case {
        double value;
        double expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The arguments are lower limit, value, upper limit. NaN compares false with everything, so
    // the order of the comparisons decides where it ends up; it has to be the lower limit.
    const Case cases[] = {
        { -5.0, -1.0 },
        { -1.0, -1.0 },
        { 0.25, 0.25 },
        { 2.0, 2.0 },
        { 7.0, 2.0 },
        { -inf, -1.0 },
        { inf, 2.0 },
        { std::nan(""), -1.0 },
    };
    for (const Case & c : cases) {
        EXPECT_EQ(vorsk::min_max(-1.0, c.value, 2.0), c.expected) << c.value;
    }
    EXPECT_EQ(vorsk::min_max(0, 300, 255), 255);
    EXPECT_EQ(vorsk::min_max(0, -3, 255), 0);
}
