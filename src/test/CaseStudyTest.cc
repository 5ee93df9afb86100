// The CO2-capture plants and the frame they share: registration with the presets, the
// wiring of every plant, the set-up's values in SI, the type option and its refusal, the
// passes asked of the container, the product report and its purity checks, the log lines,
// a restore, and a calculation of the plant with the recycled sweep.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PlantTesting.h"
#include "casestudies/CaseStudy.h"
#include "co2capture/Tovrin2010Fig7a.h"
#include "co2capture/Tovrin2010Fig7aCounterflow.h"
#include "co2capture/Tovrin2010Fig7b.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/core/VertexBase.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/Error.h"
#include "startup/Kernel.h"

using Orvan::Persistency::Defaults;
namespace cs = Orvan::Kernel::casestudy;

namespace {

class CaseStudy : public testplant::PlantTest {};

using testplant::rel;

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

const char* const plants[] = {"Tovrin2010Fig7a", "Tovrin2010Fig7aCounterflow", "Tovrin2010Fig7b"};

}  // namespace

TEST_F(CaseStudy, RegisteredAfterTheTestbedsWithTheirPresets) {
  const std::vector<std::string> names = {"Test2<MembraneMulti22LinearCounterflow>",
                                          "Tovrin2010Fig7a",
                                          "Tovrin2010Fig7aCounterflow",
                                          "Tovrin2010Fig7aLinearCounterflow",
                                          "Tovrin2010Fig7b",
                                          "Tovrin2010Fig7bLinearCounterflow"};
  const auto& types = NodeFactory::types();
  std::size_t first = 0;
  while (first < types.size() && types[first].name != names[0]) ++first;
  ASSERT_LE(first + names.size(), types.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(types[first + i].name, names[i]);

  struct Row {
    const char* name;
    const char* icon;
    double width;
    std::size_t options;
  };
  const Row rows[] = {{"Tovrin2010Fig7a", "Tovrin2010Fig7a", 123.33, 0},
                      {"Tovrin2010Fig7aCounterflow", "Tovrin2010Fig7a", 123.33, 1},
                      {"Tovrin2010Fig7aLinearCounterflow", "Tovrin2010Fig7a", 123.33, 0},
                      {"Tovrin2010Fig7b", "Tovrin2010Fig7b", 143.33, 1},
                      {"Tovrin2010Fig7bLinearCounterflow", "Tovrin2010Fig7b", 143.33, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto& d = NodeFactory().typeDescriptor(r.name);
    EXPECT_EQ(d.category, "flowsheet");
    EXPECT_TRUE(d.instantiable);
    EXPECT_EQ(d.icon, r.icon);
    EXPECT_EQ(NodeFactory().icon(r.name).width(), r.width);
    EXPECT_EQ(NodeFactory().icon(r.name).height(), 65);
    ASSERT_EQ(d.stringOptions.size(), r.options);
    if (r.options) {
      EXPECT_EQ(d.stringOptions[0].name, "typeX");
      EXPECT_EQ(d.stringOptions[0].description, "the type of the multi-stage membrane model");
      EXPECT_EQ(d.stringOptions[0].value, "MembraneMulti22RtscCounterflow");
      EXPECT_EQ(d.stringOptions[0].enumerator, "MembraneTypeCounterFlow");
    }
  }
  EXPECT_EQ(NodeFactory().typeDescriptor("Tovrin2010Fig7bLinearCounterflow").description,
            "Post-combustion CO2 capture for power plants Figure 7b of Tovrin2010 with linear "
            "average, counter-flow/sweep multi-stage membrane model");
}

// Every plant's units by type, and its streams by the ports they occupy: the order of
// creation decides which inlet and outlet a plain "in" or "out" takes.
TEST_F(CaseStudy, UnitsAndStreamsAreWiredAsTheirTablesSay) {
  struct Port {
    const char* vertex;
    const char* port;
    const char* edge;
  };
  struct Plant {
    const char* type;
    std::vector<std::pair<const char*, const char*>> units;
    std::vector<Port> ports;
    std::vector<const char*> inlets;
    std::vector<const char*> outlets;
    std::size_t streams;
  };
  const Plant rows[] = {
      {"Tovrin2010Fig7a",
       {{"GM", "MembraneMulti12"}, {"C1", "Compressor"}, {"C2", "MultiCompressorIntercooled3"}},
       {{"C1", "in1", "FEED"},
        {"C1", "out1", "FEED1"},
        {"GM", "in1", "FEED1"},
        {"GM", "out1", "PERMEATE"},
        {"GM", "out2", "RETENTATE"},
        {"C2", "in1", "PERMEATE"},
        {"C2", "out1", "PERMEATE1"},
        {"C2", "out2", "PERMEATE1A"}},
       {"FEED"},
       {"PERMEATE1", "PERMEATE1A", "RETENTATE"},
       6},
      {"Tovrin2010Fig7aCounterflow",
       {{"GM", "MembraneMulti22RtscCounterflow"},
        {"C1", "Compressor"},
        {"C2", "MultiCompressorIntercooled3"}},
       {{"C1", "in1", "FEED"},
        {"C1", "out1", "FEED1"},
        {"GM", "in1", "FEED1"},
        {"GM", "in2", "PERMEATESWEEP"},
        {"GM", "out1", "RETENTATE"},
        {"GM", "out2", "PERMEATE"},
        {"C2", "in1", "PERMEATE"},
        {"C2", "out1", "PERMEATE1"},
        {"C2", "out2", "PERMEATE1A"}},
       {"FEED", "PERMEATESWEEP"},
       {"PERMEATE1", "PERMEATE1A", "RETENTATE"},
       7},
      {"Tovrin2010Fig7b",
       {{"GM", "MembraneMulti22RtscCounterflow"},
        {"C1", "MultiCompressorIntercooled3"},
        {"C2", "MultiCompressorIntercooled3"},
        {"TEE", "Divider"},
        {"V", "FlashDrum"}},
       {{"C1", "in1", "FEED"},
        {"C1", "out1", "FEED1"},
        {"C1", "out2", "FEED1A"},
        {"GM", "in1", "FEED1"},
        {"GM", "in2", "PERMEATESWEEP1"},
        {"GM", "out1", "RETENTATE"},
        {"GM", "out2", "PERMEATE"},
        {"C2", "in1", "PERMEATE"},
        {"C2", "out1", "PERMEATE1"},
        {"C2", "out2", "PERMEATE1A"},
        {"TEE", "in1", "RETENTATE"},
        {"TEE", "out1", "PERMEATESWEEP"},
        {"TEE", "out2", "RETENTATE1"},
        {"V", "in1", "PERMEATESWEEP"},
        {"V", "out1", "PERMEATESWEEP1"}},
       {"FEED"},
       {"FEED1A", "PERMEATE1", "PERMEATE1A", "RETENTATE1"},
       10},
  };
  for (const Plant& p : rows) {
    SCOPED_TRACE(p.type);
    auto t = create(p.type);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type(), p.type);
    for (const auto& [tag, type] : p.units) EXPECT_EQ(t->at(tag).type(), type) << tag;
    if (t->type() == "Tovrin2010Fig7a") {
      EXPECT_EQ(t->S("GM.typeV"), "Membrane12Cstr");
    }
    for (const Port& r : p.ports)
      EXPECT_EQ(dynamic_cast<VertexBase&>(t->at(r.vertex)).edgeFromPort(r.port), r.edge)
          << r.vertex << " " << r.port;
    auto& source = dynamic_cast<VertexBase&>(t->at("source"));
    auto& sink = dynamic_cast<VertexBase&>(t->at("sink"));
    for (std::size_t i = 0; i < p.inlets.size(); ++i) {
      EXPECT_EQ(source.edgeFromPort("out" + std::to_string(i + 1)), p.inlets[i]);
      EXPECT_EQ(t->inletTag(static_cast<unsigned>(i)), p.inlets[i]);
    }
    for (std::size_t i = 0; i < p.outlets.size(); ++i)
      EXPECT_EQ(sink.edgeFromPort("in" + std::to_string(i + 1)), p.outlets[i]);
    // Units, streams and the two terminators; nothing else.
    std::size_t children = 0;
    for ([[maybe_unused]] Node& child : t->children()) ++children;
    EXPECT_EQ(children, p.units.size() + p.streams + 2);
  }
}

// After setup() every input holds its value in SI and is flagged an input, also where a
// user gave a value before; the feed has only CO2 and N2.
TEST_F(CaseStudy, SetUpGivesTheInputsInSi) {
  struct Input {
    const char* path;
    int index;
    double si;
    bool flagged = true;  // the torn stream's flags are cleared by the cut
  };
  constexpr double gpu = 3.35e-13;  // kmol/(m2 s Pa), close enough to tell GPU from SI
  const std::vector<Input> shared = {{"GM.deltaPretentate", -1, 10000},
                                     {"FEED.P", -1, 100000},
                                     {"FEED.T", -1, 293.15},
                                     {"FEED:Tphase.ndot", -1, 20.5139298908},
                                     {"FEED:Tphase.x", 0, 0.13},
                                     {"FEED:Tphase.x", 3, 0.87},
                                     {"C2.P", -1, 100000},
                                     {"C2.T", -1, 313.15},
                                     {"C2.theta", -1, 0.685},
                                     {"C2.etaM", -1, 0.95},
                                     {"C2.etaE", -1, 0.98},
                                     {"C1.P", -1, 110000},
                                     {"C1.etaM", -1, 0.95},
                                     {"C1.etaE", -1, 0.98}};
  struct Plant {
    const char* type;
    std::vector<Input> inputs;
  };
  const Plant rows[] = {
      {"Tovrin2010Fig7a",
       {{"GM.Ppermeate", -1, 24500}, {"GM.A", -1, 6.8e6}, {"C1.theta", -1, 0.7}}},
      {"Tovrin2010Fig7aCounterflow",
       {{"GM.A", -1, 6.8e6},
        {"GM.deltaPpermeate", -1, 5000},
        {"C1.theta", -1, 0.7},
        {"PERMEATESWEEP.P", -1, 27000},
        {"PERMEATESWEEP.T", -1, 298.15},
        {"PERMEATESWEEP:Tphase.ndot", -1, 0.01},
        {"PERMEATESWEEP:Tphase.x", 0, 0.5},
        {"PERMEATESWEEP:Tphase.x", 3, 0.5}}},
      {"Tovrin2010Fig7b",
       {{"GM.A", -1, 4.3e6},
        {"GM.deltaPpermeate", -1, 5000},
        {"C1.T", -1, 313.15},
        {"C1.theta", -1, 0.73},
        {"TEE.outSplit", 0, 0.08},
        {"V.P", -1, 27000},
        {"V.duty", -1, 0},
        {"PERMEATESWEEP1.P", -1, 27000, false},
        {"PERMEATESWEEP1.T", -1, 298.15, false},
        {"PERMEATESWEEP1:Tphase.ndot", -1, 5, false},
        {"PERMEATESWEEP1:Tphase.x", 0, 0.05, false},
        {"PERMEATESWEEP1:Tphase.x", 3, 0.95, false}}},
  };
  for (const Plant& p : rows) {
    SCOPED_TRACE(p.type);
    auto t = create(p.type);
    const double o2 = t->Q("GM.permeance", 4).toDouble();
    t->Q("FEED.T").set(250, "K");  // replaced by the set-up
    t->Q("GM.A").set(1, "m2");
    t->setup();
    std::vector<Input> all = shared;
    all.insert(all.end(), p.inputs.begin(), p.inputs.end());
    for (const Input& in : all) {
      SCOPED_TRACE(std::string(in.path) + " " + std::to_string(in.index));
      const Value& q = in.index < 0 ? t->Q(in.path) : t->Q(in.path, in.index);
      if (in.si == 0)
        EXPECT_EQ(q.toDouble(), 0.0);
      else
        EXPECT_LT(rel(q.toDouble(), in.si), 1e-14);
      EXPECT_EQ(q.input(), in.flagged);
    }
    for (int i : {0, 3}) EXPECT_TRUE(t->Q("GM.permeance", i).input());
    EXPECT_LT(rel(t->Q("GM.permeance", 0).toDouble("GPU"), 1000), 1e-14);
    EXPECT_LT(rel(t->Q("GM.permeance", 3).toDouble("GPU"), 20), 1e-14);
    EXPECT_LT(rel(t->Q("GM.permeance", 0).toDouble(), 1000 * gpu), 1e-2);
    EXPECT_EQ(t->Q("GM.permeance", 4).toDouble(), o2);  // left as the module has it
    for (int i : {1, 2, 4}) EXPECT_EQ(t->Q("FEED:Tphase.x", i).toDouble(), 0.0) << i;
    EXPECT_EQ(t->S("FEED.flowoption"), "Nx");
    if (t->existsChild("TEE")) {
      EXPECT_EQ(t->S("V.option"), "PH");
    } else {
      EXPECT_EQ(t->S("C1.option"), "P");
    }
  }
}

// The plant with the recycled sweep after its set-up: the sweep torn, its copy feeding the
// module from the source, the estimate's component flows filled in.
TEST_F(CaseStudy, TheSweepLoopIsTornInSetUp) {
  auto t = create("Tovrin2010Fig7b");
  t->setup();
  std::size_t streams = 0;
  for (Node& child : t->children())
    if (dynamic_cast<EdgeBase*>(&child)) ++streams;
  EXPECT_EQ(streams, 11u);
  ASSERT_TRUE(t->existsChild("PERMEATESWEEP1bis"));
  EXPECT_EQ(t->at("PERMEATESWEEP1bis").description(), "Permeate sweep to membrane cut");
  auto& source = dynamic_cast<VertexBase&>(t->at("source"));
  auto& sink = dynamic_cast<VertexBase&>(t->at("sink"));
  EXPECT_EQ(source.edgeFromPort("out1"), "FEED");
  EXPECT_EQ(source.edgeFromPort("out2"), "PERMEATESWEEP1bis");
  EXPECT_EQ(dynamic_cast<VertexBase&>(t->at("GM")).edgeFromPort("in2"), "PERMEATESWEEP1bis");
  for (const char* product : {"FEED1A", "PERMEATE1", "PERMEATE1A", "RETENTATE1", "PERMEATESWEEP1"})
    EXPECT_TRUE(sink.isAttached(product)) << product;
  EXPECT_LT(rel(t->Q("PERMEATESWEEP1bis:Tphase.ndotcomps", 0).toDouble(), 0.25), 1e-12);
  EXPECT_LT(rel(t->Q("PERMEATESWEEP1bis:Tphase.ndotcomps", 3).toDouble(), 4.75), 1e-12);
}

// The plants with a configurable module: the option's default, the presets, a caller's
// value over a preset's, and the refusal of anything but a counter-current module before
// any child exists (the plant itself as its module would nest plants without end).
TEST_F(CaseStudy, TheTypeOptionChoosesTheModuleAndRefusesOtherTypes) {
  for (const char* plant : {"Tovrin2010Fig7aCounterflow", "Tovrin2010Fig7b"}) {
    SCOPED_TRACE(plant);
    auto plain = create(plant);
    EXPECT_EQ(plain->S("typeX"), "MembraneMulti22RtscCounterflow");
    auto empty = create(plant, Defaults("CS", "plant")("typeX", ""));
    EXPECT_EQ(empty->S("typeX"), "MembraneMulti22RtscCounterflow");
    EXPECT_EQ(empty->at("GM").type(), "MembraneMulti22RtscCounterflow");
    auto linear =
        create(plant, Defaults("CS", "plant")("typeX", "MembraneMulti22LinearCounterflow"));
    EXPECT_EQ(linear->at("GM").type(), "MembraneMulti22LinearCounterflow");

    for (const char* type :
         {"Tovrin2010Fig7b", "Tovrin2010Fig7aCounterflow", "Test2", "Membrane22Rtsc",
          "MembraneMulti22RtscCoflow", "MembraneMulti12<Membrane12Rtsc>", "Unknown"}) {
      SCOPED_TRACE(type);
      try {
        create(plant, Defaults("CS", "plant")("typeX", type));
        FAIL() << "accepted";
      } catch (Error& e) {
        EXPECT_NE(e.message().find(std::string("typeX = \"") + type + "\" is not a membrane type"),
                  std::string::npos)
            << e.message();
        EXPECT_NE(e.message().find(std::string("Called from function: ") + plant + "::" + plant),
                  std::string::npos)
            << e.message();
      }
    }
  }
  struct Preset {
    const char* name;
    const char* base;
  };
  for (const Preset& p : {Preset{"Tovrin2010Fig7aLinearCounterflow", "Tovrin2010Fig7aCounterflow"},
                          Preset{"Tovrin2010Fig7bLinearCounterflow", "Tovrin2010Fig7b"}}) {
    SCOPED_TRACE(p.name);
    auto preset = create(p.name);
    EXPECT_EQ(preset->type(), p.base);
    EXPECT_EQ(preset->S("typeX"), "MembraneMulti22LinearCounterflow");
    EXPECT_EQ(preset->at("GM").type(), "MembraneMulti22LinearCounterflow");
    auto given = create(p.name, Defaults("CS", "plant")("typeX", "MembraneMulti22RtscCounterflow"));
    EXPECT_EQ(given->at("GM").type(), "MembraneMulti22RtscCounterflow");
  }
}

// The passes asked of the container: 5, or the module's stages + stages/2 when more; each
// call asks every compressor train, which writes its line whatever the verbosity.
TEST_F(CaseStudy, SequentialAsksTheNestedFlowsheets) {
  struct Row {
    const char* plant;
    int trains;
  };
  const std::pair<int, int> stages[] = {{10, 15}, {4, 6}, {3, 5}, {2, 5}};
  for (const Row& r : {Row{"Tovrin2010Fig7aCounterflow", 1}, Row{"Tovrin2010Fig7b", 2}}) {
    for (const auto& [n, passes] : stages) {
      SCOPED_TRACE(std::string(r.plant) + " " + std::to_string(n));
      auto t = create(r.plant, Defaults("CS", "plant")("stages", n));
      testing::internal::CaptureStdout();
      EXPECT_EQ(t->sequential(), passes);
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_EQ(count(out, "MultiStageOneTwo::sequential = 3\n"), std::size_t(r.trains)) << out;
      EXPECT_EQ(out.size(), r.trains * std::string("MultiStageOneTwo::sequential = 3\n").size());
    }
  }
  auto fig7a = create("Tovrin2010Fig7a");
  EXPECT_EQ(fig7a->sequential(), fig7a->minSequential());
}

// The purity bounds are -2^-52 and 1 + 2^-52, both tests strict; NaN records nothing.
TEST_F(CaseStudy, PurityChecksAreStrictAtTheirBounds) {
  auto t = create("Tovrin2010Fig7a");
  constexpr double eps = std::numeric_limits<double>::epsilon();
  ASSERT_EQ(eps, std::ldexp(1.0, -52));
  struct Row {
    double purity;
    const char* message;  // null: nothing recorded
  };
  const Row rows[] = {
      {-eps, nullptr},
      {std::nextafter(-eps, -1.0), "negative purity for component N2"},
      {1 + eps, nullptr},
      {std::nextafter(1 + eps, 2.0), "purity larger than one for component N2"},
      {std::numeric_limits<double>::quiet_NaN(), nullptr},
      {0.0, nullptr},
      {1.0, nullptr},
      {-std::numeric_limits<double>::infinity(), "negative purity for component N2"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.purity);
    t->resetErrors();
    cs::checkPurity(*t, 3, r.purity);
    if (r.message) {
      ASSERT_EQ(t->errors.value.size(), 1u);
      EXPECT_EQ(t->errors.value[0], r.message);
    } else {
      EXPECT_TRUE(t->errors.value.empty());
    }
  }
}

// post() over stream values set by hand: recovery the product's flow over the feed's (0/0
// NaN, nothing recorded), purity the product's fraction with one message per component
// out of range in component order, the power terms and their sum, the report flagged as
// output.
TEST_F(CaseStudy, TheReportFollowsTheStreamValues) {
  for (const char* plant : plants) {
    SCOPED_TRACE(plant);
    auto t = create(plant);
    const double feed[] = {2.5, 0, 0, 16, 0};
    const double product[] = {0.5, 0, 1e-3, 12, 0};
    const double x[] = {1.5, -1e-9, 0.2, 1 + 1e-12, std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < 5; ++i) {
      t->Q("FEED:Tphase.ndotcomps", i).set(feed[i], "kmol/s");
      t->Q("RETENTATE:Tphase.ndotcomps", i).set(product[i], "kmol/s");
      t->Q("RETENTATE:Tphase.x", i).set(x[i], "");
    }
    t->Q("C1.We").set(3.5, "MW");
    t->Q("C2.We").set(1.25e6, "W");
    t->resetErrors();
    testing::internal::CaptureStdout();
    t->post(Calculatable::sequential, 0);
    testing::internal::GetCapturedStdout();
    const std::vector<std::string> expected = {"purity larger than one for component CO2",
                                               "negative purity for component CH4",
                                               "purity larger than one for component N2"};
    EXPECT_EQ(t->errors.value, expected);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const double recovery = t->Q("recovery", i).toDouble();
      // A share of a component the feed does not carry is none, whatever the product holds.
      if (feed[i] == 0)
        EXPECT_TRUE(std::isnan(recovery));
      else
        EXPECT_EQ(recovery, product[i] / feed[i]);
      if (std::isnan(x[i]))
        EXPECT_TRUE(std::isnan(t->Q("purity", i).toDouble()));
      else
        EXPECT_EQ(t->Q("purity", i).toDouble(), x[i]);
      EXPECT_TRUE(t->Q("recovery", i).output());
      EXPECT_TRUE(t->Q("purity", i).output());
    }
    EXPECT_EQ(t->Q("powerC1").toDouble(), 3.5e6);
    EXPECT_EQ(t->Q("powerC2").toDouble(), 1.25e6);
    EXPECT_EQ(t->Q("power").toDouble(), 4.75e6);
    for (const char* power : {"powerC1", "powerC2", "power"}) {
      EXPECT_TRUE(t->Q(power).output()) << power;
      EXPECT_EQ(t->Q(power).toDouble("W"), t->Q(power).toDouble()) << power;  // in W
    }
  }
  auto t = create<Tovrin2010Fig7a>("Tovrin2010Fig7a");
  EXPECT_EQ(t->recovery[1].description(), "recovery, the retentate share of CH4");
  EXPECT_EQ(t->purity[4].tag(), "purity[4]");
}

// Log lines: at a verbosity sum of 3 the constructor's three lines, post's and
// sequential()'s "Entered for"; at 4 also set-up's lines in their order and post's
// "Done". At 2 (the default) the plants write nothing of their own.
TEST_F(CaseStudy, LogLinesAtVerbosityThreeAndFour) {
  testing::internal::CaptureStdout();
  auto quiet = create("Tovrin2010Fig7a");
  quiet->setup();
  quiet->post(Calculatable::sequential, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("Tovrin2010Fig7a::"), std::string::npos);

  verbosityGlobal = 3;
  testing::internal::CaptureStdout();
  auto t = create("Tovrin2010Fig7b");
  t->setup();
  t->post(Calculatable::sequential, 0);
  t->sequential();
  std::string out = testing::internal::GetCapturedStdout();
  for (const char* line :
       {"Tovrin2010Fig7b::Tovrin2010Fig7b *** Entered\n",
        "Tovrin2010Fig7b::Tovrin2010Fig7b *** Define unit operations\n",
        "Tovrin2010Fig7b::Tovrin2010Fig7b *** Define stream objects and connect\n",
        "Tovrin2010Fig7b::post *** Entered for CS\n",
        "Tovrin2010Fig7b::sequential *** Entered for CS\n"})
    EXPECT_EQ(count(out, line), 1u) << line;
  EXPECT_EQ(out.find("Tovrin2010Fig7b::setup"), std::string::npos);
  EXPECT_EQ(out.find("Tovrin2010Fig7b::post **** Done"), std::string::npos);

  verbosityGlobal = 4;
  testing::internal::CaptureStdout();
  auto u = create("Tovrin2010Fig7b");
  u->setup();
  u->post(Calculatable::sequential, 0);
  out = testing::internal::GetCapturedStdout();
  std::size_t at = 0;
  for (const char* line :
       {"Tovrin2010Fig7b::setup **** Setting input variables\n",
        "Tovrin2010Fig7b::setup **** Setting output variables\n",
        "Tovrin2010Fig7b::setup **** Initializing cut streams\n",
        "Tovrin2010Fig7b::setup **** Defining cut streams\n",
        "Tovrin2010Fig7b::setup **** Calling FlowSheet::setup to initialize any "
        "embedded FlowSheet\n",
        "Tovrin2010Fig7b::post *** Entered for CS\n", "Tovrin2010Fig7b::post **** Done\n"}) {
    const std::size_t found = out.find(line, at);
    EXPECT_NE(found, std::string::npos) << line;
    if (found != std::string::npos) at = found;
  }
  verbosityGlobal = verbosity_;  // before the plants are destroyed
}

// A restored plant builds no children in its constructor, keeps its option and its stored
// inputs, and writes only "Entered".
TEST_F(CaseStudy, RestoredWithoutDefiningAnything) {
  MemoryPersistency store;
  auto t = create("Tovrin2010Fig7bLinearCounterflow");
  t->setup();
  const uint32_t id = t->insert(&store);
  verbosityGlobal = 3;
  testing::internal::CaptureStdout();
  std::unique_ptr<Node> node(
      NodeFactory().create("Tovrin2010Fig7b", Defaults("", ""), id, &store, nullptr, nullptr));
  const std::string log = testing::internal::GetCapturedStdout();
  verbosityGlobal = verbosity_;
  auto* restored = dynamic_cast<Tovrin2010Fig7b*>(node.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->typeX.value, "MembraneMulti22LinearCounterflow");
  EXPECT_EQ(restored->at("GM").type(), "MembraneMulti22LinearCounterflow");
  std::size_t before = 0, after = 0;
  for ([[maybe_unused]] Node& child : t->children()) ++before;
  for ([[maybe_unused]] Node& child : restored->children()) ++after;
  EXPECT_EQ(after, before);
  EXPECT_TRUE(restored->existsChild("PERMEATESWEEP1bis"));
  EXPECT_EQ(restored->Q("GM.A").toDouble(), 4.3e6);
  EXPECT_TRUE(restored->Q("GM.A").input());
  EXPECT_EQ(restored->recovery.size(), 5u);
  EXPECT_TRUE(restored->recovery[0].output());
  EXPECT_NE(log.find("Tovrin2010Fig7b::Tovrin2010Fig7b *** Entered"), std::string::npos);
  EXPECT_EQ(log.find("Define unit operations"), std::string::npos);
  EXPECT_EQ(log.find("Define stream objects and connect"), std::string::npos);
}

// The plant with the recycled sweep, calculated: the torn sweep agrees with its copy, the
// divider sends 8 % of the retentate back and 92 % out, every component is conserved
// over the plant, and the report is the formulas over the streams. At its defaults the
// RTSC law of stage GM7 would move more CO2 than the stage holds: the transfer there is
// capped at 0.8809, and the calculation's first error is that stage's.
TEST_F(CaseStudy, TheSweepPlantCalculates) {
  auto t = create<Tovrin2010Fig7b>("Tovrin2010Fig7b");
  t->setup();
  testing::internal::CaptureStdout();
  t->calculate(0);
  testing::internal::GetCapturedStdout();
  t->reportMessages();
  ASSERT_FALSE(t->errors.value.empty());
  EXPECT_NE(t->errors.value.front().find("CS:GM:GM7 fails: the permeation law moves more than a "
                                         "side holds: the transfer is capped at 0.8809"),
            std::string::npos)
      << t->errors.value.front();
  const double retentate = t->Q("RETENTATE:Tphase.ndot").toDouble();
  EXPECT_LT(rel(t->Q("PERMEATESWEEP:Tphase.ndot").toDouble(), 0.08 * retentate), 1e-9);
  EXPECT_LT(rel(t->Q("RETENTATE1:Tphase.ndot").toDouble(), 0.92 * retentate), 1e-9);
  for (int i : {0, 3}) {
    SCOPED_TRACE(i);
    EXPECT_LT(rel(t->Q("PERMEATESWEEP1bis:Tphase.ndotcomps", i).toDouble(),
                  t->Q("PERMEATESWEEP1:Tphase.ndotcomps", i).toDouble()),
              1e-6);
    const double in = t->Q("FEED:Tphase.ndotcomps", i).toDouble();
    double out = 0;
    for (const char* product : {"FEED1A", "PERMEATE1", "PERMEATE1A", "RETENTATE1"})
      out += t->Q(std::string(product) + ":Tphase.ndotcomps", i).toDouble();
    EXPECT_LT(rel(out, in), 1e-6);
    EXPECT_EQ(t->recovery[i].toDouble(), t->Q("RETENTATE:Tphase.ndotcomps", i).toDouble() / in);
    EXPECT_EQ(t->purity[i].toDouble(), t->Q("RETENTATE:Tphase.x", i).toDouble());
  }
  // Most of the CO2 permeates; the retentate is mostly N2.
  EXPECT_LT(t->recovery[0].toDouble(), 0.2);
  EXPECT_GT(t->purity[3].toDouble(), 0.95);
  EXPECT_EQ(t->power.toDouble(), t->Q("C1.We").toDouble() + t->Q("C2.We").toDouble());
  EXPECT_GT(t->powerC1.toDouble(), 0.0);
  EXPECT_GT(t->powerC2.toDouble(), 0.0);

  // The plant's own balance is that of its feed and products, as a unit's is of its
  // streams: not the construction values (1 kg/s, 1 W). The torn sweep is counted once.
  auto flowOf = [&t](const char* stream) {
    return t->Q(std::string(stream) + ":Tphase.mdot").toDouble();
  };
  auto enthalpyOf = [&t, &flowOf](const char* stream) {
    return flowOf(stream) * t->Q(std::string(stream) + ":Tphase.h").toDouble();
  };
  const char* const products[] = {"FEED1A", "PERMEATE1", "PERMEATE1A", "RETENTATE1"};
  double out = 0, heatOut = 0;
  for (const char* product : products) {
    out += flowOf(product);
    heatOut += enthalpyOf(product);
  }
  EXPECT_LT(rel(t->mdotin.toDouble(), flowOf("FEED")), 1e-12);
  EXPECT_LT(rel(t->mdotout.toDouble(), out), 1e-12);
  EXPECT_LT(std::fabs(t->cmdot.toDouble()), 1e-6 * flowOf("FEED"));
  EXPECT_LT(std::fabs(t->cduty.toDouble() - (enthalpyOf("FEED") - heatOut)),
            1e-9 * std::fabs(enthalpyOf("FEED")) + 1e-6);
  double components = 0;
  for (const auto& q : t->mdotcomps) components += q.toDouble();
  EXPECT_LT(std::fabs(components - t->cmdot.toDouble()), 1e-9 * flowOf("FEED"));
}

// An option given to the plant reaches every unit and beats what the plant adds for one:
// the divider gets the plant's outlet count instead of 2.
TEST_F(CaseStudy, ThePlantsOptionsReachItsUnits) {
  EXPECT_EQ(create("Tovrin2010Fig7b")->I("TEE.nOutlets"), 2);
  auto t = create("Tovrin2010Fig7b", Defaults("CS", "plant")("nOutlets", 3)("stages", 4));
  EXPECT_EQ(t->I("TEE.nOutlets"), 3);
  EXPECT_EQ(t->I("GM.stages"), 4);
}

// The frame's report for other plants: recovery as one minus the quotient, and a refusal,
// nothing written, of vectors shorter than the component list.
TEST_F(CaseStudy, TheReportsComplementAndShortVectors) {
  auto t = create("Tovrin2010Fig7a");
  for (int i = 0; i < 5; ++i) {
    t->Q("FEED:Tphase.ndotcomps", i).set(4.0, "kmol/s");
    t->Q("RETENTATE:Tphase.ndotcomps", i).set(i, "kmol/s");
  }
  std::vector<Quantity> recovery, purity;
  t->addComponentVectorVariable(recovery, "r", "r", One);
  t->addComponentVectorVariable(purity, "p", "p", One);
  cs::reportComponents(*t, {"FEED", "RETENTATE", true}, recovery, purity);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(recovery[i].toDouble(), 1 - i / 4.0) << i;

  std::vector<Quantity> none;
  EXPECT_THROW(cs::reportComponents(*t, {"FEED", "RETENTATE"}, none, purity), ErrorRunTime);
  EXPECT_EQ(purity[0].toDouble(), t->Q("RETENTATE:Tphase.x", 0).toDouble());
}
