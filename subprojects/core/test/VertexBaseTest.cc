/*
 * Exercises the vertex base through small unit, stream and flowsheet types: balance variables,
 * port synonyms and locations, the map between ports and edges, the icon drawing and the mass and
 * energy balance. One fixture builds a unit and two loose streams on a fake list of three
 * components, and a derived fixture attaches the streams as inlet and outlet. The balance tests
 * set flows, run the calculation or the check, and then read the variables or the collected errors
 * and warnings. Failures are compared by their message text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "GraphTestTypes.h"
#include "orvan/core/VertexBase.h"
#include "orvan/core/testing/FakeComponentList.h"

namespace {

class VertexBaseTest : public testing::Test {
protected:
  VertexBaseTest() {
    registerGraphTestTypes();
    unit = std::make_unique<UnitTest>(Defaults("HX", "exchanger"), 0, nullptr, nullptr, nullptr);
    s1 = std::make_unique<StreamTest>(Defaults("S1"), 10, nullptr, nullptr, nullptr);
    s2 = std::make_unique<StreamTest>(Defaults("S2"), 20, nullptr, nullptr, nullptr);
  }
  // Declared before the unit and the streams, so it exists when the constructor body builds them
  // and is destroyed after them. The unit is not handed the list, yet takes its component count
  // and names from it.
  FakeComponentList components{{"CO2", "CH4", "H2O"}};
  std::unique_ptr<UnitTest> unit;
  std::unique_ptr<StreamTest> s1;
  std::unique_ptr<StreamTest> s2;
};

TEST_F(VertexBaseTest, NewVertexBalanceVariables) {
  EXPECT_DOUBLE_EQ(unit->cmdot.toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(unit->mdotin.toDouble("kg/s"), 1.0);
  EXPECT_DOUBLE_EQ(unit->mdotout.toDouble("kg/s"), 1.0);
  EXPECT_DOUBLE_EQ(unit->cduty.toDouble("W"), 1.0);
  EXPECT_TRUE(unit->cmdot.output());
  EXPECT_TRUE(unit->cduty.output());
  EXPECT_FALSE(unit->mdotin.output());
  ASSERT_EQ(unit->mdotcomps.size(), 3u);
  EXPECT_EQ(unit->mdotcomps[1].tag(), "mdotcomps[1]");
  EXPECT_EQ(unit->mdotcomps[1].description(), "mass flow of CH4");
  EXPECT_EQ(unit->mdotcomps[2].toDouble("kg/h"), 0.0);
  EXPECT_EQ(unit->mdotcomps[2].getUnit(), unit->cmdot.getUnit());
  // Registered, so stored and reached by path.
  EXPECT_EQ(&unit->Q("cmdot"), static_cast<Value*>(&unit->cmdot));
  // The lookup must return the member itself, not a copy. The cast is needed because the
  // comparison is between addresses of the Value part.
  EXPECT_EQ(&unit->Q("mdotcomps", 2), static_cast<Value*>(&unit->mdotcomps[2]));

  unit->clearBalance();
  for (const Quantity* q : {&unit->cmdot, &unit->mdotin, &unit->mdotout, &unit->cduty})
    EXPECT_EQ(q->toDouble(), 0.0) << q->tag();
  EXPECT_EQ(unit->cduty.getUnit(), Value(1.0, "W").getUnit());  // the unit is kept
}

// Does without the fixture, whose constructor would build a unit on three components first.
TEST(VertexBase, NoComponentsNoVertex) {
  registerGraphTestTypes();
  FakeComponentList none{std::vector<std::string>{}};
  EXPECT_EQ(reasonOf(errorOf([] { UnitTest u(Defaults("U"), 0, nullptr, nullptr, nullptr); })),
            "Generic Run-Time error: no components defined");
}

TEST_F(VertexBaseTest, Synonyms) {
  unit->registerSynonym("hotin", "in1");
  unit->registerSynonym("hotout", "out1");
  unit->registerSynonym("coldin", "in2");
  unit->registerSynonym("coldout", "out2");
  unit->registerSynonym("i", "in3");
  unit->registerSynonym("ou", "out3");

  // A name without a synonym passes through unchanged, and so does the empty one. The names "i"
  // and "ou" may be synonyms because they are shorter than the reserved beginnings "in" and "out".
  const struct {
    const char* given;
    const char* translated;
  } cases[] = {{"hotin", "in1"}, {"coldout", "out2"}, {"in1", "in1"}, {"vapor", "vapor"},
               {"i", "in3"},     {"ou", "out3"},      {"", ""}};
  for (const auto& c : cases) {
    std::string port = c.given;
    // Translation rewrites the string in place, hence the copy of the literal.
    unit->translate(port);
    EXPECT_EQ(port, c.translated) << c.given;
  }

  unit->registerSynonym("hotin", "in4");  // replaces the earlier mapping
  std::string port = "hotin";
  unit->translate(port);
  EXPECT_EQ(port, "in4");

  unit->registerSynonym("vapor", "hotin");  // one step: not translated again
  port = "vapor";
  unit->translate(port);
  EXPECT_EQ(port, "hotin");

  // Only the beginning counts: "inlet" is refused although it is no numbered port.
  EXPECT_EQ(reasonOf(errorOf([&] { unit->registerSynonym("inlet", "in1"); })),
            "Flowsheet connectivity error: HX synonyms are not allowed to start with 'in'");
  EXPECT_EQ(reasonOf(errorOf([&] { unit->registerSynonym("outlet", "out1"); })),
            "Flowsheet connectivity error: HX synonyms are not allowed to start with 'out'");
}

TEST_F(VertexBaseTest, LocationsOfPorts) {
  // The beginning "out" alone decides for east, so "outside" goes there too. Everything else falls
  // to the west, including "ou", which is one letter short, and the empty name.
  const struct {
    const char* port;
    VertexBase::PortLocation location;
  } cases[] = {{"out", VertexBase::east},     {"out1", VertexBase::east},
               {"outside", VertexBase::east}, {"in1", VertexBase::west},
               {"ou", VertexBase::west},      {"", VertexBase::west},
               {"vapor", VertexBase::west}};
  for (const auto& c : cases) EXPECT_EQ(unit->locationFromPort(c.port), c.location) << c.port;

  std::string in = "in1";
  std::string out = "out1";
  // The qualified name runs the base implementation directly, whatever the unit type may override.
  unit->VertexBase::attach(*s1, in);
  unit->VertexBase::attach(*s2, out);
  EXPECT_EQ(unit->locationFromEdge("S1"), VertexBase::west);
  EXPECT_EQ(unit->locationFromEdge("S2"), VertexBase::east);
  EXPECT_EQ(reasonOf(errorOf([&] { unit->locationFromEdge("S9"); })),
            "Flowsheet connectivity error: HX Edge not connected");
}

TEST_F(VertexBaseTest, PortMapByName) {
  std::string in = "in1";
  unit->VertexBase::attach(*s1, in);
  EXPECT_EQ(unit->VertexBase::edgeFromPort("in1"), "S1");
  EXPECT_EQ(unit->portFromEdge("S1"), "in1");

  // These calls run while S1 sits on in1. The third one fails although in2 is free, because an
  // edge can be attached to this vertex only once.
  const struct {
    std::function<void()> call;
    const char* reason;
  } failures[] = {
      {[&] { unit->VertexBase::edgeFromPort("in2"); }, "HX port not connected"},
      {[&] { unit->portFromEdge("S2"); }, "HX edge not connected"},
      {[&] {
         std::string p = "in2";
         unit->VertexBase::attach(*s1, p);
       },
       "HX Duplicate connected edge"},
      // A port that holds an edge is not silently kept for the first edge.
      {[&] {
         std::string p = "in1";
         unit->VertexBase::attach(*s2, p);
       },
       "HX Port [in1]  already in use"},
      {[&] { unit->VertexBase::detach("in2"); }, "HX Port not connected"},
  };
  for (const auto& f : failures)
    EXPECT_EQ(reasonOf(errorOf(f.call)), std::string("Flowsheet connectivity error: ") + f.reason);
  // The failed calls must leave the map as it was, with neither S1 on in2 nor S2 on in1. Each pair
  // holds the edge first and the port second.
  EXPECT_EQ(unit->portEntries(), (std::vector<std::pair<std::string, std::string>>{{"S1", "in1"}}));

  unit->VertexBase::detach("in1");
  EXPECT_TRUE(unit->portEntries().empty());
}

TEST_F(VertexBaseTest, Categories) {
  EXPECT_EQ(unit->category(), Orvan::Utility::Category::unit);
  FlowsheetTest fs(Defaults("FS"), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(fs.category(), Orvan::Utility::Category::flowsheet);
}

TEST_F(VertexBaseTest, IconDrawing) {
  const std::filesystem::path dir = testing::TempDir();
  const std::string file = (dir / "vertex.svg").string();
  unit->printSvg(file.c_str(), true, true, 7);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // The whole text is compared, so a change to the layout or the number format of the drawing must
  // be repeated here. The text height 24.4444 is the middle, 20, plus a third of the font size
  // 13.3333.
  EXPECT_EQ(
      text.str(),
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "width=\"60\" height=\"40\" version=\"1.1\" data-icon=\"mixer.png\">\n"
      "  <rect x=\"0.5\" y=\"0.5\" width=\"59\" height=\"39\" fill=\"white\" stroke=\"black\"/>\n"
      "  <text x=\"30\" y=\"24.4444\" text-anchor=\"middle\" fill=\"black\" "
      "font-size=\"13.3333\">mixer</text>\n"
      "</svg>\n");
  // The drawing refers to no file: the project ships no icons.
  EXPECT_EQ(text.str().find("href"), std::string::npos);
  // The missing directory makes opening the file fail, which must be reported as an error and not
  // pass silently.
  EXPECT_EQ(reasonOf(errorOf([&] { unit->printSvg("/nonexistent/dir/x.svg", false, false, 0); })),
            "Generic Run-Time error: can not write to /nonexistent/dir/x.svg");
}

// Balances: an inlet S1 and an outlet S2 on the unit.
class BalanceTest : public VertexBaseTest {
protected:
  // The base fixture has already built the unit and both streams at this point. Unlike the port
  // tests, this goes through the unit's own attach, with port names that carry no number.
  BalanceTest() {
    std::string in = "in";
    std::string out = "out";
    unit->attach(*s1, in);
    unit->attach(*s2, out);
  }
};

TEST_F(BalanceTest, SumsTheAttachedStreams) {
  s1->setFlow(2.0, 1000.0, {0.25, 0.75, 0.0});
  s2->setFlow(2.0, 900.0, {0.5, 0.5, 0.0});
  // Inlets count positive and outlets negative in the differences, while mdotout itself stays
  // positive. The duty is 2 kg/s * 1000 J/kg - 2 kg/s * 900 J/kg = 200 W, and the first component
  // gives 2 * 0.25 - 2 * 0.5 = -0.5 kg/s.
  unit->calculateBalance();
  EXPECT_NEAR(unit->mdotin.toDouble("kg/s"), 2.0, 1e-12);
  EXPECT_NEAR(unit->mdotout.toDouble("kg/s"), 2.0, 1e-12);
  EXPECT_NEAR(unit->cmdot.toDouble("kg/s"), 0.0, 1e-12);
  EXPECT_NEAR(unit->cduty.toDouble("W"), 200.0, 1e-9);
  EXPECT_NEAR(unit->mdotcomps[0].toDouble("kg/s"), -0.5, 1e-12);
  EXPECT_NEAR(unit->mdotcomps[1].toDouble("kg/s"), 0.5, 1e-12);
  EXPECT_NEAR(unit->mdotcomps[2].toDouble("kg/s"), 0.0, 1e-12);

  // A total phase without intensive properties adds no enthalpy flow.
  s2->withProperties = false;
  unit->calculateBalance();
  // Only the inlet's 2 kg/s * 1000 J/kg is left.
  EXPECT_NEAR(unit->cduty.toDouble("W"), 2000.0, 1e-9);
}

TEST_F(BalanceTest, StreamsAtACutAreBypassed) {
  s1->setFlow(2.0, 1000.0, {1.0});
  s2->setFlow(3.0, 900.0, {1.0});
  s1->cutdest = "S1b";    // the inlet is a cut stream
  s2->cutsource = "S2a";  // the outlet continues one
  // The flows differ on purpose: if both streams were counted, cmdot would be 2 - 3 = -1 kg/s.
  // Zero in mdotin and mdotout shows that each stream was skipped.
  unit->calculateBalance();
  for (const Quantity* q :
       {&unit->mdotin, &unit->mdotout, &unit->cmdot, &unit->cduty, &unit->mdotcomps[0]})
    EXPECT_EQ(q->toDouble(), 0.0) << q->tag();
}

TEST_F(BalanceTest, AnEdgeThatIsNoStream) {
  EdgeTest e(Defaults("E1"), 30, nullptr, nullptr, nullptr);
  std::string port = "in";
  unit->attach(e, port);
  const std::string message = errorOf([&] { unit->calculateBalance(); });
  // The message is searched in pieces because it also carries the trace of calling functions.
  EXPECT_NE(message.find("Dynamic cast error: Unsupported conversion of model E1 of type: "
                         "EdgeTest"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("Called from function: Connectivity::calculateBalance\n"),
            std::string::npos);
}

struct ThresholdCase {
  const char* name;
  // At 0.997 the defect is 0.003 kg/s, above the error limit of about 0.002. At 0.99997 it is
  // 0.00003, enough for a warning only, and at 0.99999 it is 0.00001, below both limits.
  double outletKgPerSecond;  // the inlet carries 1 kg/s
  // With 1 kg/s at the inlet this number also serves as the specific enthalpy in J/kg, so 1500
  // gives a defect of 1500 W.
  double energyDefectWatt;   // cduty minus energyBalance
  // A text without characters here or in the warning means that no such entry is expected.
  const char* error;
  const char* warning;
};

class BalanceThresholds : public BalanceTest, public testing::WithParamInterface<ThresholdCase> {};

TEST_P(BalanceThresholds, ErrorWarningOrNone) {
  const ThresholdCase& c = GetParam();
  // The inlet brings the energy defect as enthalpy; the outlet carries none.
  s1->setFlow(1.0, c.energyDefectWatt, {1.0});
  s2->setFlow(c.outletKgPerSecond, 0.0, {1.0});
  // No calculateBalance comes first, so the check itself has to bring the balance up to date with
  // the new flows.
  unit->checkBalance();
  std::vector<std::string> errors, warnings;
  if (*c.error) errors.push_back(c.error);
  if (*c.warning) warnings.push_back(c.warning);
  // Comparing the complete lists also proves that a defect beyond the error limit does not add a
  // warning as well.
  EXPECT_EQ(unit->errors.value, errors);
  EXPECT_EQ(unit->warnings.value, warnings);
}

// Mass: the limits are (|mdotin + mdotout| + 0.1 kg/h) / 1000 for the error (about
// 0.002 kg/s here) and / 100000 for the warning (about 0.00002 kg/s). Energy: 1 kW and
// 10 W.
const ThresholdCase thresholdCases[] = {
    {"massError", 0.997, 0.0, "mass flow unbalance", ""},
    {"massWarning", 0.99997, 0.0, "", "mass flow unbalance"},
    {"massNone", 0.99999, 0.0, "", ""},
    {"energyError", 1.0, 1500.0, "energy flow unbalance", ""},
    {"energyWarning", 1.0, 500.0, "", "energy flow unbalance"},
    {"energyNone", 1.0, 5.0, "", ""},
};

INSTANTIATE_TEST_SUITE_P(VertexBase, BalanceThresholds, testing::ValuesIn(thresholdCases),
                         [](const testing::TestParamInfo<ThresholdCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique within the suite.
                           return std::string(info.param.name);
                         });

TEST_F(BalanceTest, WhatTheVertexAccountsForIsNoUnbalance) {
  // A unit that removes 0.5 kg/s and adds 3 kW itself.
  s1->setFlow(1.0, 0.0, {1.0});
  s2->setFlow(0.5, 0.0, {1.0});
  s1->Tphase->h = Value(3000.0, "J/kg");
  // The expected amounts match the balance: 1.0 - 0.5 = 0.5 kg/s, and 1 kg/s * 3000 J/kg = 3 kW.
  // Nothing remains to be reported, although both amounts lie far above the error limits.
  unit->expectedMass = Value(0.5, "kg/s");
  unit->expectedEnergy = Value(3.0, "kW");
  unit->checkBalance();
  EXPECT_TRUE(unit->errors.value.empty());
  EXPECT_TRUE(unit->warnings.value.empty());
}

}  // namespace
