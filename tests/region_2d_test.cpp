/*
 * Checks triangles, circles, rectangles and sectors against results worked out by hand: what they
 * contain, their areas, and where lines, segments, rays and circles cross them. Crossings go
 * through expectCrossings(), which compares the count, both points in their order, and a second
 * call without outputs. The containment tables fix who owns the boundary: triangles and rectangles
 * include their edges, a circle does not. Degenerate input is covered too, with the error reports
 * of collinear or coincident points captured and compared.
 */
#include <vorsk/geom/circle_2d.h>
#include <vorsk/geom/rect_2d.h>
#include <vorsk/geom/sector_2d.h>
#include <vorsk/geom/triangle_2d.h>

#include <support/geom_expect.h>
#include <support/report_capture.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vorsk::AngleDeg;
using vorsk::Circle2D;
using vorsk::Line2D;
using vorsk::Ray2D;
using vorsk::Rect2D;
using vorsk::Region2D;
using vorsk::Sector2D;
using vorsk::Segment2D;
using vorsk::Size2D;
using vorsk::Triangle2D;
using vorsk::Vector2D;
using vorsk::test::expectPoint;

namespace {

const Vector2D NONE = Vector2D::INVALIDATED;

//! Expected crossings: the count and the points in the order they are written.
struct Crossings {
    // The defaults let a case be written as { 0 } or { 1, point }; a point left out stays
    // invalidated.
    int n = 0;
    Vector2D p1 = Vector2D::INVALIDATED;
    Vector2D p2 = Vector2D::INVALIDATED;
};

// Both outputs start invalidated and are compared even when fewer crossings are expected, so a
// shape that writes a point it does not count fails here. ASSERT_EQ leaves only this helper: after
// a wrong count the points are skipped, and the caller goes on with its next case.
template <typename Shape, typename Path>
void expectCrossings(
    const Shape & shape, const Path & path, const Crossings & expected, const std::string & what)
{
    Vector2D s1 = NONE;
    Vector2D s2 = NONE;
    ASSERT_EQ(shape.intersection(path, &s1, &s2), expected.n) << what;
    expectPoint(s1, expected.n >= 1 ? expected.p1 : NONE, what + " first");
    expectPoint(s2, expected.n >= 2 ? expected.p2 : NONE, what + " second");
    // Callers may want the count alone, so null outputs must be accepted and give the same number.
    EXPECT_EQ(shape.intersection(path, nullptr, nullptr), expected.n) << what << " (no outputs)";
}

template <typename Path> struct PathCase {
    const char * name;
    Path path;
    Crossings expected;
};

// Taking the array by reference lets N and the path type be deduced from the table, which is why
// each kind of path has a table of its own.
template <typename Shape, typename Path, std::size_t N>
void expectAllCrossings(const Shape & shape, const PathCase<Path> (&cases)[N])
{
    for (const PathCase<Path> & k : cases) {
        expectCrossings(shape, k.path, k.expected, k.name);
    }
}

} // namespace

TEST(Triangle2DTest, ContainsEdgesAndVerticesInEitherWinding)
{
    const Vector2D a(0, 0);
    const Vector2D b(4, 0);
    const Vector2D c(0, 4);
    const Triangle2D ccw(a, b, c);
    const Triangle2D cw(a, c, b);
    ASSERT_TRUE(ccw.ccw());
    ASSERT_FALSE(cw.ccw());

    struct Case {
        Vector2D p;
        bool inside;
    };
    // The slanted edge is x + y = 4, so (2, 2) lies on it and (3, 3) beyond it. (5, -1) and (-1,
    // 0) lie on the extension of an edge but outside the triangle, which a test against the edge's
    // line alone would miss.
    const Case cases[] = {
        { Vector2D(1, 1), true },
        { Vector2D(2, 0), true },
        { Vector2D(2, 2), true },
        { Vector2D(0, 3), true },
        { Vector2D(0, 0), true },
        { Vector2D(4, 0), true },
        { Vector2D(0, 4), true },
        { Vector2D(3, 3), false },
        { Vector2D(-1, 0), false },
        { Vector2D(5, -1), false },
        { Vector2D(1, -0.001), false },
    };
    for (const Case & k : cases) {
        EXPECT_EQ(ccw.contains(k.p), k.inside) << "ccw " << k.p;
        EXPECT_EQ(cw.contains(k.p), k.inside) << "cw " << k.p;
        EXPECT_EQ(Triangle2D::contains(b, c, a, k.p), k.inside) << "rotated " << k.p;
    }
    // Half of 4 * 4. The plain area ignores the winding; the signed one is negative for clockwise
    // vertices.
    EXPECT_DOUBLE_EQ(ccw.area(), 8.0);
    EXPECT_DOUBLE_EQ(cw.area(), 8.0);
    EXPECT_DOUBLE_EQ(ccw.signedArea(), 8.0);
    EXPECT_DOUBLE_EQ(cw.signedArea(), -8.0);
}

TEST(Triangle2DTest, Centres)
{
    struct Case {
        const char * name;
        Vector2D got;
        Vector2D expected;
    };
    const Vector2D o(0, 0);
    // The obtuse centre (0, -4) lies outside its triangle, at distance 5 from each vertex. The
    // 3-4-5 triangle has an inner radius of (3 + 4 - 5) / 2 = 1, hence (1, 1) in either winding.
    // For the last orthocenter, the altitude from (-1, 0) has slope 1/2 and meets x = 0 at 0.5.
    const Case cases[] = {
        { "circumcenter", Triangle2D::circumcenter(o, Vector2D(2, 0), Vector2D(0, 2)),
            Vector2D(1, 1) },
        { "circumcenter obtuse",
            Triangle2D::circumcenter(Vector2D(-3, 0), Vector2D(3, 0), Vector2D(0, 1)),
            Vector2D(0, -4) },
        { "incenter", Triangle2D::incenter(o, Vector2D(4, 0), Vector2D(0, 3)), Vector2D(1, 1) },
        { "incenter clockwise", Triangle2D::incenter(o, Vector2D(0, 3), Vector2D(4, 0)),
            Vector2D(1, 1) },
        { "orthocenter of a right angle",
            Triangle2D::orthocenter(o, Vector2D(4, 0), Vector2D(0, 3)), o },
        { "orthocenter", Triangle2D(Vector2D(-1, 0), Vector2D(1, 0), Vector2D(0, 2)).orthocenter(),
            Vector2D(0, 0.5) },
        { "centroid", Triangle2D(o, Vector2D(3, 0), Vector2D(0, 6)).centroid(), Vector2D(1, 2) },
    };
    for (const Case & k : cases) {
        expectPoint(k.got, k.expected, k.name);
    }
}

TEST(Triangle2DTest, CircumcenterOfCollinearPointsIsReported)
{
    vorsk_test::ProcessReportCapture capture;
    const Vector2D c = Triangle2D::circumcenter(Vector2D(0, 0), Vector2D(1, 1), Vector2D(2, 2));
    // One report of several lines, the last of them empty.
    const vorsk_test::CapturedReport collinear = vorsk_test::errorReport("triangle_2d",
        "Triangle2D::circumcenter() ***ERROR*** at least, two vertex points have same "
        "coordiante.\n(0, 0)\n(1, 1)\n(2, 2)\n");
    EXPECT_EQ(capture.take(), vorsk_test::Reports({ collinear }));
    EXPECT_FALSE(c.isValid());
    EXPECT_FALSE(Triangle2D(Vector2D(0, 0), Vector2D(1, 1), Vector2D(2, 2)).isValid());
    EXPECT_EQ(capture.take(), vorsk_test::Reports()); // a triangle's validity is no fault

    // a coincident pair is reported by the bisector as well, then by the centre
    EXPECT_FALSE(
        Triangle2D::circumcenter(Vector2D(0, 0), Vector2D(0, 0), Vector2D(2, 0)).isValid());
    // units() and reports() are read without take(), so both look at the same two reports. The
    // order matters: the bisector's report comes before the centre's. A find() result of 0 means
    // the line starts with that text; what follows is left open.
    EXPECT_EQ(capture.units(), (std::vector<std::string> { "line_2d", "triangle_2d" }));
    EXPECT_EQ(capture.reports()[0].line_.find("(Line2D::perpendicular_bisector) ***ERROR***"), 0u);
    EXPECT_EQ(capture.reports()[1].line_.find("Triangle2D::circumcenter() ***ERROR***"), 0u);
}

TEST(Triangle2DTest, LineSegmentAndRayCrossings)
{
    // a(0, 0), b(4, 0), c(0, 4)
    const Triangle2D t(Vector2D(0, 0), Vector2D(4, 0), Vector2D(0, 4));
    // The order of the points fits the edges taken as a-b, b-c, c-a, not the direction of the
    // line: "across" runs left to right but gives (3, 1) on b-c before (0, 1) on c-a. A vertex
    // belongs to two edges and still counts once. A line along a-b yields that edge's two ends.
    const PathCase<Line2D> lines[] = {
        { "across", Line2D(Vector2D(-1, 1), Vector2D(1, 1)),
            { 2, Vector2D(3, 1), Vector2D(0, 1) } },
        { "vertex a and the opposite edge", Line2D(Vector2D(0, 0), Vector2D(1, 1)),
            { 2, Vector2D(0, 0), Vector2D(2, 2) } },
        { "vertex b and the opposite edge", Line2D(Vector2D(4, 0), Vector2D(0, 2)),
            { 2, Vector2D(4, 0), Vector2D(0, 2) } },
        { "vertex c and the opposite edge", Line2D(Vector2D(0, 4), Vector2D(2, 0)),
            { 2, Vector2D(2, 0), Vector2D(0, 4) } },
        { "touching vertex a only", Line2D(Vector2D(-1, 1), Vector2D(1, -1)),
            { 1, Vector2D(0, 0) } },
        { "touching vertex b only", Line2D(Vector2D(4, -1), Vector2D(4, 1)),
            { 1, Vector2D(4, 0) } },
        { "along an edge", Line2D(Vector2D(-1, 0), Vector2D(1, 0)),
            { 2, Vector2D(4, 0), Vector2D(0, 0) } },
        { "missing", Line2D(Vector2D(0, 5), Vector2D(1, 5)), { 0 } },
    };
    expectAllCrossings(t, lines);

    // The direction does not change the order here either: "through" starts at x = -1 and still
    // gives (3, 1) first. A segment that ends before both edges has no crossing, though its line
    // has two.
    const PathCase<Segment2D> segments[] = {
        { "through", Segment2D(-1, 1, 5, 1), { 2, Vector2D(3, 1), Vector2D(0, 1) } },
        { "first crossing only", Segment2D(1, 1, 10, 1), { 1, Vector2D(3, 1) } },
        { "second crossing only", Segment2D(-5, 1, 1, 1), { 1, Vector2D(0, 1) } },
        { "inside", Segment2D(1, 1, 2, 1), { 0 } },
    };
    expectAllCrossings(t, segments);

    const PathCase<Ray2D> rays[] = {
        { "from inside", Ray2D(Vector2D(1, 1), AngleDeg(0)), { 1, Vector2D(3, 1) } },
        { "from inside backwards", Ray2D(Vector2D(1, 1), AngleDeg(180)), { 1, Vector2D(0, 1) } },
        { "from outside towards", Ray2D(Vector2D(5, 1), AngleDeg(180)),
            { 2, Vector2D(3, 1), Vector2D(0, 1) } },
        { "from outside away", Ray2D(Vector2D(5, 1), AngleDeg(0)), { 0 } },
        // the origin lies on the boundary and counts as a crossing
        { "from an edge", Ray2D(Vector2D(0, 1), AngleDeg(0)),
            { 2, Vector2D(3, 1), Vector2D(0, 1) } },
    };
    expectAllCrossings(t, rays);
}

TEST(Circle2DTest, BoundaryIsNotContained)
{
    const Circle2D c(Vector2D(1, -2.5), 3.0);
    struct Case {
        Vector2D p;
        bool inside;
    };
    // (4, -2.5) and (1, 0.5) are exactly 3 from the centre and so are outside, while (1, -5.4999)
    // is 2.9999 away and inside.
    const Case cases[] = {
        { Vector2D(1, -2.5), true },
        { Vector2D(3.9, -2.5), true },
        { Vector2D(4, -2.5), false },
        { Vector2D(1, 0.5), false },
        { Vector2D(1, -5.4999), true },
        { Vector2D(-2.1, -2.5), false },
    };
    for (const Case & k : cases) {
        EXPECT_EQ(c.contains(k.p), k.inside) << k.p;
    }
    EXPECT_DOUBLE_EQ(c.area(), AngleDeg::PI * 9.0);
    EXPECT_FALSE(Circle2D().contains(Vector2D(0, 0)));
}

TEST(Circle2DTest, Crossings)
{
    // With radius 5, the line y = 3 is met at x = 4 and x = -4. Two such circles 8 apart share the
    // points at x = 4, y = 3 and y = -3; with radii 5 and 3 they touch at (5, 0).
    const Circle2D c(Vector2D(0, 0), 5.0);
    expectCrossings(c, Line2D(Vector2D(-10, 3), Vector2D(10, 3)),
        { 2, Vector2D(4, 3), Vector2D(-4, 3) }, "secant");
    expectCrossings(c, Line2D(Vector2D(5, -1), Vector2D(5, 1)), { 1, Vector2D(5, 0) }, "tangent");
    expectCrossings(c, Line2D(Vector2D(6, -1), Vector2D(6, 1)), { 0 }, "miss");
    expectCrossings(c, Ray2D(Vector2D(0, 3), AngleDeg(0)), { 1, Vector2D(4, 3) }, "ray out");
    expectCrossings(c, Segment2D(-10, 3, 0, 3), { 1, Vector2D(-4, 3) }, "segment");
    expectCrossings(
        c, Circle2D(Vector2D(8, 0), 5.0), { 2, Vector2D(4, 3), Vector2D(4, -3) }, "circles");
    expectCrossings(c, Circle2D(Vector2D(8, 0), 3.0), { 1, Vector2D(5, 0) }, "circles touching");
    // Equal circles share all their points, which no pair of outputs could hold; the count is 0.
    expectCrossings(c, Circle2D(Vector2D(0, 0), 5.0), { 0 }, "same circle");
    expectCrossings(c, Circle2D(Vector2D(1, 0), 1.0), { 0 }, "nested");

    const Circle2D around = Circle2D::circumcircle(Vector2D(0, 0), Vector2D(2, 0), Vector2D(0, 2));
    expectPoint(around.center(), Vector2D(1, 1), "circumcircle");
    EXPECT_DOUBLE_EQ(around.radius(), std::sqrt(2.0));
    // (2, 2) itself lies on the circle through the three points. Scaled to (1.8, 1.8) it is about
    // 1.13 from the centre (1, 1), within the radius of about 1.41.
    EXPECT_TRUE(
        Circle2D::contains(Vector2D(0, 0), Vector2D(2, 0), Vector2D(0, 2), Vector2D(2, 2) * 0.9));
}

TEST(Rect2DTest, ContainsEdgesAndCornersAndKeepsAbsoluteSize)
{
    // The negative length is taken as 2 and the corner stays put, so the rectangle covers x from
    // -1 to 1 and y from -1 to 2.
    const Rect2D r(Vector2D(-1, -1), Size2D(-2, 3));
    EXPECT_EQ(r.size().length(), 2.0);
    EXPECT_EQ(r.size().width(), 3.0);
    EXPECT_EQ(r.area(), 6.0);

    struct Case {
        Vector2D p;
        bool inside;
    };
    const Case cases[] = {
        { Vector2D(-1, -1), true },
        { Vector2D(1, -1), true },
        { Vector2D(-1, 2), true },
        { Vector2D(1, 2), true },
        { Vector2D(0, 2), true },
        { Vector2D(0, 0.5), true },
        { Vector2D(1.0001, 0), false },
        { Vector2D(0, -1.0001), false },
        { Vector2D(-3, 0), false },
    };
    for (const Case & k : cases) {
        EXPECT_EQ(r.contains(k.p), k.inside) << k.p;
    }
    // The second argument is a tolerance: the point is 0.0001 past the edge, within 0.001.
    EXPECT_TRUE(r.contains(Vector2D(1.0001, 0), 0.001));

    // the same rectangle from other constructors
    const Rect2D others[] = {
        Rect2D(-1, -1, 2, 3),
        Rect2D(Vector2D(1, 2), Vector2D(-1, -1)),
        Rect2D::from_center(Vector2D(0, 0.5), 2, 3),
        Rect2D(Vector2D(-1, -1), 2, -3),
    };
    // Corners given in reverse, a centre with a size, and a negative width must all end in the
    // same normalised corners.
    for (const Rect2D & o : others) {
        EXPECT_EQ(o.topLeft(), r.topLeft());
        EXPECT_EQ(o.bottomRight(), r.bottomRight());
    }
}

TEST(Rect2DTest, EditingOverlapAndCrossings)
{
    Rect2D r(0, 0, 4, 2);
    // The steps build on each other, so their order counts. Centring the 4 by 2 rectangle puts its
    // corner at (-2, -1); moving the right edge to 10 shifts the whole to x = 6 and keeps the
    // length 4, whereas setLeft() below changes the length.
    r.moveCenter(Vector2D(0, 0));
    EXPECT_EQ(r.topLeft(), Vector2D(-2, -1));
    r.moveRight(10);
    EXPECT_EQ(r.topLeft(), Vector2D(6, -1));
    EXPECT_EQ(r.size().length(), 4.0);
    r.setLeft(9); // the right edge stays
    EXPECT_EQ(r.left(), 9.0);
    EXPECT_EQ(r.right(), 10.0);
    r.setBottom(-3); // past the top: the two swap
    EXPECT_EQ(r.top(), -3.0);
    EXPECT_EQ(r.bottom(), -1.0);

    const Rect2D a(0, 0, 4, 4);
    const Rect2D b(2, 1, 4, 1);
    // a covers 0 to 4 both ways, b covers x from 2 to 6 and y from 1 to 2. Their overlap is what
    // both cover; the union below is the bounding rectangle, which also takes in points of
    // neither.
    const Rect2D both = a & b;
    EXPECT_EQ(both.topLeft(), Vector2D(2, 1));
    EXPECT_EQ(both.bottomRight(), Vector2D(4, 2));
    const Rect2D cover = a | b;
    EXPECT_EQ(cover.topLeft(), Vector2D(0, 0));
    EXPECT_EQ(cover.bottomRight(), Vector2D(6, 4));
    EXPECT_FALSE((a & Rect2D(5, 5, 1, 1)).isValid());

    // The diagonal passes through two corners, each shared by two edges, and each is counted once.
    expectCrossings(a, Line2D(Vector2D(0, 0), Vector2D(1, 1)),
        { 2, Vector2D(0, 0), Vector2D(4, 4) }, "diagonal");
    expectCrossings(a, Line2D(Vector2D(-1, 1), Vector2D(5, 1)),
        { 2, Vector2D(4, 1), Vector2D(0, 1) }, "across");
    expectCrossings(a, Line2D(Vector2D(-1, 1), Vector2D(1, -1)), { 1, Vector2D(0, 0) }, "corner");
    expectCrossings(a, Ray2D(Vector2D(2, 1), AngleDeg(180)), { 1, Vector2D(0, 1) }, "ray");
    expectCrossings(a, Segment2D(3, 1, 9, 1), { 1, Vector2D(4, 1) }, "segment");
}

TEST(Sector2DTest, SpanRunsTowardsIncreasingDegree)
{
    struct Case {
        double left;
        double right;
        double span;
    };
    // The span is right minus left, plus 360 when that is not positive: -170 - 170 = -340 gives
    // 20, and 0 - 90 gives 270. Equal directions therefore mean the full turn, not an empty
    // sector.
    const Case cases[] = {
        { 170, -170, 20 },
        { -170, 170, 340 },
        { 0, 90, 90 },
        { 90, 0, 270 },
        { 30, 30, 360 },
    };
    for (const Case & k : cases) {
        const Sector2D s(Vector2D(0, 0), 1, 2, AngleDeg(k.left), AngleDeg(k.right));
        EXPECT_NEAR(s.spanDegree(), k.span, 1e-9) << k.left << " -> " << k.right;
        EXPECT_NEAR(s.area(), AngleDeg::PI * 3.0 * k.span / 360.0, 1e-9);
    }

    // The radii are given larger first and must come out sorted. The directions cross the 180
    // degree seam, where a plain comparison of left <= angle <= right would fail.
    const Sector2D wrap(Vector2D(1, 1), 2, 1, AngleDeg(170), AngleDeg(-170));
    EXPECT_EQ(wrap.radiusMin(), 1.0);
    EXPECT_EQ(wrap.radiusMax(), 2.0);
    // Calling through the base class checks that contains() is reached by virtual dispatch.
    const std::vector<const Region2D *> regions = { &wrap };
    // 1.5 from the centre (1, 1) in direction 180, so inside both the ring and the 20 degree span.
    EXPECT_TRUE(regions[0]->contains(Vector2D(-0.5, 1)));
    EXPECT_FALSE(regions[0]->contains(Vector2D(0.5, 1))); // too near the centre
    EXPECT_FALSE(regions[0]->contains(Vector2D(1, -0.5))); // outside the directions
    EXPECT_TRUE(
        Sector2D(Vector2D(0, 0), 0, 1, AngleDeg(30), AngleDeg(30)).contains(Vector2D(0, -0.5)));
}
