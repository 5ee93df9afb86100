/*
 * Tests how a vertex attaches and detaches edges at numbered ports and what its check() reports.
 * Two fixtures supply the objects: ConnectivityTest has a unit without a parent, for port
 * numbering, limits and thrown errors; CheckTest puts unit and streams into a flowsheet, for the
 * warnings and errors that check() collects in the model. Positions in inlets and outlets count
 * from 0 while port names count from 1, and the lists can be longer than the counts nIn and nOut,
 * since gaps stay in them.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GraphTestTypes.h"
#include "orvan/core/Connectivity.h"
#include "orvan/core/testing/FakeComponentList.h"

namespace {

// A unit U1 on its own, and streams S1 to S4 to attach to it.
class ConnectivityTest : public testing::Test {
protected:
  ConnectivityTest() {
    registerGraphTestTypes();
    unit = std::make_unique<UnitTest>(Defaults("U1", "unit"), 0, nullptr, nullptr, nullptr);
    for (int k = 1; k <= 4; ++k)
      streams.push_back(std::make_unique<StreamTest>(Defaults("S" + std::to_string(k), "stream"),
                                                     100 * k, nullptr, nullptr, nullptr));
  }
  // k counts from 1 like the stream names, so s(1) is S1 at index 0; nothing checks the range 1 to
  // 4.
  StreamTest& s(int k) { return *streams[static_cast<std::size_t>(k - 1)]; }

  // Declared first, so the component list is installed before the constructor body builds the unit
  // and the streams, and is removed after they are destroyed.
  FakeComponentList components{{"CO2", "CH4"}};
  std::unique_ptr<UnitTest> unit;
  std::vector<std::unique_ptr<StreamTest>> streams;
};

// One step of a case: attach stream k to a port, or (k == 0) detach a port.
struct Step {
  int stream;
  const char* port;
};

struct AttachCase {
  const char* name;
  // -1 sets no limit, here and for maxNOut.
  int maxNIn;
  int maxNOut;
  std::vector<Step> steps;  // all but the last must succeed
  const char* result;       // the last step: the port handed back, or the error's reason
  const char* thrower;      // the error's first line names it; "" when the step succeeds
  // Count and size can differ: attaching to in2 alone gives a count of 1 and a list of 2, whose
  // position 0 is empty.
  int nIn;                  // counts and list sizes after the last step
  int nOut;
  std::size_t inletsSize;
  std::size_t outletsSize;
};

// The functions an error names as its thrower: a port number that cannot be read or is below 1 is
// refused while parsing, one above the limit by attach itself.
const char* const attach = "Connectivity::attach";
const char* const parse = "parse_int";
const char* const detach = "Connectivity::detach";

// Plain "in" takes the position equal to the count, not the first gap: after in2 alone the count
// is 1, so "in" aims at position 1, finds it occupied and is refused. After in1 is detached the
// count is 0 again and in1 is given anew. What follows the prefix is read as a number, so "inlet"
// fails on "let". 4294967297 is 2 to the power 32 plus 1 and would become port 1 if cut to 32
// bits. Detaching lowers the count but does not shorten the list.
const AttachCase attachCases[] = {
    {"next inlets are numbered by count", 2, -1, {{1, "in"}, {2, "in"}}, "in2", "", 2, 0, 2, 0},
    {"third next inlet beyond the limit",
     2,
     -1,
     {{1, "in"}, {2, "in"}, {3, "in"}},
     "Flowsheet connectivity error: Impossible to attach port in to Vertex U1 of type UnitTest",
     attach,
     2,
     0,
     2,
     0},
    {"numbered inlet leaves a gap", -1, -1, {{1, "in2"}}, "in2", "", 1, 0, 2, 0},
    {"numbered inlet beyond the limit",
     2,
     -1,
     {{1, "in3"}},
     "Flowsheet connectivity error: U1 Invalid port [2]",
     attach,
     0,
     0,
     0,
     0},
    {"inlet number zero",
     -1,
     -1,
     {{1, "in0"}},
     "Flowsheet connectivity error: U1 Invalid port [-1]",
     parse,
     0,
     0,
     0,
     0},
    {"unparseable inlet number",
     -1,
     -1,
     {{1, "inlet"}},
     "Flowsheet connectivity error: U1 Unparseable port [let]",
     parse,
     0,
     0,
     0,
     0},
    {"huge inlet number is refused before any allocation",
     -1,
     -1,
     {{1, "in2000000000"}},
     "Flowsheet connectivity error: U1 Port number [2000000000] out of range",
     parse,
     0,
     0,
     0,
     0},
    {"inlet number beyond long",
     -1,
     -1,
     {{1, "in99999999999999999999"}},
     "Flowsheet connectivity error: U1 Port number [99999999999999999999] out of range",
     parse,
     0,
     0,
     0,
     0},
    {"inlet number that wraps to a small one",
     -1,
     -1,
     {{1, "in4294967297"}},
     "Flowsheet connectivity error: U1 Port number [4294967297] out of range",
     parse,
     0,
     0,
     0,
     0},
    {"port neither in nor out",
     -1,
     -1,
     {{1, "feed"}},
     "Flowsheet connectivity error: Impossible to attach port feed to Vertex U1 of type UnitTest",
     attach,
     0,
     0,
     0,
     0},
    {"second edge on an outlet",
     -1,
     -1,
     {{1, "out1"}, {2, "out1"}},
     "Flowsheet connectivity error: U1 Port [0]  already in use",
     attach,
     0,
     1,
     0,
     1},
    {"same edge twice is refused before anything changes",
     -1,
     -1,
     {{1, "in1"}, {1, "in2"}},
     "Flowsheet connectivity error: U1 Duplicate connected edge",
     attach,
     1,
     0,
     1,
     0},
    {"same edge as inlet and outlet",
     -1,
     -1,
     {{1, "in"}, {1, "out"}},
     "Flowsheet connectivity error: U1 Duplicate connected edge",
     attach,
     1,
     0,
     1,
     0},
    {"next inlet by count is occupied after a gap",
     -1,
     -1,
     {{1, "in2"}, {2, "in"}},
     "Flowsheet connectivity error: U1 Port [1]  already in use",
     attach,
     1,
     0,
     2,
     0},
    {"next outlets after numbered ones", -1, -1, {{1, "out1"}, {2, "out"}}, "out2", "", 0, 2, 0, 2},
    {"next inlet reuses a detached last position",
     -1,
     -1,
     {{1, "in"}, {0, "in1"}, {2, "in"}},
     "in1",
     "",
     1,
     0,
     1,
     0},
    {"detach from a vertex without inlets",
     -1,
     -1,
     {{0, "in1"}},
     "Flowsheet connectivity error: Impossible to attach port in1 to Vertex U1 of type UnitTest",
     detach,
     0,
     0,
     0,
     0},
    {"detach an empty position",
     -1,
     -1,
     {{1, "in2"}, {0, "in1"}},
     "Flowsheet connectivity error: Impossible to attach port in1 to Vertex U1 of type UnitTest",
     detach,
     1,
     0,
     2,
     0},
    {"detach a port of no form",
     -1,
     -1,
     {{1, "in"}, {0, "xyz"}},
     "Flowsheet connectivity error: U1 Impossible to detach from port",
     detach,
     1,
     0,
     1,
     0},
    {"detach next-free text",
     -1,
     -1,
     {{1, "in"}, {0, "in"}},
     "Flowsheet connectivity error: U1 Invalid port [-1]",
     parse,
     1,
     0,
     1,
     0},
    {"detach keeps the list length",
     -1,
     -1,
     {{1, "out"}, {2, "out"}, {0, "out2"}},
     "",
     "",
     0,
     1,
     0,
     2},
};

class AttachTable : public ConnectivityTest, public testing::WithParamInterface<AttachCase> {};

TEST_P(AttachTable, LastStep) {
  const AttachCase& c = GetParam();
  unit->maxNIn = c.maxNIn;
  unit->maxNOut = c.maxNOut;
  std::string result;
  for (std::size_t k = 0; k < c.steps.size(); ++k) {
    const Step& step = c.steps[k];
    // attach writes the port it chose back into its argument, so it gets a copy: "in" becomes
    // "in1" here while the table stays as it is.
    std::string port = step.port;
    const std::string message = errorOf([&] {
      if (step.stream == 0)
        unit->detach(port);
      else
        unit->attach(s(step.stream), port);
    });
    if (k + 1 < c.steps.size()) {
      // ASSERT leaves the test here, since the expected last result means nothing if a preparing
      // step failed.
      ASSERT_EQ(message, "no error") << "step " << k;
      continue;
    }
    if (std::string(c.thrower).empty()) {
      EXPECT_EQ(message, "no error");
      if (step.stream != 0) {
        EXPECT_EQ(port, c.result);
      }
    } else {
      EXPECT_EQ(reasonOf(message), c.result);
      // rfind with start 0 can match at the beginning alone, which makes this a test for a prefix.
      EXPECT_EQ(message.rfind(std::string("Error was thrown by function: ") + c.thrower, 0), 0u)
          << message;
      if (step.stream != 0) {  // attach names itself as the first caller as well
        EXPECT_NE(message.find("Called from function: Connectivity::attach\n"), std::string::npos)
            << message;
      }
    }
  }
  // Checked after refused steps too: these must leave counts and lists as the steps before built
  // them.
  EXPECT_EQ(unit->nIn.value, c.nIn);
  EXPECT_EQ(unit->nOut.value, c.nOut);
  EXPECT_EQ(unit->inlets.size(), c.inletsSize);
  EXPECT_EQ(unit->outlets.size(), c.outletsSize);
  // The name view and the position view agree: every attached position has its port.
  std::size_t attached = 0;
  for (std::size_t i = 0; i < unit->inlets.size(); ++i)
    if (unit->inlets[i]) {
      ++attached;
      // The qualified call takes the base class's lookup by name, which gives the edge's tag, and
      // not the one of Connectivity, which gives the edge.
      EXPECT_EQ(unit->VertexBase::edgeFromPort("in" + std::to_string(i + 1)),
                unit->inlets[i]->tag());
    }
  for (std::size_t i = 0; i < unit->outlets.size(); ++i)
    if (unit->outlets[i]) {
      ++attached;
      EXPECT_EQ(unit->VertexBase::edgeFromPort("out" + std::to_string(i + 1)),
                unit->outlets[i]->tag());
    }
  // An entry left behind by a detach or a refused attach would make the name view larger than the
  // number of attached positions.
  EXPECT_EQ(unit->portEntries().size(), attached);
}

INSTANTIATE_TEST_SUITE_P(Connectivity, AttachTable, testing::ValuesIn(attachCases),
                         [](const testing::TestParamInfo<AttachCase>& info) {
                           // Test names may hold letters, digits and underscores, so other
                           // characters of the case name become underscores; two case names that
                           // differ in those alone would collide.
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST_F(ConnectivityTest, AttachErrorNamesAttachAsThrowerAndFirstCaller) {
  unit->maxNIn = 2;
  std::string port = "in3";
  EXPECT_EQ(errorOf([&] { unit->attach(s(1), port); }),
            "Error was thrown by function: Connectivity::attach\n"
            "Flowsheet connectivity error: U1 Invalid port [2]\n"
            "Called from function: Connectivity::attach\n");
}

TEST_F(ConnectivityTest, PositionsAndPortNames) {
  std::string a = "in";
  std::string b = "out";
  unit->attach(s(1), a);
  unit->attach(s(2), b);
  EXPECT_EQ(&unit->inlet(0), &s(1));
  EXPECT_EQ(&unit->outlet(0), &s(2));
  EXPECT_EQ(&unit->edgeFromPort(std::string("in1")), &s(1));
  EXPECT_EQ(unit->portFromEdge("S2"), "out1");
  EXPECT_TRUE(unit->isInletConnected(0));
  // Position 5 lies beyond the list, and the question is answered with false instead of an error.
  EXPECT_FALSE(unit->isInletConnected(5));
  // portInlet and portOutlet take the port number, from 1, not the position, and the port need not
  // be attached.
  EXPECT_EQ(unit->portInlet(12), "in12");
  EXPECT_EQ(unit->portOutlet(3), "out3");
  EXPECT_EQ(reasonOf(errorOf([&] { unit->portOutlet(0); })),
            "Flowsheet connectivity error: U1 index out of range");

  // With a limit of 1, position 1 is out of range for an inlet; the unlimited outlet at the same
  // position is merely not connected.
  unit->maxNIn = 1;
  const struct {
    std::function<void()> call;
    const char* reason;
  } failures[] = {
      {[&] { unit->inlet(1); }, "U1 inlet index out of range"},
      {[&] { unit->outlet(1); }, "U1 the outlet is not connected"},
      {[&] { unit->edgeFromPort(std::string("in3")); }, "U1 Inlet port [in3] invalid"},
      {[&] { unit->edgeFromPort(std::string("out2")); }, "U1 Outlet port [out2] invalid"},
      {[&] { unit->edgeFromPort(std::string("feed")); }, "U1 Port [feed] invalid"},
      {[&] { unit->edgeFromPort(std::string("in")); }, "U1 Invalid port [-1]"},
  };
  for (const auto& f : failures)
    EXPECT_EQ(reasonOf(errorOf(f.call)), std::string("Flowsheet connectivity error: ") + f.reason);

  std::string c = "in3";
  unit->maxNIn = -1;
  unit->attach(s(3), c);  // leaves position 1 empty
  // in2 now lies inside the list of 3 but holds no edge, which gives another reason than a port
  // beyond the list.
  EXPECT_EQ(reasonOf(errorOf([&] { unit->edgeFromPort(std::string("in2")); })),
            "Flowsheet connectivity error: U1 Inlet  port [in2] not attached");
  EXPECT_EQ(reasonOf(errorOf([&] { unit->inlet(1); })),
            "Flowsheet connectivity error: U1 the inlet is not connected");
}

TEST_F(ConnectivityTest, RequiredInlets) {
  // inletRequired takes a position from 0: 2 means in3, which a limit of 2 excludes and a limit of
  // 3 admits.
  unit->maxNIn = 2;
  EXPECT_EQ(reasonOf(errorOf([&] { unit->inletRequired(2); })),
            "Flowsheet connectivity error: U1 index out of range");
  unit->maxNIn = 3;
  unit->inletRequired(2);
  // One character for a position: R where an inlet is required, blanks before it.
  EXPECT_EQ(unit->constraints.value, "  R");
  std::string port = "in";
  unit->attach(s(1), port);
  EXPECT_EQ(reasonOf(errorOf([&] { unit->check(); })),
            "Flowsheet connectivity error: U1 required connection in3");

  auto other = std::make_unique<UnitTest>(Defaults("U2"), 0, nullptr, nullptr, nullptr);
  other->inletRequired(0);
  EXPECT_EQ(reasonOf(errorOf([&] { other->check(); })),
            "Flowsheet connectivity error: U2 required connection in1");
}

TEST_F(ConnectivityTest, TooManyConnections) {
  std::string a = "in", b = "in", c = "out";
  unit->attach(s(1), a);
  unit->attach(s(2), b);
  unit->attach(s(3), c);
  // The limit is lowered after attaching, since attach would refuse the second inlet under it.
  unit->maxNIn = 1;
  EXPECT_EQ(reasonOf(errorOf([&] { unit->check(); })),
            "Flowsheet connectivity error: U1 too many inlets connected");
  // Two inlets now fit, so that the one outlet against a limit of 0 is what fails.
  unit->maxNIn = 2;
  unit->maxNOut = 0;
  EXPECT_EQ(reasonOf(errorOf([&] { unit->check(); })),
            "Flowsheet connectivity error: U1 too many outlets connected");
}

TEST_F(ConnectivityTest, PrintConnectivity) {
  std::string a = "in1", b = "out2";
  unit->attach(s(1), a);
  unit->attach(s(2), b);
  std::string gap = "in3";
  unit->attach(s(3), gap);
  // Detaching empties position 2 but keeps the list at length 3, which the printout below shows
  // beside a count of 1.
  std::string d = "in3";
  unit->detach(d);
  testing::internal::CaptureStdout();
  unit->printConnectivity();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "============================== printConnectivity "
            "===============================\n"
            "nIn = 1\ninlets size = 3\nnOut = 1\noutlets size = 2\nmaxNIn = -1\nmaxNOut = -1\n"
            "inlet[0] = S1\ninlet[1] disconnected\ninlet[2] disconnected\n"
            "outlet[0] disconnected\noutlet[1] = S2\n");
}

// A flowsheet FS holding the unit U1 and the streams, so that the messages about the tree
// can be checked.
class CheckTest : public testing::Test {
protected:
  CheckTest() {
    registerGraphTestTypes();
    fs = std::make_unique<FlowsheetTest>(Defaults("FS", "flowsheet"), 0, nullptr, nullptr, nullptr);
    unit = my_cast<UnitTest*>(fs->addChild("UnitTest", Defaults("U1", "unit")), "test");
    for (int k = 1; k <= 3; ++k)
      streams.push_back(my_cast<StreamTest*>(
          fs->addChild("StreamTest", Defaults("S" + std::to_string(k), "stream")), "test"));
  }
  // port is taken by value, so the tests can pass literals although attach needs a string it can
  // write to.
  void connect(Connectivity& v, StreamTest& e, std::string port) { v.attach(e, port); }
  std::vector<std::string> warnings(const Model& m) const { return m.warnings.value; }
  std::vector<std::string> errors(const Model& m) const { return m.errors.value; }

  FakeComponentList components{{"CO2", "CH4"}};
  std::unique_ptr<FlowsheetTest> fs;
  UnitTest* unit = nullptr;
  std::vector<StreamTest*> streams;
};

TEST_F(CheckTest, FewerConnectionsThanAvailableInsideAFlowsheet) {
  unit->maxNIn = 3;
  unit->maxNOut = 1;
  connect(*unit, *streams[0], "in");
  connect(*unit, *streams[1], "in");
  connect(*unit, *streams[2], "out");
  // Two of three inlets give a warning; the outlet limit of 1 is reached and gives none. check()
  // returns false here with a warning and no error.
  EXPECT_FALSE(unit->check());
  EXPECT_EQ(warnings(*unit), (std::vector<std::string>{"only 2 inlets connected, 3 available"}));
  EXPECT_TRUE(errors(*unit).empty());
}

TEST_F(CheckTest, GapsAreReportedForEverySide) {
  connect(*unit, *streams[0], "in2");
  connect(*unit, *streams[1], "out3");
  unit->check();
  // Unlimited ports: no fewer-than-available warning.
  EXPECT_EQ(warnings(*unit), (std::vector<std::string>{"connected inlets are not sequential",
                                                       "connected outlets are not sequential"}));
}

TEST_F(CheckTest, UnconnectedUnlimitedPortsInsideAFlowsheet) {
  unit->check();
  EXPECT_EQ(warnings(*unit),
            (std::vector<std::string>{"unlimited inlets but there is no inlet connected",
                                      "unlimited outlets but there is no outlet connected"}));
}

// One inlet of three on a unit inside a flowsheet would also bring the warning of fewer
// connections than available; the root, which has no parent, gets the gap warning alone.
TEST_F(CheckTest, TheRootGetsNoneOfTheTreeMessages) {
  fs->maxNIn = 3;
  connect(*fs, *streams[0], "in2");
  EXPECT_FALSE(fs->check());
  EXPECT_EQ(warnings(*fs), (std::vector<std::string>{"connected inlets are not sequential"}));
  EXPECT_TRUE(errors(*fs).empty());
}

TEST_F(CheckTest, StreamOutsideTheTree) {
  // Built without addChild, so fs does not hold it; the message names the vertex U1, not the
  // stream X.
  StreamTest stranger(Defaults("X"), 1000, nullptr, nullptr, nullptr);
  connect(*unit, stranger, "in");
  connect(*unit, *streams[0], "in");
  connect(*unit, *streams[1], "out");
  unit->check();
  EXPECT_EQ(errors(*unit), (std::vector<std::string>{"inlet U1 connected to nonexistent stream"}));
}

TEST_F(CheckTest, StreamOutsideTheTreeOnAPortAboveTheCount) {
  // One edge each, on the third port: the count is 1 but the edge sits at position 2.
  StreamTest strangerIn(Defaults("X"), 1000, nullptr, nullptr, nullptr);
  StreamTest strangerOut(Defaults("Y"), 1001, nullptr, nullptr, nullptr);
  connect(*unit, strangerIn, "in3");
  connect(*unit, strangerOut, "out3");
  // A search through the positions below the count would look at position 0 alone and find neither
  // stranger.
  unit->check();
  EXPECT_EQ(errors(*unit), (std::vector<std::string>{"inlet U1 connected to nonexistent stream",
                                                     "outlet U1 connected to nonexistent stream"}));
}

}  // namespace

namespace {

TEST_F(ConnectivityTest, ACopyKeepsLimitsAndBalanceButNoAttachments) {
  unit->maxNIn = 3;
  unit->inletRequired(1);
  unit->registerSynonym("feed", "in1");
  std::string port = "in";
  unit->attach(s(1), port);
  unit->cduty = Value(42.0, "W");

  UnitTest copy(*unit);
  EXPECT_EQ(copy.I("maxNIn"), 3);
  // Equal addresses show that the name leads into the copy; a lookup table taken over from the
  // original would lead to the original's member.
  EXPECT_EQ(&copy.I("maxNIn"), &copy.maxNIn.value);  // its own members are registered
  EXPECT_EQ(&copy.Q("cduty"), static_cast<Value*>(&copy.cduty));
  EXPECT_EQ(&copy.Q("mdotcomps", 1), static_cast<Value*>(&copy.mdotcomps[1]));
  EXPECT_DOUBLE_EQ(copy.cduty.toDouble("W"), 42.0);
  EXPECT_EQ(copy.constraints.value, " R");
  std::string synonym = "feed";
  copy.translate(synonym);
  EXPECT_EQ(synonym, "in1");
  EXPECT_EQ(copy.nIn.value, 0);
  EXPECT_TRUE(copy.inlets.empty());
  EXPECT_TRUE(copy.portEntries().empty());
  std::string again = "in";
  // S1 is no duplicate edge for the copy, whose count starts at 0, so it goes to in1.
  copy.attach(s(1), again);  // the original's attachment does not carry over
  EXPECT_EQ(again, "in1");
}

}  // namespace
