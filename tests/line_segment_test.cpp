/*
 * Checks planar lines, segments, rays and sizes against points and distances worked out by hand.
 * Most tests run a table of shapes through the queries under test and compare each result with the
 * row. A missing single intersection is expected as an invalidated vector, so hits and misses
 * share one table. Symmetric queries are often asked in both orders. The tests share only that
 * constant and do not depend on the order they run in.
 */
#include <vorsk/geom/line_2d.h>
#include <vorsk/geom/ray_2d.h>
#include <vorsk/geom/segment_2d.h>
#include <vorsk/geom/size_2d.h>

#include <support/geom_expect.h>
#include <support/report_capture.h>

#include <gtest/gtest.h>

using vorsk::AngleDeg;
using vorsk::Line2D;
using vorsk::Ray2D;
using vorsk::Segment2D;
using vorsk::Vector2D;
using vorsk::test::expectPoint;

namespace {

// Expected value wherever there is no single point to return. The first test also relies on its
// isValid() being false to work out which rows are parallel.
const Vector2D NONE = Vector2D::INVALIDATED;

} // namespace

TEST(Line2DTest, IntersectionOfCrossingParallelAndEqualLines)
{
    struct Case {
        const char * name;
        Line2D l1;
        Line2D l2;
        Vector2D expected;
    };
    // Coefficients mean ax + by + c = 0, so 2x - 4 = 0 and 10y + 5 = 0 meet at (2, -0.5) whatever
    // the length of (a, b). Headings of 30 and -150 degrees are opposite ways along one direction
    // and so count as parallel.
    const Case cases[] = {
        { "axes", Line2D(Vector2D(-1, 0), Vector2D(1, 0)), Line2D(Vector2D(0, -1), Vector2D(0, 1)),
            Vector2D(0, 0) },
        { "diagonals", Line2D(Vector2D(0, 0), Vector2D(2, 2)),
            Line2D(Vector2D(0, 2), Vector2D(2, 0)), Vector2D(1, 1) },
        { "by angle", Line2D(Vector2D(1, 1), AngleDeg(90)), Line2D(Vector2D(0, 3), AngleDeg(180)),
            Vector2D(1, 3) },
        { "unnormalised coefficients", Line2D(2, 0, -4), Line2D(0, 10, 5), Vector2D(2, -0.5) },
        { "parallel", Line2D(Vector2D(0, 0), Vector2D(1, 1)),
            Line2D(Vector2D(0, 1), Vector2D(1, 2)), NONE },
        { "same line", Line2D(Vector2D(0, 0), Vector2D(1, 1)),
            Line2D(Vector2D(2, 2), Vector2D(5, 5)), NONE },
        { "parallel by angle", Line2D(Vector2D(0, 0), AngleDeg(30)),
            Line2D(Vector2D(5, 0), AngleDeg(-150)), NONE },
    };
    for (const Case & c : cases) {
        expectPoint(Line2D::intersection(c.l1, c.l2), c.expected, c.name);
        // The member form gets the lines swapped, so each row covers both forms and both orders.
        expectPoint(c.l2.intersection(c.l1), c.expected, c.name);
        // The flag follows from the expected point: equal lines have no single common point either
        // and must count as parallel.
        EXPECT_EQ(c.l1.isParallel(c.l2), !c.expected.isValid()) << c.name;
    }
}

TEST(Line2DTest, PerpendicularProjectionAndDistance)
{
    const Line2D l(Vector2D(0, 1), Vector2D(4, 1)); // y = 1, (a, b) of length 4
    const Line2D p = l.perpendicular(Vector2D(3, 7));
    expectPoint(l.intersection(p), Vector2D(3, 1), "foot");
    expectPoint(l.projection(Vector2D(-2, -5)), Vector2D(-2, 1), "projection");
    // With (a, b) of length 4 the line's value at y = -5 has magnitude 24, which becomes a
    // distance of 6 only after dividing by that length. The squared form divides by the squared
    // length: 576 / 16 = 36.
    EXPECT_DOUBLE_EQ(l.dist(Vector2D(-2, -5)), 6.0);
    EXPECT_DOUBLE_EQ(l.dist2(Vector2D(-2, -5)), 36.0);
    EXPECT_DOUBLE_EQ(l.getY(123.0), 1.0);
    // On a horizontal line a is 0, so y does not determine an x and the error value comes back.
    EXPECT_EQ(l.getX(1.0), Line2D::ERROR_VALUE);
}

TEST(Line2DTest, PerpendicularBisectorIsEquidistant)
{
    const Vector2D p1(1, 2);
    const Vector2D p2(5, -4);
    const Line2D b = Line2D::perpendicular_bisector(p1, p2);
    // Two distinct points fix a line, so equal distances at both feet show that the entire line is
    // equidistant. The tolerance absorbs the rounding of the projection.
    for (const Vector2D & on : { b.projection(Vector2D(0, 0)), b.projection(Vector2D(10, 3)) }) {
        EXPECT_NEAR(on.dist(p1), on.dist(p2), 1e-9) << on;
    }
    // The midpoint is ((1 + 5) / 2, (2 - 4) / 2) = (3, -1).
    expectPoint(b.intersection(Line2D(p1, p2)), Vector2D(3, -1), "midpoint");
}

TEST(Line2DTest, PerpendicularBisectorOfCoincidentPointsReportsAndIsHorizontal)
{
    vorsk_test::ProcessReportCapture capture;
    // The points differ by 1e-11, which still counts as coincident; the report prints both as (1,
    // 2).
    const Line2D b = Line2D::perpendicular_bisector(Vector2D(1, 2), Vector2D(1, 2 + 1e-11));
    EXPECT_EQ(capture.reports(),
        vorsk_test::errorReports("line_2d",
            { "(Line2D::perpendicular_bisector) ***ERROR*** input points have same coordinate "
              "values (1, 2)(1, 2)" }));
    EXPECT_EQ(b.a(), 0.0);
    // This comparison tolerates far less than 1e-11, so the fallback line has to lie at the first
    // point's y, not at the second's or halfway between.
    EXPECT_DOUBLE_EQ(b.getY(-50.0), 2.0);
}

TEST(Segment2DTest, SegmentIntersectionWithAndWithoutEndPoints)
{
    struct Case {
        const char * name;
        Segment2D s1;
        Segment2D s2;
        Vector2D with_end;
        Vector2D without_end;
        // May be true while both expected points are NONE: overlapping collinear segments do meet,
        // but in no single point that could be returned.
        bool exist;
        // True only for a crossing inside both segments. Touching an end point or overlapping on
        // one line does not count.
        bool proper;
    };
    const Case cases[] = {
        { "crossing", Segment2D(0, 0, 2, 2), Segment2D(0, 2, 2, 0), Vector2D(1, 1), Vector2D(1, 1),
            true, true },
        { "touching at end points", Segment2D(0, 0, 1, 0), Segment2D(1, 0, 1, 1), Vector2D(1, 0),
            NONE, true, false },
        { "end point inside the other", Segment2D(0, 0, 2, 0), Segment2D(1, 0, 1, 3),
            Vector2D(1, 0), NONE, true, false },
        { "lines cross beyond the ends", Segment2D(0, 0, 1, 0), Segment2D(2, -1, 2, 1), NONE, NONE,
            false, false },
        { "parallel", Segment2D(0, 0, 1, 0), Segment2D(0, 1, 1, 1), NONE, NONE, false, false },
        { "collinear overlapping", Segment2D(0, 0, 2, 0), Segment2D(1, 0, 3, 0), NONE, NONE, true,
            false },
        { "collinear apart", Segment2D(0, 0, 1, 0), Segment2D(2, 0, 3, 0), NONE, NONE, false,
            false },
        { "collinear vertical touching", Segment2D(0, 0, 0, 1), Segment2D(0, 1, 0, 2), NONE, NONE,
            true, false },
    };
    for (const Case & c : cases) {
        expectPoint(c.s1.intersection(c.s2, true), c.with_end, std::string(c.name) + " (with)");
        expectPoint(
            c.s1.intersection(c.s2, false), c.without_end, std::string(c.name) + " (without)");
        EXPECT_EQ(c.s1.existIntersection(c.s2), c.exist) << c.name;
        EXPECT_EQ(c.s2.existIntersection(c.s1), c.exist) << c.name << " (swapped)";
        EXPECT_EQ(c.s1.existIntersectionExceptEndpoint(c.s2), c.proper) << c.name;
        EXPECT_EQ(c.s1.intersects(c.s2), c.exist) << c.name;
    }
}

TEST(Segment2DTest, ZeroLengthSegments)
{
    struct Case {
        const char * name;
        Segment2D s1;
        Segment2D s2;
        bool exist;
    };
    // For a point on the other segment's line every orientation is zero, so orientation alone
    // cannot reject (3, 3); it has to be compared with the extent 0 to 2.
    const Case cases[] = {
        { "point on segment", Segment2D(1, 1, 1, 1), Segment2D(0, 0, 2, 2), true },
        { "point on the line beyond the end", Segment2D(3, 3, 3, 3), Segment2D(0, 0, 2, 2), false },
        { "point off the line", Segment2D(1, 0, 1, 0), Segment2D(0, 0, 2, 2), false },
        { "point at an end", Segment2D(2, 2, 2, 2), Segment2D(0, 0, 2, 2), true },
        { "equal points", Segment2D(1, 1, 1, 1), Segment2D(1, 1, 1, 1), true },
        { "distinct points", Segment2D(1, 1, 1, 1), Segment2D(1, 2, 1, 2), false },
        { "point on a vertical segment", Segment2D(0, 1, 0, 1), Segment2D(0, 0, 0, 2), true },
    };
    for (const Case & c : cases) {
        EXPECT_EQ(c.s1.existIntersection(c.s2), c.exist) << c.name;
        // Swapping puts the zero-length segment on the argument side as well.
        EXPECT_EQ(c.s2.existIntersection(c.s1), c.exist) << c.name << " (swapped)";
    }

    const Segment2D dot(1, 1, 1, 1);
    // From (1, 1) to (4, 5) is 3 across and 4 up, hence 5.
    EXPECT_DOUBLE_EQ(dot.dist(Vector2D(4, 5)), 5.0);
    EXPECT_EQ(dot.nearestPoint(Vector2D(4, 5)), Vector2D(1, 1));
    EXPECT_EQ(dot.projection(Vector2D(4, 5)), Vector2D(1, 1));
    // The nearest point of the vertical segment is (4, 1), inside it, so the distance is purely
    // horizontal.
    EXPECT_DOUBLE_EQ(dot.dist(Segment2D(4, 0, 4, 10)), 3.0);
    // The queries above still answer for such a segment; isValid() reports the missing length and
    // is no precondition for them.
    EXPECT_FALSE(dot.isValid());
}

TEST(Segment2DTest, NearestPointDistanceAndProjection)
{
    const Segment2D s(0, 0, 10, 0);
    struct Case {
        Vector2D p;
        Vector2D nearest;
        double dist;
        Vector2D projection;
        bool on_weakly;
    };
    // Nearest points are clamped to the ends, while a projection whose foot falls outside is NONE.
    // The last row lies 0.5e-6 past the end, within tolerance: the nearest point is clamped to
    // (10, 0), but the projection keeps the overshoot and the point counts as weakly on the
    // segment.
    const Case cases[] = {
        { Vector2D(5, 3), Vector2D(5, 0), 3.0, Vector2D(5, 0), false },
        { Vector2D(-3, -4), Vector2D(0, 0), 5.0, NONE, false },
        { Vector2D(13, 4), Vector2D(10, 0), 5.0, NONE, false },
        { Vector2D(10, -2), Vector2D(10, 0), 2.0, Vector2D(10, 0), false },
        { Vector2D(7, 0), Vector2D(7, 0), 0.0, Vector2D(7, 0), true },
        { Vector2D(10 + 0.5e-6, 0), Vector2D(10, 0), 0.5e-6, Vector2D(10 + 0.5e-6, 0), true },
    };
    for (const Case & c : cases) {
        expectPoint(s.nearestPoint(c.p), c.nearest, "nearest");
        EXPECT_NEAR(s.dist(c.p), c.dist, 1e-12) << c.p;
        // Reversal swaps which end does the clamping, and the distance must not notice.
        EXPECT_NEAR(s.reversedSegment().dist(c.p), c.dist, 1e-12) << c.p;
        expectPoint(s.projection(c.p), c.projection, "projection");
        EXPECT_EQ(s.onSegmentWeakly(c.p), c.on_weakly) << c.p;
    }
    // The ends are 2 and 8 away, and the larger distance is wanted.
    EXPECT_DOUBLE_EQ(s.farthestDist(Vector2D(2, 0)), 8.0);

    // a segment far shorter than the vector tolerance still yields points on it
    const Segment2D tiny(0, 0, 1e-4, 0);
    expectPoint(tiny.nearestPoint(Vector2D(5e-5, 1)), Vector2D(5e-5, 0), "tiny nearest");
}

TEST(Segment2DTest, OnSegmentAndLineTests)
{
    const Segment2D s(0, 0, 4, 2);
    EXPECT_TRUE(s.onSegment(Vector2D(2, 1)));
    EXPECT_TRUE(s.onSegment(Vector2D(4, 2)));
    EXPECT_FALSE(s.onSegment(Vector2D(6, 3))); // on the line, past the end
    EXPECT_FALSE(s.onSegment(Vector2D(2, 1.5)));

    // On s, y is x / 2, so x = 3 gives (3, 1.5).
    const Line2D vertical(Vector2D(3, -5), Vector2D(3, 5));
    EXPECT_TRUE(s.existIntersection(vertical));
    expectPoint(s.intersection(vertical), Vector2D(3, 1.5), "segment x line");
    // A line through an end point counts as a hit, unlike one at x = 5, past the end.
    const Line2D through_end(Vector2D(4, -5), Vector2D(4, 5));
    EXPECT_TRUE(s.existIntersection(through_end));
    expectPoint(s.intersection(through_end), Vector2D(4, 2), "through end");
    const Line2D missing(Vector2D(5, -5), Vector2D(5, 5));
    EXPECT_FALSE(s.existIntersection(missing));
    expectPoint(s.intersection(missing), NONE, "missing");
    expectPoint(s.intersection(Line2D(Vector2D(0, 1), Vector2D(4, 3))), NONE, "parallel");

    EXPECT_DOUBLE_EQ(Segment2D(0, 0, 10, 0).dist(Segment2D(0, 2, 10, 3)), 2.0);
    // The segments cross at (5, 0) while the nearest end point is 1 away, so measuring from end
    // points alone would miss the zero.
    EXPECT_DOUBLE_EQ(Segment2D(0, 0, 10, 0).dist(Segment2D(5, -1, 5, 1)), 0.0);
}

TEST(Ray2DTest, DirectionTestAndIntersections)
{
    const Ray2D ray(Vector2D(1, 1), Vector2D(3, 3)); // heading 45 degrees
    EXPECT_NEAR(ray.dir().degree(), 45.0, 1e-12);
    // Seen from (1, 1) this point lies at about 45.3 degrees, inside the margin of 1. The next
    // lies at about 48, and the last is directly behind.
    EXPECT_TRUE(ray.inRightDir(Vector2D(10, 10.1), 1.0));
    EXPECT_FALSE(ray.inRightDir(Vector2D(10, 11), 1.0));
    EXPECT_FALSE(ray.inRightDir(Vector2D(-5, -5), 1.0));

    expectPoint(ray.intersection(Line2D(Vector2D(0, 4), Vector2D(1, 4))), Vector2D(4, 4), "ahead");
    // The full lines would meet at (-4, -4), behind the ray's origin.
    expectPoint(ray.intersection(Line2D(Vector2D(0, -4), Vector2D(1, -4))), NONE, "behind");
    // This line contains the ray, so there is no single point to give.
    expectPoint(ray.intersection(Line2D(Vector2D(0, 0), AngleDeg(45))), NONE, "parallel");
    expectPoint(
        ray.intersection(Ray2D(Vector2D(5, 1), AngleDeg(135))), Vector2D(3, 3), "rays meet");
    // The carrying lines still meet at (3, 3), ahead of the first ray but behind the second; both
    // directions have to agree.
    expectPoint(ray.intersection(Ray2D(Vector2D(5, 1), AngleDeg(-45))), NONE, "other points away");
}

// Negative extents lose their sign in the constructor and in the setter alike, so width 3 and
// height 4 give a diagonal of 5.
TEST(Size2DTest, KeepsAbsoluteExtents)
{
    vorsk::Size2D size(-3.0, 4.0);
    EXPECT_EQ(size.length(), 3.0);
    EXPECT_EQ(size.diagonal(), 5.0);
    size.setWidth(-2.0);
    EXPECT_EQ(size.width(), 2.0);
}
