// The layered layout of a flowsheet: the boxes and edge ends of its vertex kinds, the
// settings, the layers with their label, long-edge and port dummies, the vertical placement
// and the refusal of a cyclic graph.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "../src/draw/Layout.h"
#include "FlowsheetTesting.h"
#include "LayoutTesting.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/flowsheet/Graph.h"
#include "orvan/units/Mixer.h"
#include "orvan/utility/testing/ErrorOf.h"

using testflowsheet::Box;
using testflowsheet::WithSheet;

namespace {

// A unit whose ports choose their side by their first letter: n(orth), s(outh), e(ast) and
// w(est); "in..." and "out..." as every unit.
class SidedUnit : public Mixer {
public:
  explicit SidedUnit(const std::string& tag)
      : Model(testflowsheet::unit(tag), 0, nullptr, nullptr, nullptr),
        VertexBase(testflowsheet::unit(tag), 0, nullptr, nullptr, nullptr),
        Mixer(testflowsheet::unit(tag), 0, nullptr, nullptr, nullptr) {}
  PortLocation locationFromPort(std::string port) const override {
    if (port.compare(0, 2, "in") == 0) return west;
    if (port.compare(0, 3, "out") == 0) return east;
    switch (port.empty() ? 'w' : port[0]) {
      case 'n': return north;
      case 's': return south;
      case 'e': return east;
      default: return west;
    }
  }
};

constexpr double tolerance = 1e-9;

class LayoutTest : public WithSheet {
protected:
  // A unit with a 40 by 30 icon unless told otherwise.
  SidedUnit* unit(const std::string& tag, double iconWidth = 40, double iconHeight = 30) {
    units.push_back(std::make_unique<SidedUnit>(tag));
    units.back()->setIcon("test", iconWidth, iconHeight);
    g.addVertex(units.back().get());
    byTag[tag] = units.back().get();
    return units.back().get();
  }
  void terminals() {
    unit("source");
    unit("sink");
  }
  void stream(const std::string& tag, const std::string& from, std::string fromPort,
              const std::string& to, std::string toPort) {
    streams.push_back(testrouting::stream(tag));
    EdgeBase* edge = streams.back().get();
    g.addEdge(from, to, edge);
    // The plain port map, so that any port name is accepted.
    byTag.at(from)->VertexBase::attach(*edge, fromPort);
    byTag.at(to)->VertexBase::attach(*edge, toPort);
  }

  // The layered vertex with that debug tag (the first one); fails the test when none.
  static std::size_t find(const Layout& layout, const std::string& tag, std::size_t skip = 0) {
    for (std::size_t v = 0; v < boost::num_vertices(layout.graph()); ++v)
      if (layout.vertex(v).tag() == tag && skip-- == 0) return v;
    ADD_FAILURE() << "no vertex " << tag;
    return 0;
  }
  static std::vector<std::size_t> all(const Layout& layout, const std::string& tag) {
    std::vector<std::size_t> out;
    for (std::size_t v = 0; v < boost::num_vertices(layout.graph()); ++v)
      if (layout.vertex(v).tag() == tag) out.push_back(v);
    return out;
  }
  static std::size_t count(const Layout& layout, const std::string& tag) {
    return all(layout, tag).size();
  }
  // Every edge between the two vertices.
  static std::vector<Layout::EdgeData> between(const Layout& layout, std::size_t u, std::size_t v) {
    std::vector<Layout::EdgeData> out;
    for (auto [it, end] = boost::edges(layout.graph()); it != end; ++it)
      if (boost::source(*it, layout.graph()) == u && boost::target(*it, layout.graph()) == v)
        out.push_back(layout.graph()[*it]);
    return out;
  }

  Graph g;
  std::map<std::string, SidedUnit*> byTag;
  std::vector<std::unique_ptr<SidedUnit>> units;
  std::vector<std::unique_ptr<Stream>> streams;
};

}  // namespace

// ---- the model: boxes, edge ends, settings ----

TEST_F(LayoutTest, UnitBoxIsWideEnoughForItsTagAndCentresItsIcon) {
  unit("MIXER-1");  // 7 characters: 78.75 wide with the default text height
  Layout layout(g.adjacencyList());
  auto& v = layout.vertex(0);
  v.x_ = 100;
  v.y_ = 10;
  EXPECT_NEAR(v.width(), 78.75, tolerance);
  EXPECT_NEAR(v.portCoordinate(VertexBase::west), 119.375, tolerance);
  EXPECT_NEAR(v.portCoordinate(VertexBase::east), 159.375, tolerance);
  EXPECT_NEAR(v.portCoordinate(VertexBase::north), 10, tolerance);
  EXPECT_NEAR(v.portCoordinate(VertexBase::south), 40, tolerance);
  EXPECT_NEAR(v.height(), 45, tolerance);
  // Edges on the south side make room for their arrow heads.
  v.edgeCount_[VertexBase::south] = 1;
  EXPECT_NEAR(v.height(), 45 + 21, tolerance);
  // Three ends on the east side of the 30-high icon, two on the north side of the 40-wide one.
  v.edgeCount_[VertexBase::east] = 3;
  v.edgeCount_[VertexBase::north] = 2;
  EXPECT_NEAR(v.edgeShift(VertexBase::east, 0), 5, tolerance);
  EXPECT_NEAR(v.edgeShift(VertexBase::east, 1), 15, tolerance);
  EXPECT_NEAR(v.edgeShift(VertexBase::east, 2), 25, tolerance);
  EXPECT_NEAR(v.edgeShift(VertexBase::north, 1), 30, tolerance);
  EXPECT_EQ(v.tag(), "NormalVertex[MIXER-1]");

  // An icon wider than the tag is the box.
  unit("U", 73, 83.4375);
  Layout second(g.adjacencyList());
  EXPECT_NEAR(second.vertex(1).width(), 73, tolerance);
  EXPECT_NEAR(second.vertex(1).portCoordinate(VertexBase::west), 0, tolerance);
  EXPECT_NEAR(second.vertex(1).portCoordinate(VertexBase::east), 73, tolerance);
}

TEST_F(LayoutTest, DummyAndTerminalBoxes) {
  unit("C1");
  Layout layout(g.adjacencyList());
  Layout::EdgeData e;
  e.data.tag = "S3";
  e.data.id = 42;
  const auto* owner = dynamic_cast<const Layout::NormalVertex*>(&layout.vertex(0));
  ASSERT_NE(owner, nullptr);
  Layout::LongEdgeDummy longEdge(e);
  Layout::EdgeLabelDummy label(e, &layout);
  Layout::NorthernPortDummy north(owner, 0);
  Layout::SouthernPortDummy south(owner, 1);
  Layout::SourceVertex source;
  Layout::SinkVertex sink;
  EXPECT_EQ(longEdge.tag(), "LongEdgeDummy[S3]");
  EXPECT_EQ(label.tag(), "EdgeLabelDummy[S3]");
  EXPECT_EQ(north.tag(), "NorthernPortDummy[C1]");
  EXPECT_EQ(south.tag(), "SouthernPortDummy[C1]");
  EXPECT_EQ(source.tag(), "SourceVertex");
  EXPECT_EQ(sink.tag(), "SinkVertex");
  EXPECT_EQ(label.id(), 42u);

  label.x_ = 10;
  EXPECT_NEAR(label.width(), 22.5, tolerance);
  EXPECT_NEAR(label.height(), 15, tolerance);
  EXPECT_NEAR(label.portCoordinate(VertexBase::west), 10, tolerance);
  EXPECT_NEAR(label.portCoordinate(VertexBase::east), 32.5, tolerance);
  north.x_ = 5;
  EXPECT_NEAR(north.width(), 40, tolerance);
  EXPECT_NEAR(north.height(), 0, tolerance);
  EXPECT_NEAR(north.portCoordinate(VertexBase::east), 45, tolerance);
  longEdge.x_ = 7;
  EXPECT_NEAR(longEdge.portCoordinate(VertexBase::east), 7, tolerance);
  EXPECT_NEAR(longEdge.edgeShift(VertexBase::west, 0), 0, tolerance);
  EXPECT_NEAR(sink.width() + sink.height(), 0, tolerance);

  EXPECT_DEATH(source.edgeShift(VertexBase::east, 0),
               "edgeShift shouldn't be called on a TerminalVertex");
  EXPECT_DEATH(longEdge.edgeShift(VertexBase::east, 1), "pos == 0");
  EXPECT_DEATH(label.portCoordinate(VertexBase::north),
               "location == VertexBase::east \\|\\| location == VertexBase::west");
}

TEST_F(LayoutTest, SettingsAndTextWidth) {
  Layout layout(g.adjacencyList());
  EXPECT_EQ(layout.padding(), 0);
  EXPECT_TRUE(layout.averageLayout());
  EXPECT_FALSE(layout.debugMode());
  EXPECT_FALSE(layout.hasRun());
  EXPECT_EQ(layout.verticalMinimumVertexSeparation(), 20);
  EXPECT_EQ(layout.minimumColumnSpacing(), 50);
  EXPECT_EQ(layout.spacingVerticalSegments(), 20);
  EXPECT_EQ(layout.textHeight(), 15);
  EXPECT_EQ(layout.arrowHeadLength(), 16);
  EXPECT_EQ(layout.arrowHeadHeight(), 12);
  EXPECT_EQ(layout.arrowHeadMargin(), 5);

  EXPECT_NEAR(layout.approxTextWidth("0123456789"), 112.5, tolerance);
  EXPECT_EQ(layout.approxTextWidth(""), 0);
  EXPECT_NEAR(layout.approxTextWidth("\xc3\xa9"), 22.5, tolerance);  // one character, two bytes
  layout.setTextHeight(10);
  EXPECT_NEAR(layout.approxTextWidth("abcd"), 30, tolerance);

  layout.setPadding(20);
  EXPECT_EQ(layout.padding(), 20);
  EXPECT_DEATH(layout.setPadding(0), "p > 0.0");
  EXPECT_DEATH(layout.setVerticalMinimumVertexSeparation(-1), "vmvs > 0.0");
  EXPECT_DEATH(layout.setTextHeight(std::nan("")), "te > 0.0");
}

TEST_F(LayoutTest, BackEdgeMarksOnlyTheFirstEdgeWithTheTag) {
  Layout layout(g.adjacencyList());
  const std::size_t a = layout.addVertex(new Box(10, 10));
  const std::size_t b = layout.addVertex(new Box(10, 10));
  Layout::EdgeData e;
  e.data.tag = "R";
  layout.addEdge(a, b, e);
  layout.addEdge(b, a, e);
  EXPECT_TRUE(layout.addBackEdge("R"));
  EXPECT_FALSE(layout.addBackEdge("R2"));
  EXPECT_FALSE(layout.addBackEdge("r"));
  std::vector<bool> marks;
  for (auto [it, end] = boost::edges(layout.graph()); it != end; ++it)
    marks.push_back(layout.graph()[*it].data.backEdge);
  EXPECT_EQ(marks, (std::vector<bool>{true, false}));
}

TEST_F(LayoutTest, ConstructionCopiesTheStreams) {
  terminals();
  unit("U");
  stream("S1", "source", "out1", "U", "in1");
  stream("S2", "U", "e1", "sink", "in1");
  stream("S3", "U", "s1", "sink", "in2");
  Layout layout(g.adjacencyList());
  ASSERT_EQ(boost::num_vertices(layout.graph()), 3u);
  EXPECT_EQ(layout.vertex(0).tag(), "SourceVertex");
  EXPECT_EQ(layout.vertex(1).tag(), "SinkVertex");
  EXPECT_EQ(layout.vertex(2).tag(), "NormalVertex[U]");
  std::vector<std::string> tags;
  for (auto [it, end] = boost::edges(layout.graph()); it != end; ++it) {
    const auto& e = layout.graph()[*it];
    tags.push_back(e.data.tag);
    EXPECT_FALSE(e.data.backEdge);
    EXPECT_EQ(e.data.type, streams[0]->type());
    EXPECT_EQ(e.data.id, 0xffffffffu);
    EXPECT_EQ(e.data.svgColor, streams[0]->svgColor());
    EXPECT_EQ(e.data.svgWidth, streams[0]->svgWidth());
  }
  EXPECT_EQ(tags, (std::vector<std::string>{"S1", "S2", "S3"}));
  EXPECT_EQ(between(layout, 2, 1)[1].sourceLocation, VertexBase::south);
  EXPECT_EQ(between(layout, 0, 2)[0].targetLocation, VertexBase::west);
}

TEST_F(LayoutTest, StreamNotAttachedIsAnError) {
  terminals();
  streams.push_back(testrouting::stream("LOOSE"));
  g.addEdge("source", "sink", streams.back().get());
  EXPECT_NE(errorOf([&] { Layout layout(g.adjacencyList()); }).find("Edge not connected"),
            std::string::npos);
}

// ---- layers and dummies ----

TEST_F(LayoutTest, OneUnitGetsFiveLayers) {
  terminals();
  unit("U");
  stream("S1", "source", "out1", "U", "in1");
  stream("S2", "U", "out1", "sink", "in1");
  Layout layout(g.adjacencyList());
  layout.setAverageLayout(false);
  layout.run();
  EXPECT_TRUE(layout.hasRun());
  const std::vector<std::vector<std::string>> expected{{"SourceVertex"},
                                                       {"EdgeLabelDummy[S1]"},
                                                       {"NormalVertex[U]"},
                                                       {"EdgeLabelDummy[S2]"},
                                                       {"SinkVertex"}};
  ASSERT_EQ(layout.layers().size(), expected.size());
  for (std::size_t l = 0; l < expected.size(); ++l) {
    ASSERT_EQ(layout.layers()[l].size(), 1u) << l;
    EXPECT_EQ(layout.vertex(layout.layers()[l][0]).tag(), expected[l][0]);
    EXPECT_EQ(layout.vertex(layout.layers()[l][0]).layer_, l);
    EXPECT_EQ(layout.vertex(layout.layers()[l][0]).position_, 0u);
  }
  EXPECT_EQ(boost::num_vertices(layout.graph()), 5u);
  // The labels and U form one block whose edges are horizontal at U's ends (15 down its
  // 30-high icon); the terminals, never aligned, stay at the top.
  const std::vector<double> y{0, 15, 0, 15, 0};
  for (std::size_t l = 0; l < 5; ++l)
    EXPECT_NEAR(layout.vertex(layout.layers()[l][0]).y_, y[l], tolerance) << l;
}

TEST_F(LayoutTest, LongEdgesGetDummiesAndOutgoingLabelsStandNextToTheSink) {
  // X has no inlet and stands in layer 1, so its path X, Y, Z puts the sink in layer 7.
  terminals();
  unit("A");
  unit("X");
  unit("Y");
  unit("Z");
  stream("S1", "source", "out1", "A", "in1");
  stream("X1", "X", "out1", "Y", "in1");
  stream("Y1", "Y", "out1", "Z", "in1");
  stream("Z1", "Z", "out1", "sink", "in1");
  stream("AZ", "A", "out1", "Z", "in2");      // layer 2 to layer 5
  stream("OUT", "A", "out2", "sink", "in2");  // layer 2 to the sink in layer 7
  Layout layout(g.adjacencyList());
  layout.run();
  ASSERT_EQ(layout.layers().size(), 8u);
  auto layerOf = [&](const std::string& tag, std::size_t skip = 0) {
    return layout.vertex(find(layout, tag, skip)).layer_;
  };
  EXPECT_EQ(layerOf("NormalVertex[A]"), 2u);
  EXPECT_EQ(layerOf("NormalVertex[X]"), 1u);
  EXPECT_EQ(layerOf("NormalVertex[Z]"), 5u);
  EXPECT_EQ(layerOf("SinkVertex"), 7u);
  EXPECT_EQ(layout.layers()[7].size(), 1u);
  // AZ: its label first, one dummy behind it.
  EXPECT_EQ(layerOf("EdgeLabelDummy[AZ]"), 3u);
  ASSERT_EQ(count(layout, "LongEdgeDummy[AZ]"), 1u);
  EXPECT_EQ(layerOf("LongEdgeDummy[AZ]"), 4u);
  // OUT: three dummies in front of its label, which stands next to the sink.
  ASSERT_EQ(count(layout, "LongEdgeDummy[OUT]"), 3u);
  std::vector<std::size_t> dummyLayers;
  for (std::size_t d : all(layout, "LongEdgeDummy[OUT]"))
    dummyLayers.push_back(layout.vertex(d).layer_);
  std::sort(dummyLayers.begin(), dummyLayers.end());
  EXPECT_EQ(dummyLayers, (std::vector<std::size_t>{3, 4, 5}));
  EXPECT_EQ(layerOf("EdgeLabelDummy[OUT]"), 6u);

  // Every edge now joins neighbouring layers, leaving east and entering west.
  for (auto [it, end] = boost::edges(layout.graph()); it != end; ++it) {
    const auto& e = layout.graph()[*it];
    EXPECT_EQ(layout.vertex(boost::target(*it, layout.graph())).layer_,
              layout.vertex(boost::source(*it, layout.graph())).layer_ + 1)
        << e.data.tag;
    EXPECT_EQ(e.sourceLocation, VertexBase::east) << e.data.tag;
    EXPECT_EQ(e.targetLocation, VertexBase::west) << e.data.tag;
  }
  // The positions of every layer are 0, 1, ... in order.
  for (const auto& layer : layout.layers())
    for (std::size_t p = 0; p < layer.size(); ++p) EXPECT_EQ(layout.vertex(layer[p]).position_, p);
}

TEST_F(LayoutTest, EdgeEndsAreNumberedPerSideInEdgeListOrder) {
  terminals();
  unit("U");
  stream("F", "source", "out1", "U", "in1");
  stream("P1", "U", "out1", "sink", "in1");
  stream("P2", "U", "out2", "sink", "in2");
  Layout layout(g.adjacencyList());
  layout.run();
  const std::size_t u = find(layout, "NormalVertex[U]");
  EXPECT_EQ(layout.vertex(u).edgeCount_, (std::array<std::size_t, 4>{0, 0, 2, 1}));
  EXPECT_EQ(between(layout, u, find(layout, "EdgeLabelDummy[P1]"))[0].sourcePosition, 0u);
  EXPECT_EQ(between(layout, u, find(layout, "EdgeLabelDummy[P2]"))[0].sourcePosition, 1u);
  EXPECT_EQ(between(layout, find(layout, "EdgeLabelDummy[F]"), u)[0].targetPosition, 0u);
  // The sink counts its two inlets too.
  EXPECT_EQ(layout.vertex(1).edgeCount_[VertexBase::west], 2u);
}

TEST_F(LayoutTest, TopAndBottomEndsGetPortDummies) {
  terminals();
  unit("C");
  unit("D");
  for (const char* p : {"P1", "P2", "P3"}) {
    unit(p);
    stream(std::string("F") + p, "source", std::string("out") + p, p, "in1");
    stream(std::string(p) + "C", p, "out1", "C", std::string("n") + p);
  }
  stream("CS1", "C", "s1", "D", "in1");
  stream("CS2", "C", "s2", "D", "in2");
  stream("CS3", "C", "s3", "sink", "in1");
  // D: one north inlet and one north outlet share a dummy.
  unit("E");
  stream("FE", "source", "out2", "E", "in1");
  stream("ED", "E", "out1", "D", "n1");
  stream("DN", "D", "n2", "sink", "in2");
  stream("DO", "D", "out1", "sink", "in3");
  Layout layout(g.adjacencyList());
  layout.run();

  const std::size_t c = find(layout, "NormalVertex[C]");
  const auto& layer = layout.layers()[layout.vertex(c).layer_];
  const std::size_t pc = layout.vertex(c).position_;
  ASSERT_GE(pc, 3u);
  ASSERT_LT(pc + 3, layer.size());
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // North dummies 0, 1, 2 from the top: dummy 2 directly above the unit.
    const auto* n =
        dynamic_cast<const Layout::NorthernPortDummy*>(&layout.vertex(layer[pc - 3 + i]));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->index(), i);
    EXPECT_EQ(n->owner(), &layout.vertex(c));
    EXPECT_EQ(n->edgeCount_, (std::array<std::size_t, 4>{0, 0, 0, 1}));
    // South dummies 0, 1, 2 from the unit down.
    const auto* s =
        dynamic_cast<const Layout::SouthernPortDummy*>(&layout.vertex(layer[pc + 1 + i]));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->index(), i);
    EXPECT_EQ(s->edgeCount_, (std::array<std::size_t, 4>{0, 0, 1, 0}));
  }
  // The unit keeps its counts of the ends drawn on its top and bottom, and its taller box.
  EXPECT_EQ(layout.vertex(c).edgeCount_, (std::array<std::size_t, 4>{3, 3, 0, 0}));
  EXPECT_NEAR(layout.vertex(c).height(), 30 + 15 + 21, tolerance);

  ASSERT_EQ(count(layout, "NorthernPortDummy[D]"), 1u);
  const std::size_t dn = find(layout, "NorthernPortDummy[D]");
  EXPECT_EQ(layout.vertex(dn).edgeCount_, (std::array<std::size_t, 4>{0, 0, 1, 1}));
  EXPECT_EQ(layout.vertex(dn).position_ + 1,
            layout.vertex(find(layout, "NormalVertex[D]")).position_);
  // It carries ED in (from the last dummy of ED's chain) and DN out.
  const auto& lg = layout.graph();
  ASSERT_EQ(boost::in_degree(dn, lg), 1u);
  ASSERT_EQ(boost::out_degree(dn, lg), 1u);
  EXPECT_EQ(lg[*boost::in_edges(dn, lg).first].data.tag, "ED");
  EXPECT_EQ(lg[*boost::out_edges(dn, lg).first].data.tag, "DN");
  EXPECT_EQ(boost::target(*boost::out_edges(dn, lg).first, lg), find(layout, "EdgeLabelDummy[DN]"));

  // No edge ends on a top or bottom any more.
  for (auto [it, end] = boost::edges(layout.graph()); it != end; ++it) {
    const auto& e = layout.graph()[*it];
    EXPECT_TRUE(e.sourceLocation == VertexBase::east || e.sourceLocation == VertexBase::west);
    EXPECT_TRUE(e.targetLocation == VertexBase::east || e.targetLocation == VertexBase::west);
  }
}

TEST_F(LayoutTest, ReturningStreamLeavesBelowItsSourceAndEntersAboveItsTarget) {
  // The recycle of a mixer and a separator, reversed for drawing: from the mixer's inlet
  // (west) to the separator's outlet (east). M also has a bottom outlet, SEP a top inlet.
  terminals();
  unit("M");
  unit("SEP");
  stream("FEED", "source", "out1", "M", "in1");
  stream("MIX", "M", "out1", "SEP", "in1");
  stream("PROD", "SEP", "out1", "sink", "in1");
  stream("RECY", "M", "in2", "SEP", "out2");
  stream("DRAIN", "M", "s1", "sink", "in2");
  stream("TOP", "source", "out2", "SEP", "n1");
  Layout layout(g.adjacencyList());
  layout.addBackEdge("RECY");
  layout.run();

  const std::size_t m = find(layout, "NormalVertex[M]");
  const std::size_t sep = find(layout, "NormalVertex[SEP]");
  const auto& mLayer = layout.layers()[layout.vertex(m).layer_];
  const auto& sepLayer = layout.layers()[layout.vertex(sep).layer_];
  const std::size_t pm = layout.vertex(m).position_;
  const std::size_t ps = layout.vertex(sep).position_;
  ASSERT_EQ(count(layout, "LongEdgeDummy[RECY]"), 2u);
  // Below M: its south port dummy, then the west exit.
  ASSERT_LT(pm + 2, mLayer.size());
  EXPECT_EQ(layout.vertex(mLayer[pm + 1]).tag(), "SouthernPortDummy[M]");
  const std::size_t exit = mLayer[pm + 2];
  EXPECT_EQ(layout.vertex(exit).tag(), "LongEdgeDummy[RECY]");
  ASSERT_EQ(between(layout, m, exit).size(), 1u);
  EXPECT_EQ(between(layout, m, exit)[0].sourceLocation, VertexBase::west);
  EXPECT_EQ(between(layout, m, exit)[0].targetLocation, VertexBase::west);
  EXPECT_TRUE(between(layout, m, exit)[0].data.backEdge);
  // Above SEP: the east entry, then its north port dummy.
  ASSERT_GE(ps, 2u);
  EXPECT_EQ(layout.vertex(sepLayer[ps - 1]).tag(), "NorthernPortDummy[SEP]");
  const std::size_t entry = sepLayer[ps - 2];
  EXPECT_EQ(layout.vertex(entry).tag(), "LongEdgeDummy[RECY]");
  ASSERT_EQ(between(layout, entry, sep).size(), 1u);
  EXPECT_EQ(between(layout, entry, sep)[0].sourceLocation, VertexBase::east);
  EXPECT_EQ(between(layout, entry, sep)[0].targetLocation, VertexBase::east);
  EXPECT_EQ(layout.vertex(entry).edgeCount_, (std::array<std::size_t, 4>{0, 0, 1, 1}));
  // In between, the label of the stream, a layer to the right of M.
  EXPECT_EQ(layout.vertex(find(layout, "EdgeLabelDummy[RECY]")).layer_,
            layout.vertex(m).layer_ + 1);
  // Every piece of the stream is drawn as returning.
  for (auto [it, end] = boost::edges(layout.graph()); it != end; ++it)
    EXPECT_EQ(layout.graph()[*it].data.backEdge, layout.graph()[*it].data.tag == "RECY");
}

TEST_F(LayoutTest, CyclicGraphIsAnError) {
  terminals();
  unit("M");
  unit("SEP");
  stream("FEED", "source", "out1", "M", "in1");
  stream("MIX", "M", "out1", "SEP", "in1");
  stream("PROD", "SEP", "out1", "sink", "in1");
  stream("RECY", "SEP", "out2", "M", "in2");
  Layout layout(g.adjacencyList());
  EXPECT_NE(errorOf([&] { layout.run(); }).find("the flowsheet graph is cyclic"),
            std::string::npos);
  EXPECT_TRUE(layout.hasRun());
}

TEST_F(LayoutTest, GraphWithoutSinkHasNoExtraLayer) {
  unit("source");
  unit("U");
  unit("V");
  stream("S1", "source", "out1", "U", "in1");
  stream("S2", "U", "out1", "V", "in1");
  Layout layout(g.adjacencyList());
  layout.run();
  ASSERT_EQ(layout.layers().size(), 5u);
  EXPECT_EQ(layout.vertex(layout.layers()[4][0]).tag(), "NormalVertex[V]");
}

// ---- vertical placement ----

TEST_F(LayoutTest, BoxesOfOneLayerAreStackedDeltaApart) {
  Layout layout(g.adjacencyList());
  layout.setVerticalMinimumVertexSeparation(10);
  const std::size_t a = layout.addVertex(new Box(10, 30));
  const std::size_t b = layout.addVertex(new Box(10, 20));
  layout.setLayers({{a, b}});
  layout.brandesKoepf(Layout::up, Layout::left);
  EXPECT_NEAR(layout.vertex(a).yCandidate_[0], 0, tolerance);
  EXPECT_NEAR(layout.vertex(b).yCandidate_[0], 40, tolerance);
  // Towards the bottom: the lower box at the bottom, then shifted so nothing is negative.
  layout.brandesKoepf(Layout::down, Layout::left);
  EXPECT_NEAR(layout.vertex(a).yCandidate_[2], 0, tolerance);
  EXPECT_NEAR(layout.vertex(b).yCandidate_[2], 40, tolerance);
}

TEST_F(LayoutTest, ThreeLayersOrFewerAlignNothing) {
  Layout layout(g.adjacencyList());
  layout.setVerticalMinimumVertexSeparation(10);
  // Layer 0: a; layer 1: b above c; layer 2: d, with a -> c -> d.
  const std::size_t a = layout.addVertex(new Box(10, 10));
  const std::size_t b = layout.addVertex(new Box(10, 10));
  const std::size_t c = layout.addVertex(new Box(10, 10));
  const std::size_t d = layout.addVertex(new Box(10, 10));
  Layout::EdgeData e;
  layout.addEdge(a, c, e);
  layout.addEdge(c, d, e);
  layout.setLayers({{a}, {b, c}, {d}});
  for (auto vb : {Layout::up, Layout::down})
    for (auto hb : {Layout::left, Layout::right}) {
      SCOPED_TRACE(2 * vb + hb);
      layout.brandesKoepf(vb, hb);
      for (std::size_t v : {a, b, c, d}) EXPECT_EQ(layout.vertex(v).root_, v);
    }
  EXPECT_NEAR(layout.vertex(c).yCandidate_[0], 20, tolerance);
  EXPECT_NEAR(layout.vertex(a).yCandidate_[0], 0, tolerance);
  EXPECT_NEAR(layout.vertex(d).yCandidate_[0], 0, tolerance);
}

TEST_F(LayoutTest, NarrowestPlacementWinsWithoutAveraging) {
  Layout layout(g.adjacencyList());
  const std::size_t a = layout.addVertex(new Box(10, 10));
  const std::size_t b = layout.addVertex(new Box(10, 10));
  layout.vertex(a).yCandidate_ = {0, 10, 5, 0};
  layout.vertex(b).yCandidate_ = {100, 80, 80, 90};
  layout.setAverageLayout(false);
  layout.combinePlacements();
  EXPECT_EQ(layout.vertex(a).y_, 10);
  EXPECT_EQ(layout.vertex(b).y_, 80);

  // Averaged: the bottom placements aligned to the narrowest extent (80), then the mean of
  // the two middle candidates, moved up to 0.
  layout.setAverageLayout(true);
  layout.combinePlacements();
  // a: {0, 10, 5, 0 - 10} sorted {-10, 0, 5, 10}: 2.5; b: {100, 80, 80, 80}: 80.
  EXPECT_NEAR(layout.vertex(a).y_, 0, tolerance);
  EXPECT_NEAR(layout.vertex(b).y_, 77.5, tolerance);
}

TEST_F(LayoutTest, DummyChainBetweenUnitsIsOneHorizontalBlock) {
  // A (two outlets, ends at heights 7.5 and 22.5 of its 30-high icon) feeds C directly and
  // through B; C's two inlets sit at 10 and 30 of its 40-high icon.
  terminals();
  unit("A");
  unit("B");
  unit("C", 40, 40);
  stream("S1", "source", "out1", "A", "in1");
  stream("AB", "A", "out1", "B", "in1");
  stream("BC", "B", "out1", "C", "in1");
  stream("AC", "A", "out2", "C", "in2");
  stream("P", "C", "out1", "sink", "in1");
  Layout layout(g.adjacencyList());
  layout.setVerticalMinimumVertexSeparation(10);
  layout.run();
  const std::size_t label = find(layout, "EdgeLabelDummy[AC]");
  const auto dummies = all(layout, "LongEdgeDummy[AC]");
  ASSERT_EQ(dummies.size(), 2u);
  const std::size_t c = find(layout, "NormalVertex[C]");
  const std::size_t a = find(layout, "NormalVertex[A]");
  // In every placement the chain is one block with one height.
  for (auto vb : {Layout::up, Layout::down})
    for (auto hb : {Layout::left, Layout::right}) {
      SCOPED_TRACE(2 * vb + hb);
      layout.brandesKoepf(vb, hb);
      const auto& l = layout.vertex(label);
      for (std::size_t d : dummies) {
        EXPECT_EQ(layout.vertex(d).root_, l.root_);
        EXPECT_NEAR(layout.vertex(d).y_, l.y_, tolerance);
      }
      // Where the chain reaches a unit, the edge meets the unit's end level.
      if (layout.vertex(c).root_ == l.root_) {
        EXPECT_NEAR(layout.vertex(c).y_ + 30, l.y_, tolerance);
      }
      if (layout.vertex(a).root_ == l.root_) {
        EXPECT_NEAR(layout.vertex(a).y_ + 22.5, l.y_, tolerance);
      }
    }
}
