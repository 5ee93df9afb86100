// The flowsheet graph: editing with its refusals, parallel edges, reversal, the acyclicity
// test, the copy, the text dump, the DOT file and the search traces.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FlowsheetTesting.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/flowsheet/Graph.h"
#include "orvan/units/Mixer.h"
#include "orvan/utility/testing/ErrorOf.h"

using testflowsheet::WithSheet;

namespace {

// Tests the graph on small networks of mixers joined by streams: a test adds its vertices with
// build(), joins them with edge() and then checks counts, edge order or the text written. The
// graph is handed raw pointers, while units and streams own the objects and keep them alive even
// when the graph refuses or removes them. Members are destroyed in reverse order, so the graph
// goes last, after the objects it points to. Output sent to stdout is collected with captured(),
// files are read back with slurp().
class GraphTest : public WithSheet {
protected:
  VertexBase* vertex(const std::string& tag) {
    // The factory's result is narrowed to Mixer so that units can own it. Growth of the vector
    // moves the owning pointers, not the mixers, so addresses already given to the graph stay
    // valid.
    units.push_back(std::unique_ptr<Mixer>(dynamic_cast<Mixer*>(
        NodeFactory().create("Mixer", testflowsheet::unit(tag), 0, nullptr, nullptr, nullptr))));
    return units.back().get();
  }
  EdgeBase* edge(const std::string& tag) {
    streams.push_back(testrouting::stream(tag));
    return streams.back().get();
  }
  // Vertices U0 .. U(n-1).
  Graph& build(int n) {
    // Numbering restarts at U0 with every call, so a second build on the same graph would run into
    // the duplicate tag refusal.
    for (int i = 0; i < n; ++i) g.addVertex(vertex("U" + std::to_string(i)));
    return g;
  }
  std::vector<std::string> edgeList() const {
    std::vector<std::string> out;
    for (auto [it, end] = boost::edges(g.adjacencyList()); it != end; ++it)
      out.push_back(g.adjacencyList()[*it]->tag());
    return out;
  }
  // A file that can not be opened reads as an empty string, so a missing file shows up as a failed
  // comparison with the expected text.
  static std::string slurp(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  Graph g;
  std::vector<std::unique_ptr<Mixer>> units;
  std::vector<std::unique_ptr<Stream>> streams;
};

// f has to return normally: only GetCapturedStdout ends the capture, and a second one can not
// start while the first is active.
std::string captured(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST_F(GraphTest, RefusalsChangeNothing) {
  build(2);
  g.addEdge("U0", "U1", edge("S1"));
  const struct {
    const char* name;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"duplicate vertex", [&] { g.addVertex(units[0].get()); }, "U0 Duplicate vertex tag"},
      {"duplicate edge", [&] { g.addEdge("U1", "U0", streams[0].get()); }, "S1 Duplicate edge tag"},
      {"unknown from vertex", [&] { g.addEdge("X", "U1", edge("S2")); }, "X unknown vertex tag"},
      {"unknown to vertex", [&] { g.addEdge("U0", "Y", edge("S3")); }, "Y unknown vertex tag"},
      {"unknown vertex in removal", [&] { g.removeEdge("U0", "Z"); }, "Z unknown vertex tag"},
      {"no such edge", [&] { g.removeEdge("U1", "U0"); }, "U1->U0"},
      {"no such tag", [&] { g.removeEdge("nothing"); }, "nothing"},
      {"no such tag to revert", [&] { g.revertEdge("nothing"); }, "nothing"},
  };
  // The cases share one graph, so the counts of 2 and 1 must hold after every refusal, not just
  // the first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The streamed errorOf runs only when the expectation fails; a passing case makes its call
    // once.
    EXPECT_NE(errorOf(c.call).find(c.message), std::string::npos) << errorOf(c.call);
    EXPECT_EQ(g.nodes(), 2u);
    EXPECT_EQ(g.arcs(), 1u);
    // Catches a tag that is recorded before the vertex lookup refuses the edge.
    EXPECT_FALSE(g.hasEdge("S2"));
    EXPECT_FALSE(g.hasEdge("S3"));
  }
}

TEST_F(GraphTest, DepthFirstSearchFollowsTargetOrderWhileTheEdgeListKeepsAdditionOrder) {
  build(4);
  g.addEdge("U0", "U3", edge("A"));
  g.addEdge("U0", "U1", edge("B"));
  g.addEdge("U0", "U2", edge("C"));
  EXPECT_EQ(edgeList(), (std::vector<std::string>{"A", "B", "C"}));
  std::ostringstream header;
  const std::string trace = captured([&] { g.printDfsPath(header); });
  EXPECT_EQ(header.str(), "\nDFS SOLUTION PATH:\n\n");
  // B, C and A lead to U1, U2 and U3, so target order puts them in the trace as B, C, A although A
  // was added first.
  const std::size_t b = trace.find("    examining B"), c = trace.find("    examining C"),
                    a = trace.find("    examining A");
  // Checking A is enough: npos is the largest size_t, so a missing B or C fails one of the two
  // comparisons below.
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(b, c);
  EXPECT_LT(c, a);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(trace.rfind("  initializing U0\n", 0), 0u);
}

TEST_F(GraphTest, TwoTagRemovalTakesEveryParallelEdgeAndLeavesTheReverseOne) {
  build(2);
  g.addEdge("U0", "U1", edge("A"));
  g.addEdge("U0", "U1", edge("B"));
  g.addEdge("U1", "U0", edge("C"));
  const int previous = verbosityGlobal;
  verbosityGlobal = 4;
  const std::string log = captured([&] { g.removeEdge("U0", "U1"); });
  verbosityGlobal = previous;
  EXPECT_NE(log.find("About to remove edge A"), std::string::npos);
  EXPECT_NE(log.find("About to remove edge B"), std::string::npos);
  EXPECT_EQ(g.arcs(), 1u);
  EXPECT_FALSE(g.hasEdge("A"));
  EXPECT_FALSE(g.hasEdge("B"));
  EXPECT_TRUE(g.hasEdge("C"));
  // C still joins the same two vertices, but from U1 to U0, so the pair in this direction has no
  // edge left and is refused.
  const std::string message = errorOf([&] { g.removeEdge("U0", "U1"); });
  EXPECT_NE(message.find("U0->U1"), std::string::npos) << message;
}

TEST_F(GraphTest, OneTagRemovalKeepsTheOtherParallelEdgeValid) {
  build(2);
  g.addEdge("U0", "U1", edge("A"));
  g.addEdge("U0", "U1", edge("B"));
  g.removeEdge("A");
  EXPECT_EQ(g.arcs(), 1u);
  g.removeEdge("B");  // its stored descriptor still works
  EXPECT_EQ(g.arcs(), 0u);
}

TEST_F(GraphTest, RevertingTwiceRestoresTheDirectionButNotThePosition) {
  build(2);
  g.addEdge("U0", "U1", edge("S"));
  g.addEdge("U1", "U0", edge("T"));
  EXPECT_FALSE(g.isDag());
  // S now runs from U1 to U0 like T, which breaks the cycle, and moves to the end of the edge
  // list: S, T becomes T, S.
  g.revertEdge("S");
  EXPECT_TRUE(g.isDag());
  EXPECT_EQ(edgeList(), (std::vector<std::string>{"T", "S"}));
  g.revertEdge("T");
  // The first revert turns T, S into S, T with T from U0 to U1; the second restores T's direction
  // and leaves it last.
  g.revertEdge("T");
  EXPECT_EQ(edgeList(), (std::vector<std::string>{"S", "T"}));
  g.removeEdge("U1", "U0");  // both now run from U1 to U0
  EXPECT_EQ(g.arcs(), 0u);
}

TEST_F(GraphTest, AcyclicityLooksAtEveryTreeOfTheSearch) {
  EXPECT_TRUE(g.isDag());  // empty
  build(4);
  // The cycle lies in the first tree, later roots find none: still cyclic.
  g.addEdge("U0", "U1", edge("A"));
  g.addEdge("U1", "U0", edge("B"));
  EXPECT_FALSE(g.isDag());
  g.revertEdge("B");
  EXPECT_TRUE(g.isDag());
  // U3 has no other edge, so the loop is found only in a tree of its own, after the one holding U0
  // and U1.
  g.addEdge("U3", "U3", edge("LOOP"));
  EXPECT_FALSE(g.isDag());
}

TEST_F(GraphTest, CopySharesTheObjectsWithTheSameOrder) {
  build(3);
  g.addEdge("U0", "U2", edge("A"));
  g.addEdge("U0", "U1", edge("B"));
  g.addEdge("U1", "U2", edge("C"));
  g.revertEdge("A");
  Graph copy(g);
  EXPECT_EQ(copy.nodes(), 3u);
  EXPECT_EQ(copy.arcs(), 3u);
  // Compares pointers: the copy must refer to the same vertex objects at the same indices, not to
  // clones.
  for (GraphVertex v = 0; v < 3; ++v) EXPECT_EQ(copy.adjacencyList()[v], g.adjacencyList()[v]);
  std::vector<std::string> order;
  for (auto [it, end] = boost::edges(copy.adjacencyList()); it != end; ++it)
    order.push_back(copy.adjacencyList()[*it]->tag());
  EXPECT_EQ(order, edgeList());
  copy.removeEdge("A");  // the copy's own descriptor
  EXPECT_EQ(copy.arcs(), 2u);
  EXPECT_EQ(g.arcs(), 3u);
}

TEST_F(GraphTest, EmptyDumpAndDot) {
  std::ostringstream out;
  g.printGraph(out);
  EXPECT_EQ(out.str(), "Vertex list:\n\nEdge list:\n\n");
  g.printDot("empty.dot", 0);
  EXPECT_EQ(slurp("empty.dot"), "digraph Q {\n  rankdir = LR;\n}\n");
}

TEST_F(GraphTest, DotOfParallelStreamsAndIdsBelowTheOffset) {
  build(2);
  g.addEdge("U0", "U1", edge("A"));
  g.addEdge("U0", "U1", edge("B"));
  // Units made here have id 0, which offset 1 wraps to 4294967295; the test streams have
  // id 4294967295.
  g.printDot("two.dot", 1);
  EXPECT_EQ(slurp("two.dot"),
            "digraph Q {\n  rankdir = LR;\n"
            "  \"U0\" [URL=\"4294967295\"];\n"
            "  \"U1\" [URL=\"4294967295\"];\n"
            "  \"U0\" -> \"U1\"[label=\"A\", URL=\"4294967294\"];\n"
            "  \"U0\" -> \"U1\"[label=\"B\", URL=\"4294967294\"];\n"
            "}\n");
}

TEST_F(GraphTest, DotReplacesALinkInsteadOfWritingThroughIt) {
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // link is made.
  std::ofstream("target.txt") << "keep";
  std::filesystem::create_symlink("target.txt", "graph.dot");
  g.printDot("graph.dot", 0);
  EXPECT_FALSE(std::filesystem::is_symlink("graph.dot"));
  EXPECT_EQ(slurp("target.txt"), "keep");
  const std::string message = errorOf([&] { g.printDot("no/such/dir/graph.dot", 0); });
  EXPECT_NE(message.find("can not write to no/such/dir/graph.dot"), std::string::npos) << message;
}

TEST_F(GraphTest, BreadthFirstTraceNeedsASource) {
  build(2);
  std::ostringstream header;
  const std::string trace = captured([&] { g.printBfsPath(header); });
  // The header goes to the given stream even when the search visits nothing; the trace itself goes
  // to stdout.
  EXPECT_EQ(header.str(), "\nBFS SOLUTION PATH:\n\n");
  EXPECT_EQ(trace, "");
}

TEST_F(GraphTest, VertexBannerHasSlashesAroundTheTag) {
  build(1);
  const std::string out = captured([&] { g.printAllVertexes(); });
  // Tag "U0" (2 characters): 23 slashes on each side.
  EXPECT_NE(out.find(std::string(23, '/') + "  U0 " + std::string(23, '/') + "\n"),
            std::string::npos);
}
