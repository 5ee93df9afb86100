// The drawing of a flowsheet: edge lines, bands and columns, the drawing model, the SVG 1.1
// and SVG Tiny documents (parsed back), and FlowSheet::printSvg, which leaves the flowsheet
// as it was.
#include <gtest/gtest.h>
#include <mxml.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../src/draw/Layout.h"
#include "../src/draw/VisualRepresentation.h"
#include "FlowsheetTesting.h"
#include "LayoutTesting.h"
#include "orvan/flowsheet/TaskGraph.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/Separator.h"
#include "orvan/utility/testing/ErrorOf.h"

using testflowsheet::Box;
using testflowsheet::separator;
using testflowsheet::stream;
using testflowsheet::unit;
using testflowsheet::WithSheet;

namespace {

// Absolute, in drawing units. The expected coordinates are sums, differences and halves of the
// given numbers, so this lets through rounding and nothing a reader of the drawing could see.
constexpr double tolerance = 1e-9;

// A file that can not be opened gives an empty string, not an error. A test that expects some text
// to be absent would pass on it, so the tests below also check that the same text parses or
// contains something.
std::string slurp(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parses the document with Mini-XML; the root element's name, or "" when it is not
// well-formed.
std::string rootOf(const std::string& text) {
  mxml_node_t* tree = mxmlLoadString(nullptr, text.c_str(), MXML_OPAQUE_CALLBACK);
  if (!tree) return "";
  // The search asks for an element named svg, so the result is either "svg" or empty, whatever
  // else the document holds.
  mxml_node_t* svg = mxmlFindElement(tree, tree, "svg", nullptr, nullptr, MXML_DESCEND);
  // Copied into a string here because the pointer from mxmlGetElement belongs to the tree, which
  // the next line frees.
  std::string name = svg ? mxmlGetElement(svg) : "";
  mxmlDelete(tree);
  return name;
}

using Point = VisualRepresentation::Point;

// Pairs can be compared and printed by EXPECT_EQ without Point having to offer either.
std::vector<std::pair<double, double>> xy(const std::vector<Point>& points) {
  std::vector<std::pair<double, double>> out;
  for (const auto& p : points) out.emplace_back(p.x, p.y);
  return out;
}

// Type, colour and width are the same for all edges made here, so the tag is what tells them apart
// in a result.
Layout::EdgeData edge(const std::string& tag) {
  Layout::EdgeData e;
  e.data.tag = tag;
  e.data.type = "StreamOne";
  e.data.svgColor = "blue";
  e.data.svgWidth = 2;
  return e;
}

// Writes to memory, so that two writings of one layout can be compared as text without a file
// between them.
std::string svgOf(const Layout& layout, bool tiny, bool png = false) {
  std::ostringstream out;
  if (tiny)
    layout.printSvgTiny(out, png);
  else
    layout.printSvg(out, png);
  return out.str();
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The fixture works on one small recycle sheet in two forms: recycle() gives the torn flowsheet,
// and joined() gives a graph of it in which the cut is closed again, for tests that build a Layout
// directly and do not go through printSvg.
class DrawingTest : public WithSheet {
protected:
  // FEED -> M1 -> MIX -> SEP -> PROD; SEP -> RECY -> M1, torn: RECYbis feeds M1.
  std::unique_ptr<TestSheet> recycle() {
    // The qualification matters: inside the class the plain name would find this member, which
    // would call itself without end.
    auto fs = testflowsheet::recycle();
    // 1e5 Pa, 298.15 K and 0.02 kmol/s.
    testrouting::setState(dynamic_cast<Stream&>(fs->at("FEED")), 1e5, 298.15, 0.02);
    fs->addCut("RECY");
    return fs;
  }
  // The drawing's own graph of a recycle sheet: the cut joined as printSvg joins it.
  static Graph joined(TestSheet& fs) {
    // Edges are taken out of this graph and not out of the flowsheet's own. Both halves of the
    // torn stream have to go before the joined edge is added, or the recycle would appear more
    // than once.
    Graph graph(fs.taskGraph());
    graph.removeEdge("RECYbis");
    graph.removeEdge("RECY");
    // The edge runs from M1 to SEP, against the flow of RECY. With its true direction the graph
    // would have a cycle and could not be put into layers from left to right; addBackEdge("RECY")
    // tells the layout that the stream really flows the other way.
    graph.addEdge("M1", "SEP", dynamic_cast<Stream*>(&fs.at("RECY")));
    return graph;
  }
};

}  // namespace

// ---- edge lines ----

TEST_F(DrawingTest, OneSegmentRunsInTheMiddleOfItsGap) {
  // A column ending at x 100, the next starting at 150: 8 free between the arrow room.
  FlowGraph none;
  Layout layout(none);
  // The gap is one band of 8 plus 2 x (16 + 5) for the arrows, 50 in all. The second column
  // therefore starts at 100 + 50 = 150, and the bend is in the middle of the band, at 100 + 21 + 4
  // = 125.
  layout.setSpacingVerticalSegments(8);
  const std::size_t a = layout.addVertex(new Box(100, 10));
  const std::size_t b = layout.addVertex(new Box(20, 10));
  layout.addEdge(a, b, edge("S"));
  // Layers and heights are set by hand in place of run(), so that calculateEdgeLines() is tested
  // alone and does not depend on where the placement would put the boxes.
  layout.setLayers({{a}, {b}});
  layout.vertex(b).y_ = 30;
  layout.calculateEdgeLines();
  // Two layers have three counts: the middle one is the gap between them. The outer two are 1
  // although no edge runs there, so an empty gap still counts as one band.
  EXPECT_EQ(layout.bandCount(), (std::vector<std::size_t>{1, 1, 1}));
  EXPECT_NEAR(layout.columnX()[1], 150, tolerance);
  const auto& e = layout.graph()[*boost::edges(layout.graph()).first];
  EXPECT_NEAR(e.bendX, 125, tolerance);
  EXPECT_NEAR(e.sourceX, 100, tolerance);
  EXPECT_NEAR(e.targetX, 150, tolerance);
  // The ends lie at the vertices' y_ itself, 0 and 30, with no offset for the box height of 10.
  EXPECT_NEAR(e.sourceY, 0, tolerance);
  EXPECT_NEAR(e.targetY, 30, tolerance);
}

TEST_F(DrawingTest, CloseEndsOrderTheBands) {
  // p from 0 (left column) down to 100, q from 200 (left column) up to the right column at
  // 4.9 or 5.0: ends closer than 5 put p left of q; at 5.0 only the overlap keeps them apart.
  for (const double qTop : {4.9, 5.0}) {
    SCOPED_TRACE(qTop);
    FlowGraph none;
    Layout layout(none);
    const std::size_t a = layout.addVertex(new Box(10, 10));
    const std::size_t c = layout.addVertex(new Box(10, 10));
    const std::size_t b = layout.addVertex(new Box(10, 10));
    const std::size_t d = layout.addVertex(new Box(10, 10));
    layout.addEdge(a, b, edge("p"));
    layout.addEdge(c, d, edge("q"));
    // d stands before b in the right layer because it is the higher of the two: y grows downwards,
    // and qTop is far less than 100.
    layout.setLayers({{a, c}, {d, b}});
    layout.vertex(a).y_ = 0;
    layout.vertex(b).y_ = 100;
    layout.vertex(c).y_ = 200;
    layout.vertex(d).y_ = qTop;
    layout.calculateEdgeLines();
    // p covers 0 to 100 and q covers qTop to 200. They overlap in both cases and so need two
    // bands; what the 5 decides is the order.
    EXPECT_EQ(layout.bandCount()[1], 2u);
    std::map<std::string, std::size_t> band;
    for (auto [it, end] = boost::edges(layout.graph()); it != end; ++it)
      band[layout.graph()[*it].data.tag] = layout.graph()[*it].band;
    // If q were on the left at 4.9, its line to the right column would run almost on top of p's
    // line from the left column at 0. With p on the left, p has turned down before q's line
    // begins.
    EXPECT_EQ(band["p"], qTop < 5 ? 0u : 1u);
    EXPECT_EQ(band["q"], qTop < 5 ? 1u : 0u);
  }
}

TEST_F(DrawingTest, ManyBandsWidenTheGap) {
  // Three segments leaving one height to the right and ending at 100, 200 and 300: three
  // bands, so the gap is 3 x 20 + 2 x (16 + 5) = 102.
  FlowGraph none;
  Layout layout(none);
  std::vector<std::size_t> left, right;
  // The heights of these boxes are not set, so the three edges leave at y 0 and their segments
  // overlap from there down to 100. No two can share a band.
  for (int i = 0; i < 3; ++i) left.push_back(layout.addVertex(new Box(40, 0)));
  for (int i = 0; i < 3; ++i) right.push_back(layout.addVertex(new Box(10, 10)));
  for (int i = 0; i < 3; ++i) {
    layout.addEdge(left[i], right[i], edge("s" + std::to_string(i)));
    layout.vertex(right[i]).y_ = 100.0 * (i + 1);
  }
  layout.setLayers({left, right});
  layout.calculateEdgeLines();
  EXPECT_EQ(layout.bandCount()[1], 3u);
  // The 20 per band is the layout's default here, since this test does not call
  // setSpacingVerticalSegments.
  EXPECT_NEAR(layout.columnX()[1], 40 + 102, tolerance);
  // The longest segment nearest its column, so that the others do not cross it.
  std::vector<std::size_t> bands;
  // s0, s1 and s2 come out in the order they were added. s2, which goes down to 300, gets band 0.
  // Were s0 there instead, its line to the right at 100 would cut through the segments of s1 and
  // s2.
  for (auto [it, end] = boost::edges(layout.graph()); it != end; ++it)
    bands.push_back(layout.graph()[*it].band);
  EXPECT_EQ(bands, (std::vector<std::size_t>{2, 1, 0}));
  // Few bands: the minimum spacing.
  FlowGraph none2;
  Layout two(none2);
  const std::size_t u = two.addVertex(new Box(40, 10));
  const std::size_t v = two.addVertex(new Box(10, 10));
  two.setLayers({{u}, {v}});
  two.setMinimumColumnSpacing(80);
  two.calculateEdgeLines();
  // One band at the default spacing would need 20 + 42 = 62, less than the minimum of 80, so the
  // minimum decides: 40 + 80 = 120.
  EXPECT_NEAR(two.columnX()[1], 120, tolerance);
}

TEST_F(DrawingTest, CycleBreakerOnATriangle) {
  Layout::BandGraph g(3);
  boost::add_edge(0, 1, 10, g);
  boost::add_edge(1, 2, 10, g);
  boost::add_edge(2, 0, 10, g);
  Layout::CycleBreaker breaker(g);
  breaker.breakCycles();
  // order() is indexed by vertex and holds its place: vertex 2 comes first, then 0, then 1. In
  // that sequence 2 -> 0 and 0 -> 1 run forwards and 1 -> 2 runs backwards, so that is the edge to
  // turn round.
  EXPECT_EQ(breaker.order(), (std::vector<int>{1, 2, 0}));
  std::vector<std::tuple<std::size_t, std::size_t, int>> edges;
  for (auto [it, end] = boost::edges(g); it != end; ++it)
    edges.emplace_back(boost::source(*it, g), boost::target(*it, g), g[*it]);
  // The breaker works on g itself. The edge 1 -> 2 is now 2 -> 1 and its weight has gone from 10
  // to 0, while the two forward edges keep theirs.
  EXPECT_EQ(edges, (std::vector<std::tuple<std::size_t, std::size_t, int>>{
                       {0, 1, 10}, {2, 0, 10}, {2, 1, 0}}));
}

// ---- the drawing model ----

TEST_F(DrawingTest, PolylinesAreStraightened) {
  // Two points have to go: the repeated (10, 0), which makes a segment of no length, and (10, 5),
  // which lies on the straight run from (10, 0) to (10, 9). The corners stay.
  std::vector<Point> points{{0, 0}, {10, 0}, {10, 0}, {10, 5}, {10, 9}, {20, 9}};
  straighten(points);
  EXPECT_EQ(xy(points),
            (std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 9}, {20, 9}}));
  std::vector<Point> diagonal{{0, 0}, {10, 10}, {20, 10}};
  // The step from (0, 0) to (10, 10) changes both coordinates. EXPECT_DEATH runs the call in a
  // child process, so the test survives it, and looks for the message on stderr.
  EXPECT_DEATH(straighten(diagonal), "non-orthogonal segment !");
}

TEST_F(DrawingTest, StyleHash) {
  // Pins the value, so that a change in how colour and width are combined shows up here.
  EXPECT_EQ(VisualRepresentation::Style("blue", 2).hash(), 0xdb84da9ab9a8f766ULL);
  EXPECT_EQ(VisualRepresentation::Style("", 0).hash(), 0u);
  // Equal styles must not come before one another, or an ordered container would hold the same
  // style more than once.
  EXPECT_FALSE(VisualRepresentation::Style("blue", 2) < VisualRepresentation::Style("blue", 2));
}

TEST_F(DrawingTest, RecycleModelHasOneStyleAndIconsOfTheChosenKind) {
  auto fs = recycle();
  Graph graph = joined(*fs);
  Layout layout(graph.adjacencyList(), {{"RECY", "RECYbis"}});
  // Marked before run(). It is an ASSERT because the checks of backEdge and of the returning line
  // below mean nothing if the layout does not know the stream.
  ASSERT_TRUE(layout.addBackEdge("RECY"));
  layout.setAverageLayout(false);
  layout.setVerticalMinimumVertexSeparation(10);
  layout.setMinimumColumnSpacing(20);
  layout.setSpacingVerticalSegments(10);
  layout.run();
  for (const bool png : {false, true}) {
    VisualRepresentation vr;
    layout.fillVisualRepresentation(vr, png);
    ASSERT_EQ(vr.styles.size(), 1u);
    EXPECT_EQ(vr.styles.left.begin()->first, 0);
    EXPECT_EQ(vr.styles.left.begin()->second.color, "blue");
    EXPECT_EQ(vr.styles.left.begin()->second.width, 2);
    // FEED, MIX, PROD and the joined RECY; the copy RECYbis is not drawn as a stream of its own.
    ASSERT_EQ(vr.edges.size(), 4u);
    for (const auto& e : vr.edges) {
      EXPECT_EQ(e.style, 0);
      EXPECT_EQ(e.backEdge, e.tag == "RECY");
      // Orthogonal, straightened lines.
      for (std::size_t i = 1; i < e.points.size(); ++i)
        EXPECT_TRUE(e.points[i].x == e.points[i - 1].x || e.points[i].y == e.points[i - 1].y)
            << e.tag;
    }
    // The mixer and the separator. The source and the sink are vertices too but have no icon.
    ASSERT_EQ(vr.icons.size(), 2u);
    EXPECT_EQ(vr.icons[0].name, png ? "Mixer.png" : "Mixer.svg");
    EXPECT_EQ(vr.icons[1].name, png ? "Separator.png" : "Separator.svg");
    EXPECT_EQ(vr.icons[0].tag, "M1");
    EXPECT_EQ(vr.icons[0].type, "Mixer");
    EXPECT_NEAR(vr.icons[0].width, 73, tolerance);
    EXPECT_EQ(vr.labels.count("RECY"), 1u);
    EXPECT_EQ(vr.labels.count("SEP"), 1u);
  }
  // The returning stream leaves the separator to the right, runs above it and back to the
  // mixer's left, where its arrow points in.
  VisualRepresentation vr;
  layout.fillVisualRepresentation(vr, false);
  const auto& recy = *std::find_if(vr.edges.begin(), vr.edges.end(),
                                   [](const auto& e) { return e.tag == "RECY"; });
  const auto& m1 = vr.icons[0];
  const auto& sep = vr.icons[1];
  // The points follow the graph's edge from M1 to SEP, not the flow. The front is therefore at the
  // mixer, where the stream arrives, and that is the end that gets the arrow.
  EXPECT_NEAR(recy.points.front().x, m1.x, tolerance);
  EXPECT_NEAR(recy.points.back().x, sep.x + sep.width, tolerance);
  // y grows downwards, so the smallest y is the highest point of the line.
  double top = recy.points.front().y;
  for (const auto& p : recy.points) top = std::min(top, p.y);
  EXPECT_LT(top, sep.y);
}

// ---- the SVG documents ----

TEST_F(DrawingTest, SizeViewBoxAndNumbers) {
  // The source alone in layer 0, a 250 by 200 box in layer 1 after a gap of 50: 300 by 200.
  FlowGraph none;
  Layout layout(none);
  layout.addVertex(new Layout::SourceVertex);
  layout.addVertex(new Box(250, 200));
  layout.setSpacingVerticalSegments(8);
  layout.run();
  const std::string plain = svgOf(layout, false);
  // The origin of the view box is the negated padding, and a floating-point zero negated is
  // written as -0.
  EXPECT_TRUE(contains(plain, "width=\"300\" height=\"200\" viewBox=\"-0 -0 300 200\" >")) << plain;
  EXPECT_TRUE(contains(svgOf(layout, true), "viewBox=\"-0 -0 300 200\" >"));
  // Padding is applied when the document is written, so no new run() is needed. It counts on both
  // sides: 300 + 2 x 20 = 340 and 200 + 2 x 20 = 240.
  layout.setPadding(20);
  const std::string padded = svgOf(layout, false);
  EXPECT_TRUE(contains(padded, " width=\"340\" height=\"240\" viewBox=\"-20 -20 340 240\" >"));
  EXPECT_TRUE(contains(padded,
                       "<rect fill=\"transparent\" stroke=\"none\" x=\"-20\" y=\"-20\" "
                       "width=\"340\" height=\"240\" />"));
  EXPECT_EQ(rootOf(padded), "svg");
  EXPECT_EQ(rootOf(svgOf(layout, true)), "svg");
  // The same layout written twice gives the same text.
  EXPECT_EQ(svgOf(layout, false), padded);

  FlowGraph none2;
  Layout wide(none2);
  wide.addVertex(new Layout::SourceVertex);
  // With the gap of 50 the width is exactly 1234567, which a stream at its default six significant
  // digits writes as 1.23457e+06.
  wide.addVertex(new Box(1234567 - 50, 117.5));
  wide.setSpacingVerticalSegments(8);
  wide.run();
  const std::string big = svgOf(wide, false);
  EXPECT_TRUE(contains(big, "width=\"1.23457e+06\" height=\"117.5\""));
}

TEST_F(DrawingTest, ArrowEnds) {
  // F is how far the line is cut back for the arrow and D is the offset sideways from the line to
  // the arrow's corner. From the left into (100, 50) the line stops at 100 - 16 = 84 and the arrow
  // sits at (84, 50 - 6). Turned by 90 degrees the offset points to the right: 100 + 6 = 106.
  const double F = 16, D = 6;
  const struct {
    const char* name;
    std::vector<Point> points;
    bool back;
    std::pair<double, double> drawn;  // the moved end
    ArrowPlacement arrow;
  } cases[] = {
      {"forward from the left", {{80, 50}, {100, 50}}, false, {84, 50}, {84, 44, 0}},
      {"forward from above", {{100, 20}, {100, 50}}, false, {100, 34}, {106, 34, 90}},
      {"forward from the right", {{120, 50}, {100, 50}}, false, {116, 50}, {116, 56, 180}},
      {"forward from below", {{100, 80}, {100, 50}}, false, {100, 66}, {94, 66, 270}},
      {"back leaving upwards", {{200, 80}, {200, 40}}, true, {200, 64}, {206, 64, 90}},
      {"back leaving to the right", {{200, 80}, {260, 80}}, true, {216, 80}, {216, 86, 180}},
      {"back leaving downwards", {{200, 80}, {200, 140}}, true, {200, 96}, {194, 96, 270}},
      {"back leaving to the left", {{200, 80}, {150, 80}}, true, {184, 80}, {184, 74, 0}},
      // Rounding left by the placement is no change of height.
      {"forward, heights equal but for rounding",
       {{80, 50.0000001}, {100, 50}},
       false,
       {84, 50},
       {84, 44, 0}},
      // A last segment shorter than the arrow keeps its direction.
      {"forward, short last segment",
       {{0, 26}, {100, 26}, {100, 36}},
       false,
       {100, 27},
       {106, 20, 90}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Point> points = c.points;
    // Changes the points in place, hence the copy. Where the last segment is shorter than F, the
    // end stops 1 beyond the point before it: from (100, 26) to (100, 36) it moves to 27. A full
    // step of 16 back would give 20 and turn the segment round.
    drawBack(points, c.back, F);
    const Point& moved = c.back ? points.front() : points.back();
    EXPECT_NEAR(moved.x, c.drawn.first, tolerance);
    EXPECT_NEAR(moved.y, c.drawn.second, tolerance);
    // Takes the points as they were before drawBack. In the short case the arrow still gets its
    // full length, 36 - 16 = 20, although the line stops at 27.
    const ArrowPlacement a = arrowPlacement(c.points, c.back, F, D);
    EXPECT_NEAR(a.x, c.arrow.x, tolerance);
    EXPECT_NEAR(a.y, c.arrow.y, tolerance);
    EXPECT_EQ(a.angle, c.arrow.angle);
  }
  FlowGraph none;
  Layout layout(none);
  // Without a turn the rotate part is left out altogether.
  EXPECT_EQ(layout.arrow(84, 44, 0),
            "    <use xlink:href=\"#arrow\" transform=\"translate(84 44)\" />\n");
  EXPECT_EQ(
      layout.arrow(106, 34, 90),
      "    <use xlink:href=\"#arrow\" transform=\"translate(106 34) rotate(90 0.0 0.0)\" />\n");
}

TEST_F(DrawingTest, TextsAndAttributesAreEscaped) {
  FlowGraph none;
  Layout layout(none);
  layout.addVertex(new Layout::SourceVertex);
  layout.addVertex(new Layout::SinkVertex);
  // The quote stays as it is in the expected label, since it has a special meaning only inside an
  // attribute value. The other three characters must be replaced in text.
  Layout::EdgeData e = edge("a&<b>\"c");
  e.data.type = "FlashDegasser<StreamIdealLiquidVapor>";
  layout.addEdge(0, 1, e);
  layout.run();
  for (const bool tiny : {false, true}) {
    SCOPED_TRACE(tiny);
    const std::string svg = svgOf(layout, tiny);
    EXPECT_TRUE(contains(svg, ">a&amp;&lt;b&gt;\"c</text>")) << svg;
    EXPECT_TRUE(contains(svg, "data-type=\"FlashDegasser&lt;StreamIdealLiquidVapor&gt;\""));
    EXPECT_EQ(rootOf(svg), "svg");
  }
}

TEST_F(DrawingTest, DebugModeMarksTheLayers) {
  auto fs = recycle();
  Graph graph = joined(*fs);
  Layout layout(graph.adjacencyList(), {{"RECY", "RECYbis"}});
  layout.run();
  // Both plain documents are written before debug mode is switched on, to have something to
  // compare with from the same layout.
  const std::string tinyPlain = svgOf(layout, true);
  const std::string plain = svgOf(layout, false);
  layout.setDebugMode(true);
  // Debug mode lists the layers on standard output, apart from the stream that receives the
  // document.
  testing::internal::CaptureStdout();
  const std::string debug = svgOf(layout, false);
  const std::string listing = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(contains(listing, "Layer 0\n  Vertex 0: SourceVertex\nLayer 1\n"));
  EXPECT_TRUE(contains(listing, "NormalVertex[M1]"));
  EXPECT_FALSE(contains(plain, "stroke=\"red\""));
  // Layer 0 holds just the source, which has no width, so its marking is 0 wide.
  EXPECT_TRUE(contains(debug, "<rect fill=\"none\" stroke=\"red\" x=\"0\" y=\"0\" width=\"0\""));
  EXPECT_TRUE(contains(debug, "<rect fill=\"#e1ffff\""));
  EXPECT_TRUE(contains(debug, "stroke: gray;"));
  EXPECT_TRUE(contains(plain, "stroke: white;"));
  // Debug mode has no effect on the tiny document.
  EXPECT_EQ(svgOf(layout, true), tinyPlain);
  EXPECT_EQ(rootOf(debug), "svg");
}

// ---- the flowsheet's drawing ----

TEST_F(DrawingTest, RecycleIsDrawnAndRendered) {
  auto fs = recycle();
  // The first flag chooses the tiny document and the second raster icons. A relative file name
  // ends up in dir_, where the next line reads it.
  fs->printSvg("recycle.svg", false, false, 0);
  const std::string svg = slurp((dir_ / "recycle.svg").string());
  EXPECT_EQ(rootOf(svg), "svg");
  EXPECT_TRUE(contains(svg, "data-icon=\"Mixer.svg\">Mixer</text>"));
  // Nothing the drawing refers to is missing: no icon file is referred to.
  EXPECT_FALSE(contains(svg, "<image"));
  EXPECT_FALSE(contains(svg, "/static/"));
  EXPECT_TRUE(contains(svg, "<use class=\"backward edge style0\""));
  // Left in the build directory for a person to look at.
  const std::string png = (previous_ / "flowsheet-recycle.png").string();
  const std::string command =
      "rsvg-convert -o '" + png + "' '" + (dir_ / "recycle.svg").string() + "' 2>/dev/null";
  // Needs rsvg-convert on the path. This one is an ASSERT because the image it writes is read
  // next.
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string image = slurp(png);
  ASSERT_GE(image.size(), 8u);
  // The signature that begins a PNG file. It shows that an image was really written, beyond the
  // exit status of 0.
  EXPECT_EQ(image.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  fs->printSvg("recycle-tiny.svg", true, false, 0);
  const std::string tinyPng = (previous_ / "flowsheet-recycle-tiny.png").string();
  EXPECT_EQ(std::system(("rsvg-convert -o '" + tinyPng + "' '" +
                         (dir_ / "recycle-tiny.svg").string() + "' 2>/dev/null")
                            .c_str()),
            0);
}

TEST_F(DrawingTest, TinyDrawingWithRasterIcons) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M"));
  fs->addUnit("Separator", separator("SEP"));
  fs->addStream("StreamVapor", stream("FEED"), "source", "out", "M", "in");
  // A tag ending in "bis" does not make a torn copy.
  fs->addStream("StreamVapor", stream("MIXbis"), "M", "out", "SEP", "in");
  fs->addStream("StreamVapor", stream("PROD"), "SEP", "out1", "sink", "in");
  fs->printSvg("tiny.svg", true, true, 0);
  fs->printSvg("plain.svg", false, true, 0);
  const std::string plain = slurp((dir_ / "plain.svg").string());
  EXPECT_FALSE(contains(plain, "class=\"backward "));
  EXPECT_TRUE(contains(plain, ">MIXbis</text>"));
  const std::string svg = slurp((dir_ / "tiny.svg").string());
  EXPECT_EQ(rootOf(svg), "svg");
  EXPECT_TRUE(contains(svg, "baseProfile=\"tiny\""));
  // Edges and vertices share one run of ids: the three streams take a0 to a2 and the first unit's
  // box gets a3.
  EXPECT_TRUE(contains(svg, "<rect id=\"a3\" stroke=\"black\""));  // three edges before
  EXPECT_TRUE(contains(svg, "data-icon=\"Mixer.png\">Mixer</text>"));
  EXPECT_FALSE(contains(svg, "<image"));
  // SVG Tiny has no style sheets, so the look has to be given in attributes such as the stroke
  // checked above.
  EXPECT_FALSE(contains(svg, "<style"));
}

TEST_F(DrawingTest, TwoTornRecyclesAreDrawnWithoutChangingTheFlowsheet) {
  // Two recycles from a separator back to a mixer, one of them through the top and bottom
  // ports of a multi-stream exchanger; both torn.
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addUnit("Separator", separator("SEP", 3));
  fs->addUnit("MultiExchanger", unit("HX"));
  fs->addStream("StreamVapor", stream("FEED"), "source", "out", "M1", "in");
  fs->addStream("StreamVapor", stream("MIX"), "M1", "out", "SEP", "in");
  fs->addStream("StreamVapor", stream("PROD"), "SEP", "out1", "sink", "in");
  fs->addStream("StreamVapor", stream("R1"), "SEP", "out2", "M1", "in");
  fs->addStream("StreamVapor", stream("R2"), "SEP", "out3", "HX", "in1");
  fs->addStream("StreamVapor", stream("R2B"), "HX", "out1", "M1", "in");
  for (const char* s : {"FEED", "R1", "R2"})
    testrouting::setState(dynamic_cast<Stream&>(fs->at(s)), 1e5, 298.15, 0.02);
  // There are two loops, SEP - R1 - M1 and SEP - R2 - HX - R2B - M1. One cut opens each, in both
  // cases on the stream that enters M1.
  fs->addCut("R1");
  fs->addCut("R2B");
  // The graph, the stored form and the order of the children are recorded before drawing, because
  // printSvg has to join the cuts for its own use and must leave none of that behind.
  std::ostringstream before, json;
  fs->printGraph(before);
  fs->printJson(json, 0);
  std::vector<std::string> children;
  for (Node& c : fs->children()) children.push_back(c.tag());

  fs->printSvg("two.svg", false, false, 0);
  const std::string svg = slurp((dir_ / "two.svg").string());
  EXPECT_EQ(rootOf(svg), "svg");
  std::size_t backward = 0;
  for (std::size_t at = svg.find("class=\"backward "); at != std::string::npos;
       at = svg.find("class=\"backward ", at + 1))
    ++backward;
  // One for each cut. R2 itself runs forwards from the separator to the exchanger; R2B is the part
  // that returns.
  EXPECT_EQ(backward, 2u);
  EXPECT_FALSE(contains(svg, "R1bis"));

  std::ostringstream after, jsonAfter;
  fs->printGraph(after);
  fs->printJson(jsonAfter, 0);
  EXPECT_EQ(after.str(), before.str());
  // What would be stored: every child, option and value as it was.
  EXPECT_EQ(jsonAfter.str(), json.str());
  std::vector<std::string> childrenAfter;
  for (Node& c : fs->children()) childrenAfter.push_back(c.tag());
  EXPECT_EQ(childrenAfter, children);
  // The torn copies are still there and still name the stream they were cut from, so the sheet can
  // be calculated after it has been drawn.
  EXPECT_EQ(dynamic_cast<Stream&>(fs->at("R1bis")).cutsource.value, "R1");
  EXPECT_EQ(dynamic_cast<Stream&>(fs->at("R2Bbis")).cutsource.value, "R2B");
  // Drawn again: the same document.
  fs->printSvg("again.svg", false, false, 0);
  // Equal text also means that the first drawing left nothing behind that changes the second.
  EXPECT_EQ(slurp((dir_ / "again.svg").string()), svg);
  std::filesystem::copy_file(dir_ / "two.svg", previous_ / "flowsheet-two-recycles.svg",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string png = (previous_ / "flowsheet-two-recycles.png").string();
  EXPECT_EQ(std::system(
                ("rsvg-convert -o '" + png + "' '" + (dir_ / "two.svg").string() + "' 2>/dev/null")
                    .c_str()),
            0);
}

TEST_F(DrawingTest, RefusalsLeaveNoFile) {
  auto fs = recycle();
  EXPECT_TRUE(contains(errorOf([&] { fs->printSvg("/nonexistent-dir/x.svg", false, false, 0); }),
                       "can not write to /nonexistent-dir/x.svg"));
  EXPECT_TRUE(contains(errorOf([&] { fs->printSvg("", false, false, 0); }), "can not write to"));
  // Without the cut the recycle is a true cycle in the graph, with no torn stream that could be
  // drawn backwards.
  fs->removeCut("RECY");
  EXPECT_TRUE(contains(errorOf([&] { fs->printSvg("cyclic.svg", false, false, 0); }),
                       "the flowsheet graph is cyclic"));
  // This name could have been written to, unlike the two above, so the refusal must not leave even
  // an empty file.
  EXPECT_FALSE(exists("cyclic.svg"));
}
