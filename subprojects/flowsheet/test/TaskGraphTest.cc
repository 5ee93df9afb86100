// The task graph: the tearing report on the worked graphs (cycle weights, the chosen cuts
// and the order in which they are handed over), the levels and list schedule of a chain on
// one processor and of two parallel units on two, and the schedule drawings.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FlowsheetTesting.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/flowsheet/TaskGraph.h"
#include "orvan/units/Mixer.h"

using testflowsheet::stream;
using testflowsheet::unit;
using testflowsheet::WithSheet;

namespace {

// Records the streams handed to the cut hook.
class RecordingTaskGraph : public TaskGraph {
public:
  // Stands in for the hook that addCuts calls: it keeps the tag and leaves the graph whole, so
  // weights and cycles can still be checked after the cuts are handed over.
  void addCut(std::string tag) override { handed.push_back(tag); }
  std::vector<std::string> handed;
};

class TearingTest : public WithSheet {
protected:
  // Vertices U0 .. U(n-1) and edges named E<k> in the order given.
  void build(int n, const std::vector<std::pair<int, int>>& edges) {
    // Vertices go in before the edges, because addEdge finds its two ends by tag. The graph gets
    // raw pointers only; units and streams own the objects.
    for (int i = 0; i < n; ++i) {
      units.push_back(std::unique_ptr<Mixer>(dynamic_cast<Mixer*>(
          NodeFactory().create("Mixer", unit("U" + std::to_string(i)), static_cast<uint32_t>(i),
                               nullptr, nullptr, nullptr))));
      g->addVertex(units.back().get());
    }
    for (std::size_t k = 0; k < edges.size(); ++k) {
      streams.push_back(testrouting::stream("E" + std::to_string(k)));
      g->addEdge("U" + std::to_string(edges[k].first), "U" + std::to_string(edges[k].second),
                 streams.back().get());
    }
  }
  // The index is the position in the edge list given to build, so weight(2) belongs to E2. The
  // value is the number of cycles counted through that edge.
  int weight(int k) const { return streams[static_cast<std::size_t>(k)]->weight; }
  // Runs makeDag and then addCuts, and returns the tags in makeDag's order; the order of handing
  // over is in g->handed and can differ. The tags are copied first because addCuts empties the
  // list. The report that makeDag prints is captured and dropped.
  std::vector<std::string> tear() {
    std::vector<EdgeBase*> cuts;
    testing::internal::CaptureStdout();
    g->makeDag(cuts);
    testing::internal::GetCapturedStdout();
    std::vector<std::string> tags;
    for (EdgeBase* e : cuts) tags.push_back(e->tag());
    g->addCuts(cuts);
    EXPECT_TRUE(cuts.empty());
    return tags;
  }

  std::unique_ptr<RecordingTaskGraph> g = std::make_unique<RecordingTaskGraph>();
  std::vector<std::unique_ptr<Mixer>> units;
  std::vector<std::unique_ptr<Stream>> streams;
};

}  // namespace

TEST_F(TearingTest, ThreeUnitsInOneLoop) {
  // All three edges lie on the one cycle and tie at weight 1; the tie goes to the latest edge, E2.
  build(3, {{0, 1}, {1, 2}, {2, 0}});
  EXPECT_EQ(tear(), (std::vector<std::string>{"E2"}));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(weight(k), 1);
  EXPECT_EQ(g->handed, (std::vector<std::string>{"E2"}));
  EXPECT_FALSE(g->isDag());  // the hook tears nothing: the graph itself is unchanged
}

TEST_F(TearingTest, TwoLoopsSharingAnEdge) {
  // The cycles are E0-E1 and E0-E2-E3. E0 lies on both, so it weighs 2, and cutting it alone opens
  // both loops.
  build(3, {{0, 1}, {1, 0}, {1, 2}, {2, 0}});
  EXPECT_EQ(tear(), (std::vector<std::string>{"E0"}));
  EXPECT_EQ(weight(0), 2);
  EXPECT_EQ(weight(1), 1);
  EXPECT_EQ(weight(2), 1);
  EXPECT_EQ(weight(3), 1);
}

TEST_F(TearingTest, TwoLoopsThroughOneVertexAreCutLatestHeaviestFirst) {
  // The loops E0-E1 and E2-E3 share U0 but no edge, so all weights are 1 and two cuts are needed.
  // E3 is chosen first as the latest edge, then E1 from the loop that remains; addCuts hands them
  // over in reverse.
  build(3, {{0, 1}, {1, 0}, {0, 2}, {2, 0}});
  EXPECT_EQ(tear(), (std::vector<std::string>{"E3", "E1"}));
  EXPECT_EQ(g->handed, (std::vector<std::string>{"E1", "E3"}));
}

TEST_F(TearingTest, ParallelEdgesCountTheCycleOnTheFirstOne) {
  // Each parallel edge closes a cycle with E2, which makes two, but both are booked on E0 and none
  // on E1. E0 and E2 tie at 2 and the later one wins. Cutting E0 instead would leave the loop
  // E1-E2 closed.
  build(2, {{0, 1}, {0, 1}, {1, 0}});
  EXPECT_EQ(tear(), (std::vector<std::string>{"E2"}));
  EXPECT_EQ(weight(0), 2);
  EXPECT_EQ(weight(1), 0);
  EXPECT_EQ(weight(2), 2);
}

TEST_F(TearingTest, NothingToCut) {
  struct Case {
    const char* name;
    int n;
    std::vector<std::pair<int, int>> edges;
    std::vector<std::string> cuts;
  };
  // The last case does need cuts. Its loops share no vertex and come out as E1, E3, whereas the
  // two loops joined at U0 in the test above come out latest first.
  const Case cases[] = {
      {"acyclic", 3, {{0, 1}, {1, 2}, {0, 2}}, {}},
      {"a self-loop is never cut", 2, {{0, 1}, {1, 1}}, {}},
      {"two disjoint loops, one cut each", 4, {{0, 1}, {1, 0}, {2, 3}, {3, 2}}, {"E1", "E3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old graph is replaced before its units and streams are cleared, so it never holds
    // pointers to deleted objects.
    g = std::make_unique<RecordingTaskGraph>();
    units.clear();
    streams.clear();
    build(c.n, c.edges);
    EXPECT_EQ(tear(), c.cuts);
  }
}

// The complete graph on nine vertices has 118,896 elementary cycles: the count stops at the
// cap with a log line instead of running on.
TEST_F(TearingTest, CycleCountStopsAtTheCap) {
  // Gives 9 * 8 = 72 directed edges. E0 is U0 -> U1, the edge whose weight is checked below.
  std::vector<std::pair<int, int>> edges;
  for (int a = 0; a < 9; ++a)
    for (int b = 0; b < 9; ++b)
      if (a != b) edges.emplace_back(a, b);
  build(9, edges);
  testing::internal::CaptureStdout();
  // Called directly instead of through tear(), as only the counting and its log line matter here.
  g->findCycles();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Stopped counting cycles at 100000"), std::string::npos);
  // An elementary cycle passes an edge at most once, so no weight can exceed the number of cycles
  // counted. A weight above zero shows that the cycles found before the stop are kept.
  EXPECT_LE(weight(0), 100000);
  EXPECT_GT(weight(0), 0);
}

namespace {

class ScheduleTest : public WithSheet {
protected:
  // source -> A -> B -> sink
  std::unique_ptr<TestSheet> chain() {
    // The source and sink come with the new sheet; only the mixers are added, and before the
    // streams that name them.
    auto fs = testflowsheet::newSheet();
    fs->addUnit("Mixer", unit("A"));
    fs->addUnit("Mixer", unit("B"));
    fs->addStream("StreamVapor", stream("S1"), "source", "out", "A", "in");
    fs->addStream("StreamVapor", stream("S2"), "A", "out", "B", "in");
    fs->addStream("StreamVapor", stream("S3"), "B", "out", "sink", "in");
    return fs;
  }
  // The cast to a reference throws if the tag belongs to something other than a vertex, so a wrong
  // tag fails the test at once.
  static VertexBase& v(FlowSheet& fs, const std::string& tag) {
    return dynamic_cast<VertexBase&>(fs.at(tag));
  }
  // A file that cannot be opened gives an empty string, so the searches in it find nothing and the
  // expectation fails.
  static std::string slurp(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Translates the task list of processor p, counted from 0, into tags in running order; the list
  // itself holds indices into the adjacency list.
  static std::vector<std::string> order(const TaskGraph& g, std::size_t p) {
    std::vector<std::string> tags;
    const TaskList& list = g.processorTasks()[p];
    for (auto it = list.constbegin(); it != list.constend(); ++it)
      tags.push_back(g.adjacencyList()[*it]->tag());
    return tags;
  }
};

}  // namespace

TEST_F(ScheduleTest, ChainOnOneProcessor) {
  auto fs = chain();
  TaskGraph g(fs->taskGraph());
  // Levels and start times are written to the sheet's own units, which is why they are read back
  // through fs and not through g.
  g.doSchedule(0, 1, fs.get());
  EXPECT_TRUE(g.scheduled());
  // The level counts the steps left to the sink: 0 for the sink, 1 for B, 2 for A, 3 for the
  // source. Each task takes one time unit, so the four start at 0, 1, 2 and 3 and the last ends at
  // 4.
  EXPECT_EQ(v(*fs, "source").level(), 3);
  EXPECT_EQ(v(*fs, "A").level(), 2);
  EXPECT_EQ(v(*fs, "B").level(), 1);
  EXPECT_EQ(v(*fs, "sink").level(), 0);
  EXPECT_EQ(order(g, 0), (std::vector<std::string>{"source", "A", "B", "sink"}));
  EXPECT_EQ(v(*fs, "A").startTime(), 1.0);
  EXPECT_EQ(v(*fs, "sink").startTime(), 3.0);
  EXPECT_EQ(g.makeSpan(), 4.0);
  EXPECT_TRUE(exists("cpMisf.dot"));
  EXPECT_TRUE(exists("start4.dot"));
  EXPECT_TRUE(exists("tasks4.svg"));
  EXPECT_FALSE(exists("start5.dot"));
  EXPECT_FALSE(exists("tasks5.svg"));
  const std::string colours = slurp("start4.dot");
  EXPECT_NE(colours.find("  \"A\" [style=filled,color=lightgray];\n"), std::string::npos)
      << colours;
  EXPECT_NE(colours.find("  \"A\" -> \"B\";\n"), std::string::npos);
  // One column 20 wide; A starts at 1: its box spans y 25 to 40, its label sits at 37.
  const std::string chart = slurp("tasks4.svg");
  // With a margin of 10 on each side the width is 20 + 2 * 10 = 40. A time unit is 15 high, so the
  // height is 4 * 15 + 2 * 10 = 80 and A's box begins at 10 + 1 * 15 = 25.
  EXPECT_NE(chart.find("width=\"40\" height=\"80\""), std::string::npos) << chart;
  const std::string a = "  <g id=\"task" + std::to_string(v(*fs, "A").id()) + "\">\n";
  const std::size_t at = chart.find(a);
  // Stops here if the group is absent, since the offsets computed from it below would be
  // meaningless.
  ASSERT_NE(at, std::string::npos);
  // The box must follow directly after A's opening group line; a match further on would belong to
  // another task.
  EXPECT_EQ(chart.find("    <rect width=\"20\" height=\"15\" x=\"10\" y=\"25\"", at), at + a.size())
      << chart.substr(at);
  EXPECT_NE(chart.find("<text x=\"15\" y=\"37\"", at), std::string::npos);
}

TEST_F(ScheduleTest, TwoParallelUnitsOnTwoProcessors) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("U1"));
  fs->addUnit("Mixer", unit("U2"));
  fs->addStream("StreamVapor", stream("F1"), "source", "out", "U1", "in");
  fs->addStream("StreamVapor", stream("F2"), "source", "out", "U2", "in");
  fs->addStream("StreamVapor", stream("P1"), "U1", "out", "sink", "in");
  fs->addStream("StreamVapor", stream("P2"), "U2", "out", "sink", "in");
  TaskGraph g(fs->taskGraph());
  // The source runs from 0 to 1, U1 and U2 side by side from 1 to 2, and the sink from 2 to 3: a
  // span of 3 where one processor would need 4.
  g.doSchedule(0, 2, fs.get());
  EXPECT_EQ(v(*fs, "U1").level(), v(*fs, "U2").level());
  EXPECT_EQ(g.makeSpan(), 3.0);
  EXPECT_EQ(order(g, 0), (std::vector<std::string>{"source", "U1", "sink"}));
  EXPECT_EQ(order(g, 1), (std::vector<std::string>{"U2"}));
  EXPECT_EQ(v(*fs, "U2").startTime(), 1.0);
  EXPECT_FALSE(exists("tasks5.svg"));
  EXPECT_NE(slurp("start4.dot").find("\"U2\" [style=filled,color=lightpink]"), std::string::npos);
}

TEST_F(ScheduleTest, EqualLevelsRunInVertexOrderOnOneProcessor) {
  auto fs = testflowsheet::newSheet();
  for (const char* u : {"U1", "U2", "U3"}) {
    fs->addUnit("Mixer", unit(u));
    fs->addStream("StreamVapor", stream(std::string("F") + u), "source", "out", u, "in");
    fs->addStream("StreamVapor", stream(std::string("P") + u), u, "out", "sink", "in");
  }
  TaskGraph g(fs->taskGraph());
  // U1, U2 and U3 tie on level, so the order in which they were added decides.
  g.doSchedule(0, 1, fs.get());
  EXPECT_EQ(order(g, 0), (std::vector<std::string>{"source", "U1", "U2", "U3", "sink"}));
}

TEST_F(ScheduleTest, ProcessorBookkeepingWithoutProcessors) {
  TaskGraph g;
  EXPECT_EQ(g.free_(), 0);
  EXPECT_EQ(g.busy_(), 0);
  // With no processor to choose from the answer is -1, and the next call returns the largest
  // finite double, as there is no task to finish.
  EXPECT_EQ(g.assignToFreeProcessor_(0, 0.0), -1);
  EXPECT_EQ(g.finishShortTasks_(0.0), 1.7976931348623157e308);
  EXPECT_EQ(g.totalCost(), 0.0);
  TaskList list;
  list.add(3);
  list.add(12);
  std::ostringstream out;
  list.print(out);
  // The indices are printed without a separator, so 3 and 12 read as 312.
  EXPECT_EQ(out.str(), "312");
}

TEST_F(ScheduleTest, AnUnwritableDrawingIsLoggedAndSchedulingGoesOn) {
  auto fs = chain();
  std::filesystem::create_directory("tasks4.svg");  // a directory cannot be replaced by a file
  TaskGraph g(fs->taskGraph());
  // The failed drawing shows up only as a log line, hence the capture; the schedule and the other
  // drawing must still be there.
  testing::internal::CaptureStdout();
  g.doSchedule(0, 1, fs.get());
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(g.scheduled());
  EXPECT_NE(log.find("can not write to tasks4.svg"), std::string::npos) << log;
  EXPECT_TRUE(exists("start4.dot"));
}

TEST_F(ScheduleTest, ACopyOfAScheduledGraphIsUnscheduledAndAnEditUnschedules) {
  auto fs = chain();
  TaskGraph g(fs->taskGraph());
  g.doSchedule(0, 1, fs.get());
  // The copy takes over the graph but not the processors or their task lists, so it has to be
  // scheduled itself before use.
  TaskGraph copy(g);
  EXPECT_FALSE(copy.scheduled());
  EXPECT_EQ(copy.processors(), 0u);
  // S2 joins A to B; without it the computed order no longer describes the graph, so the schedule
  // is dropped.
  g.removeEdge("S2");
  EXPECT_FALSE(g.scheduled());
}
