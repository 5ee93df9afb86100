// The plants whose module areas follow user equations: registration with the presets,
// wiring and the two torn recycles, set-up values in SI with their flags, the equations
// and what they give, the type option, the passes asked of the container, the report over
// stream values set by hand, log lines, a restore, and calculations of the biogas cascade.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PlantTesting.h"
#include "biogas/Pelgo2010Fig6b.h"
#include "biogas/Yelmask2010Fig2.h"
#include "co2capture/Tovrin2010Fig11.h"
#include "membranes/Membrane12Rtsc.h"
#include "orvan/core/VertexBase.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/Error.h"
#include "startup/Kernel.h"

using Orvan::Persistency::Defaults;

namespace {

class AreaSharing : public testplant::PlantTest {};

using testplant::rel;

// One assembly as the container builds it before its step (the torn streams' assignments,
// then the plant's equations), followed by the direct step that moves every left side to
// its right side.
void assemble(FlowSheet& t) {
  testing::internal::CaptureStdout();
  auto it = t.refreshFrom();
  t.makeSequentialAssembly(it);
  t.directstep();
  testing::internal::GetCapturedStdout();
}

// The last n assignments: the plant's own equations.
std::vector<const Assignment*> userEquations(const FlowSheet& t, std::size_t n) {
  std::vector<const Assignment*> all(t.assignments().begin(), t.assignments().end());
  if (all.size() < n) return {};
  return {all.end() - static_cast<std::ptrdiff_t>(n), all.end()};
}

struct Equation {
  const char* lhs;  // the left side's path
  int index;        // its element, -1 for a scalar
  const char* tag;
  const char* description;
};

void expectEquations(FlowSheet& t, const std::vector<Equation>& expected) {
  const auto equations = userEquations(t, expected.size());
  ASSERT_EQ(equations.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].tag);
    const Equation& e = expected[i];
    Value& lhs = e.index < 0 ? t.Q(e.lhs) : t.Q(e.lhs, e.index);
    EXPECT_EQ(equations[i]->LHSP, &lhs);
    EXPECT_EQ(equations[i]->tag, e.tag);
    EXPECT_EQ(equations[i]->description, e.description);
    EXPECT_TRUE(lhs.output());
    EXPECT_FALSE(lhs.input());
  }
}

const char* const fig11Setup[] = {"Calling FlowSheet::setup to initialize any embedded FlowSheet",
                                  "Setting input variables", "Setting output variables",
                                  "Initializing cut streams", "Defining cut streams"};

}  // namespace

TEST_F(AreaSharing, RegisteredAfterTheCapturePlantsWithTheirPresets) {
  const std::vector<std::string> names = {"Tovrin2010Fig7bLinearCounterflow",
                                          "Tovrin2010Fig11",
                                          "Pelgo2010Fig6b",
                                          "Yelmask2010Fig2",
                                          "Yelmask2010Fig2FreeFlowRtsc",
                                          "Yelmask2010Fig2FreeFlowCstr"};
  const auto& types = NodeFactory::types();
  std::size_t first = 0;
  while (first < types.size() && types[first].name != names[0]) ++first;
  ASSERT_LE(first + names.size(), types.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(types[first + i].name, names[i]);

  struct Row {
    const char* name;
    const char* icon;
    double width;
    double height;
    std::size_t options;
    const char* description;
  };
  const Row rows[] = {
      {"Tovrin2010Fig11", "Tovrin2010Fig11", 243.23, 141.65, 0,
       "Post-combustion CO2 capture for power plants Figure 11 Tovrin2010 (three-step vacuum "
       "membrane process)"},
      {"Pelgo2010Fig6b", "Pelgo2010Fig6b", 143.33, 100, 0,
       "Biogas upgrading Figure 6b of Pelgo2010 (two-step configuration without recycle)"},
      {"Yelmask2010Fig2", "Yelmask2010Fig2", 243.39, 105.55, 1,
       "Biogas upgrading Figure2 of Yelmask2010 (two-step low-pressure-feed cascade), "
       "configurable"},
      {"Yelmask2010Fig2FreeFlowRtsc", "Yelmask2010Fig2", 243.39, 105.55, 0,
       "Biogas upgrading Figure2 of Yelmask2010 (two-step low-pressure-feed cascade), with free "
       "flow, multi-stage, RTSC membrane model"},
      {"Yelmask2010Fig2FreeFlowCstr", "Yelmask2010Fig2", 243.39, 105.55, 0,
       "Biogas upgrading Figure2 of Yelmask2010 (two-step low-pressure-feed cascade), with free "
       "flow, multi-stage, CSTR membrane model"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto& d = NodeFactory().typeDescriptor(r.name);
    EXPECT_EQ(d.description, r.description);
    EXPECT_EQ(d.category, "flowsheet");
    EXPECT_TRUE(d.instantiable);
    EXPECT_EQ(d.icon, r.icon);
    EXPECT_EQ(NodeFactory().icon(r.name).width(), r.width);
    EXPECT_EQ(NodeFactory().icon(r.name).height(), r.height);
    ASSERT_EQ(d.stringOptions.size(), r.options);
    EXPECT_TRUE(d.integerOptions.empty());
    if (r.options) {
      EXPECT_EQ(d.stringOptions[0].name, "typeX");
      EXPECT_EQ(d.stringOptions[0].description, "the type of the multi-stage membrane model");
      EXPECT_EQ(d.stringOptions[0].value, "MembraneMulti12<Membrane12Rtsc>");
      EXPECT_EQ(d.stringOptions[0].enumerator, "MembraneType1");
    }
  }
}

// Every plant's units by type and its streams by the ports they occupy (the order of
// creation decides which inlet a plain "in" takes), before and after the set-up tears the
// recycles.
TEST_F(AreaSharing, UnitsAndStreamsAreWiredAsTheirTablesSay) {
  struct Port {
    const char* vertex;
    const char* port;
    const char* edge;
  };
  struct Plant {
    const char* type;
    std::vector<std::pair<const char*, const char*>> units;
    std::size_t streams;
    std::vector<Port> ports;   // when built
    std::vector<Port> torn;    // after set-up
    std::size_t streamsAfter;  // after set-up
  };
  const Plant rows[] = {
      {"Tovrin2010Fig11",
       {{"GM1", "MembraneMulti12"},
        {"GM2", "MembraneMulti12"},
        {"GM3", "MembraneMulti12"},
        {"C1", "MultiCompressorIntercooled3"},
        {"MIX", "Mixer"},
        {"C2", "MultiCompressorIntercooled3"},
        {"C3", "MultiCompressorIntercooled3"},
        {"C4", "Compressor"},
        {"COND", "FlashDegasser"}},
       17,
       {{"source", "out1", "S01"}, {"MIX", "in1", "S01"},   {"MIX", "in2", "S04A"},
        {"MIX", "out1", "S01C"},   {"C1", "in1", "S01C"},   {"C1", "out1", "S01A"},
        {"C1", "out2", "S01B"},    {"GM1", "in1", "S01A"},  {"GM1", "out1", "S02"},
        {"GM1", "out2", "S03"},    {"GM2", "in1", "S03"},   {"GM2", "out1", "S04"},
        {"GM2", "out2", "S05"},    {"C2", "in1", "S04"},    {"C2", "out1", "S04A"},
        {"C2", "out2", "S04B"},    {"C3", "in1", "S02"},    {"C3", "out1", "S06"},
        {"C3", "out2", "S06A"},    {"C4", "in1", "S06"},    {"C4", "in2", "S09"},
        {"C4", "out1", "S06B"},    {"COND", "in1", "S06B"}, {"COND", "out1", "S08"},
        {"COND", "out2", "S07"},   {"GM3", "in1", "S08"},   {"GM3", "out1", "S09"},
        {"GM3", "out2", "S10"},    {"sink", "in1", "S04B"}, {"sink", "in2", "S01B"},
        {"sink", "in3", "S05"},    {"sink", "in4", "S06A"}, {"sink", "in5", "S07"},
        {"sink", "in6", "S10"}},
       {{"C2", "in1", "S04bis"},
        {"C4", "in1", "S06"},
        {"C4", "in2", "S09bis"},
        {"source", "out2", "S04bis"},
        {"source", "out3", "S09bis"}},
       19},
      {"Pelgo2010Fig6b",
       {{"MODULE1", "MembraneMulti12"},
        {"MODULE2", "MembraneMulti12"},
        {"C1", "MultiCompressorIntercooled3"},
        {"C2", "MultiCompressorIntercooled3"},
        {"MIX", "Mixer"}},
       10,
       {{"source", "out1", "FEED"},        {"C1", "in1", "FEED"},
        {"C1", "out1", "FEED1"},           {"C1", "out2", "FEED1A"},
        {"MODULE1", "in1", "FEED1"},       {"MODULE1", "out1", "PERMEATE1"},
        {"MODULE1", "out2", "RETENTATE1"}, {"C2", "in1", "PERMEATE1"},
        {"C2", "out1", "FEED2"},           {"C2", "out2", "FEED2A"},
        {"MODULE2", "in1", "FEED2"},       {"MODULE2", "out1", "PERMEATE2"},
        {"MODULE2", "out2", "RETENTATE2"}, {"MIX", "in1", "RETENTATE1"},
        {"MIX", "in2", "RETENTATE2"},      {"MIX", "out1", "RETENTATES"},
        {"sink", "in1", "FEED1A"},         {"sink", "in2", "FEED2A"},
        {"sink", "in3", "PERMEATE2"},      {"sink", "in4", "RETENTATES"}},
       {},
       10},
      {"Yelmask2010Fig2",
       {{"GMA", "MembraneMulti12"},
        {"GMB", "MembraneMulti12"},
        {"COMPR", "MultiCompressorIntercooled2"},
        {"MIX", "Mixer"}},
       8,
       {{"source", "out1", "FEED"},
        {"MIX", "in1", "FEED"},
        {"MIX", "in2", "PERMB"},
        {"MIX", "out1", "LOWP"},
        {"COMPR", "in1", "LOWP"},
        {"COMPR", "out1", "HIGHP"},
        {"COMPR", "out2", "HIGHPLIQ"},
        {"GMA", "in1", "HIGHP"},
        {"GMA", "out1", "PERMA"},
        {"GMA", "out2", "RETEA"},
        {"GMB", "in1", "RETEA"},
        {"GMB", "out1", "PERMB"},
        {"GMB", "out2", "RETEB"},
        {"sink", "in1", "HIGHPLIQ"},
        {"sink", "in2", "PERMA"},
        {"sink", "in3", "RETEB"}},
       {{"MIX", "in2", "PERMBbis"}, {"source", "out2", "PERMBbis"}, {"sink", "in4", "PERMB"}},
       9},
  };
  for (const Plant& p : rows) {
    SCOPED_TRACE(p.type);
    auto t = create(p.type);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type(), p.type);
    for (const auto& [tag, type] : p.units) EXPECT_EQ(t->at(tag).type(), type) << tag;
    for (const Port& r : p.ports)
      EXPECT_EQ(dynamic_cast<VertexBase&>(t->at(r.vertex)).edgeFromPort(r.port), r.edge)
          << r.vertex << " " << r.port;
    const auto children = [&] {
      std::size_t n = 0;
      for ([[maybe_unused]] Node& child : t->children()) ++n;
      return n;
    };
    // Units, streams and the two terminators; nothing else.
    EXPECT_EQ(children(), p.units.size() + p.streams + 2);
    testing::internal::CaptureStdout();
    t->setup();
    testing::internal::GetCapturedStdout();
    for (const Port& r : p.torn)
      EXPECT_EQ(dynamic_cast<VertexBase&>(t->at(r.vertex)).edgeFromPort(r.port), r.edge)
          << r.vertex << " " << r.port;
    EXPECT_EQ(children(), p.units.size() + p.streamsAfter + 2);
  }
  auto t = create("Tovrin2010Fig11");
  EXPECT_EQ(t->at("S04B").description(), "Water condendate");
}

// After set-up every input holds its value in SI and is flagged an input (the torn streams'
// flags are cleared by the cut); the equations' left sides are still inputs; the feed has
// only the components named.
TEST_F(AreaSharing, SetUpGivesTheInputsInSi) {
  struct Input {
    const char* path;
    int index;
    double si;
    bool flagged = true;
  };
  struct Plant {
    const char* type;
    std::vector<Input> inputs;
    std::vector<std::pair<const char*, std::vector<int>>> zeroFractions;
  };
  const Plant rows[] = {
      {"Tovrin2010Fig11",
       {{"A", -1, 3e6},
        {"k2", -1, 0.65},
        {"k3", -1, 0.0003333333333333333},
        {"GM1.A", -1, 1050000},
        {"GM2.A", -1, 1950000},
        {"GM3.A", -1, 1000},
        {"GM1.Ppermeate", -1, 24500},
        {"GM2.Ppermeate", -1, 24500},
        {"GM3.Ppermeate", -1, 2.5e6},
        {"GM1.deltaPretentate", -1, 10000},
        {"GM3.deltaPretentate", -1, 10000},
        {"C1.P", -1, 220000},
        {"C1.T", -1, 313.15},
        {"C1.theta", -1, 0.8},
        {"C2.P", -1, 100000},
        {"C3.P", -1, 2.5e6},
        {"C3.etaE", -1, 0.98},
        {"C4.P", -1, 5e6},
        {"C4.theta", -1, 0.85},
        {"C4.etaM", -1, 0.95},
        {"COND.deltaP", -1, 0},
        {"COND.T", -1, 253.14999999999998},
        {"S01.P", -1, 1e5},
        {"S01.T", -1, 298.15},
        {"S01:Tphase.ndot", -1, 20.5139298908},
        {"S01:Tphase.x", 0, 0.116},
        {"S01:Tphase.x", 2, 0.11},
        {"S01:Tphase.x", 3, 0.774},
        {"S04bis.P", -1, 24500, false},
        {"S04bis:Tphase.ndot", -1, 1, false},
        {"S04bis:Tphase.x", 0, 0.25, false},
        {"S04bis:Tphase.x", 3, 0.75, false},
        {"S09bis.P", -1, 110000, false},
        {"S09bis.T", -1, 298.15, false},
        {"S09bis:Tphase.x", 0, 0.05, false},
        {"S09bis:Tphase.x", 3, 0.95, false}},
       {{"S01:Tphase.x", {1, 4}}, {"S04bis:Tphase.x", {1, 2, 4}}}},
      {"Pelgo2010Fig6b",
       {{"A", -1, 1167},
        {"k1", -1, 0.79},
        {"MODULE1.A", -1, 921.9300000000001},
        {"MODULE2.A", -1, 245.07},
        {"MODULE1.Ppermeate", -1, 1e5},
        {"MODULE2.Ppermeate", -1, 1e5},
        {"C1.P", -1, 2e6},
        {"C1.theta", -1, 0.75},
        {"C2.P", -1, 2e6},
        {"C2.T", -1, 313.15},
        {"C2.etaE", -1, 0.98},
        {"FEED.P", -1, 1.2e5},
        {"FEED.T", -1, 313.15},
        {"FEED:Tphase.ndot", -1, 0.012231096146668308},
        {"FEED:Tphase.x", 0, 0.35},
        {"FEED:Tphase.x", 1, 0.65},
        {"FEED:Tphase.x", 2, 0}},
       {{"FEED:Tphase.x", {2, 3, 4}}}},
      {"Yelmask2010Fig2",
       {{"A", -1, 2800},
        {"areaRatio", -1, 4},
        {"alfa", -1, 35},
        {"GMA.A", -1, 560},
        {"GMB.A", -1, 2240},
        {"COMPR.P", -1, 1e6},
        {"COMPR.T", -1, 313.15},
        {"COMPR.theta", -1, 0.8},
        {"COMPR.etaM", -1, 0.9},
        {"COMPR.etaE", -1, 1},
        {"FEED.P", -1, 1e5},
        {"FEED.T", -1, 298.15},
        {"FEED:Tphase.ndot", -1, 0.012231096146668308},
        {"FEED:Tphase.x", 0, 0.4},
        {"FEED:Tphase.x", 1, 0.6},
        {"PERMBbis.P", -1, 1e5, false},
        {"PERMBbis.T", -1, 298.15, false},
        {"PERMBbis:Tphase.ndot", -1, 5.0 / 3600, false},
        {"PERMBbis:Tphase.x", 0, 0.9, false},
        {"PERMBbis:Tphase.x", 1, 0.1, false},
        {"PERMBbis:Tphase.ndotcomps", 0, 4.5 / 3600, false},
        {"PERMBbis:Tphase.ndotcomps", 1, 0.5 / 3600, false}},
       {{"FEED:Tphase.x", {2, 3, 4}}, {"PERMBbis:Tphase.x", {2, 3, 4}}}},
  };
  for (const Plant& p : rows) {
    SCOPED_TRACE(p.type);
    auto t = create(p.type);
    const std::string module = t->existsChild("GM1")   ? "GM1"
                               : t->existsChild("GMA") ? "GMA"
                                                       : "MODULE1";
    const double o2 = t->Q(module + ".permeance", 4).toDouble();
    t->Q(module + ".A").set(1, "m2");  // replaced by the set-up
    testing::internal::CaptureStdout();
    t->setup();
    testing::internal::GetCapturedStdout();
    for (const Input& in : p.inputs) {
      SCOPED_TRACE(std::string(in.path) + " " + std::to_string(in.index));
      const Value& q = in.index < 0 ? t->Q(in.path) : t->Q(in.path, in.index);
      if (in.si == 0)
        EXPECT_EQ(q.toDouble(), 0.0);
      else
        EXPECT_LT(rel(q.toDouble(), in.si), 1e-14);
      EXPECT_EQ(q.input(), in.flagged);
    }
    for (const auto& [path, zeros] : p.zeroFractions)
      for (int i : zeros) EXPECT_EQ(t->Q(path, i).toDouble(), 0.0) << path << " " << i;
    EXPECT_EQ(t->Q(module + ".permeance", 4).toDouble(), o2);  // left as the module has it
  }
}

// The permeances in GPU, each module alike; O2's (and in the cascade the others') as the
// module has it.
TEST_F(AreaSharing, PermeancesInGpu) {
  struct Row {
    const char* type;
    std::vector<const char*> modules;
    std::vector<std::pair<int, double>> gpu;
  };
  const Row rows[] = {
      {"Tovrin2010Fig11", {"GM1", "GM2", "GM3"}, {{0, 1000}, {2, 7000}, {3, 20}}},
      {"Pelgo2010Fig6b",
       {"MODULE1", "MODULE2"},
       {{0, 100}, {1, 3.3333333333333335}, {2, 150}, {3, 2}}},
      {"Yelmask2010Fig2", {"GMA", "GMB"}, {{0, 100}, {1, 2.857142857142857}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    auto t = create(r.type);
    testing::internal::CaptureStdout();
    t->setup();
    testing::internal::GetCapturedStdout();
    for (const char* m : r.modules)
      for (const auto& [i, value] : r.gpu) {
        EXPECT_LT(rel(t->Q(std::string(m) + ".permeance", i).toDouble("GPU"), value), 1e-14)
            << m << " " << i;
        EXPECT_TRUE(t->Q(std::string(m) + ".permeance", i).input()) << m << " " << i;
      }
  }
  auto t = create("Yelmask2010Fig2");
  testing::internal::CaptureStdout();
  t->setup();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(t->Q("GMA.permeance", 1).toDouble("GPU"), 2.857142857142857);
}

// The three-step plant: k1 = 1 - k2 - k3 and the three module areas k1 A, k2 A, k3 A, which
// add up to A; the area set at set-up for GM1 differs by more than rounding since it
// leaves out GM3's share. A new A shares out on the next assembly.
TEST_F(AreaSharing, TheCapturePlantSharesItsAreaByEquations) {
  auto t = create<Tovrin2010Fig11>("Tovrin2010Fig11");
  EXPECT_EQ(t->k1.toDouble(), 0.3496666666666666);
  EXPECT_EQ(t->k1.toDouble(), 1.0 - 0.65 - 1.0 / 3000.0);
  testing::internal::CaptureStdout();
  t->setup();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(t->k1.output());
  EXPECT_TRUE(t->A.input());
  EXPECT_TRUE(t->Q("GM1.A").input());
  assemble(*t);
  expectEquations(*t, {{"k1", -1, "Fraction of total area to module I", "One - k2 - k3"},
                       {"GM1.A", -1, "Area of module I", "k1 * A"},
                       {"GM2.A", -1, "Area of module II", "k2 * A"},
                       {"GM3.A", -1, "Area of module III", "k3 * A"}});
  // Two torn streams with pressure, enthalpy and five component flows each come first.
  EXPECT_EQ(t->assignments().size(), 2u * 7u + 4u);
  EXPECT_LT(rel(t->k1.toDouble(), 0.3496666666666666), 1e-15);
  EXPECT_LT(rel(t->Q("GM1.A").toDouble(), 1048999.9999999998), 1e-12);
  EXPECT_EQ(t->Q("GM2.A").toDouble(), 1950000);
  EXPECT_LT(rel(t->Q("GM3.A").toDouble(), 1000), 1e-12);
  EXPECT_LT(
      rel(t->Q("GM1.A").toDouble() + t->Q("GM2.A").toDouble() + t->Q("GM3.A").toDouble(), 3e6),
      1e-12);
  EXPECT_TRUE(t->A.input());
  EXPECT_TRUE(t->k2.input());

  t->A.set(2e6, "m2");
  assemble(*t);
  EXPECT_EQ(t->assignments().size(), 18u);  // refreshed, none added
  EXPECT_LT(rel(t->Q("GM1.A").toDouble(), 0.3496666666666666 * 2e6), 1e-12);
  EXPECT_LT(rel(t->Q("GM2.A").toDouble(), 1300000), 1e-12);
  EXPECT_LT(rel(t->Q("GM3.A").toDouble(), 2e6 / 3000), 1e-12);
}

// The two-step plant: k2 = 1 - k1, then the areas k1 A and k2 A. The first equation is
// tagged with k1's description, as the published case has it.
TEST_F(AreaSharing, TheTwoStepPlantSharesItsAreaByEquations) {
  auto t = create<Pelgo2010Fig6b>("Pelgo2010Fig6b");
  testing::internal::CaptureStdout();
  t->setup();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(t->k2.output());
  EXPECT_TRUE(t->k1.input());
  t->k1.set(0.6, "");
  assemble(*t);
  expectEquations(*t, {{"k2", -1, "Fraction of total area to module I", "One - k1"},
                       {"MODULE1.A", -1, "Area of module I", "k1 * A"},
                       {"MODULE2.A", -1, "Area of module II", "k2 * A"}});
  EXPECT_EQ(t->assignments().size(), 3u);  // no torn stream
  EXPECT_LT(rel(t->k2.toDouble(), 0.4), 1e-15);
  EXPECT_LT(rel(t->Q("MODULE1.A").toDouble(), 700.1999999999999), 1e-15);
  // The second area took k2 as it stood when the equations were assembled; the next
  // assembly takes the new one.
  EXPECT_LT(rel(t->Q("MODULE2.A").toDouble(), 0.21 * 1167), 1e-12);
  assemble(*t);
  EXPECT_LT(rel(t->Q("MODULE2.A").toDouble(), 466.8), 1e-12);
}

// The cascade: areas A/(1 + areaRatio) and areaRatio A/(1 + areaRatio), CH4 permeances
// CO2's over alfa, each module on its own.
TEST_F(AreaSharing, TheCascadeSharesItsAreaAndSelectivityByEquations) {
  auto t = create<Yelmask2010Fig2>("Yelmask2010Fig2");
  testing::internal::CaptureStdout();
  t->setup();
  testing::internal::GetCapturedStdout();
  assemble(*t);
  expectEquations(
      *t,
      {{"GMA.A", -1, "Area of module A", "A / (One + areaRatio)"},
       {"GMB.A", -1, "Area of module B", "areaRatio * A / (One + areaRatio)"},
       {"GMA.permeance", 1, "Methane selectivity for module A", "Q(\"GMA.permeance\", 0) / alfa"},
       {"GMB.permeance", 1, "Methane selectivity for module B", "Q(\"GMB.permeance\", 0) / alfa"}});
  EXPECT_EQ(std::string("Q(\"GMA.permeance\", 0) / alfa").size(), 28u);
  EXPECT_EQ(t->assignments().size(), 7u + 4u);  // the torn PERMB, then the four
  EXPECT_LT(rel(t->Q("GMA.A").toDouble(), 560), 1e-15);
  EXPECT_LT(rel(t->Q("GMB.A").toDouble(), 2240), 1e-15);
  EXPECT_LT(rel(t->Q("GMA.permeance", 1).toDouble("GPU"), 2.857142857142857), 1e-14);
  for (Quantity* q : {&t->A, &t->areaRatio, &t->alfa}) EXPECT_TRUE(q->input()) << q->tag();
  EXPECT_TRUE(t->Q("GMA.permeance", 0).input());

  t->areaRatio.set(0, "");
  t->Q("GMB.permeance", 0).set(200, "GPU");
  assemble(*t);
  EXPECT_EQ(t->Q("GMA.A").toDouble(), 2800);
  EXPECT_EQ(t->Q("GMB.A").toDouble(), 0);
  EXPECT_LT(rel(t->Q("GMA.permeance", 1).toDouble("GPU"), 100.0 / 35), 1e-14);
  EXPECT_LT(rel(t->Q("GMB.permeance", 1).toDouble("GPU"), 200.0 / 35), 1e-14);

  // Unguarded quotients: the IEEE values are left for the container's check.
  t->areaRatio.set(-1, "");
  t->alfa.set(0, "");
  assemble(*t);
  EXPECT_TRUE(std::isinf(t->Q("GMA.A").toDouble()));
  EXPECT_TRUE(std::isinf(t->Q("GMA.permeance", 1).toDouble()));
}

// Single one-feed modules: two units that are no flowsheets, the four equations and one
// per module that closes its stage-cut estimate; calculated, each estimate is its stage
// cut. Multi-stage modules get nothing more.
TEST_F(AreaSharing, SingleModulesCloseTheirStageCutEstimates) {
  auto t = create<Yelmask2010Fig2>("Yelmask2010Fig2",
                                   Defaults("CS", "plant")("typeX", "Membrane12Rtsc"));
  for (const char* m : {"GMA", "GMB"}) {
    EXPECT_NE(dynamic_cast<Membrane12Rtsc*>(&t->at(m)), nullptr) << m;
    EXPECT_EQ(dynamic_cast<FlowSheet*>(&t->at(m)), nullptr) << m;
  }
  testing::internal::CaptureStdout();
  t->setup();
  testing::internal::GetCapturedStdout();
  assemble(*t);
  expectEquations(
      *t,
      {{"GMA.A", -1, "Area of module A", "A / (One + areaRatio)"},
       {"GMB.A", -1, "Area of module B", "areaRatio * A / (One + areaRatio)"},
       {"GMA.permeance", 1, "Methane selectivity for module A", "Q(\"GMA.permeance\", 0) / alfa"},
       {"GMB.permeance", 1, "Methane selectivity for module B", "Q(\"GMB.permeance\", 0) / alfa"},
       {"GMA.stageCutEst", -1, "Equate calculated stage cut with its estimate",
        "Q(\"GMA.stageCut\")"},
       {"GMB.stageCutEst", -1, "Equate calculated stage cut with its estimate",
        "Q(\"GMB.stageCut\")"}});
  EXPECT_EQ(t->assignments().size(), 7u + 6u);

  auto u = create<Yelmask2010Fig2>("Yelmask2010Fig2",
                                   Defaults("CS", "plant")("typeX", "Membrane12Rtsc"));
  testing::internal::CaptureStdout();
  u->setup();
  u->calculate(0);
  u->reportMessages();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(u->errors.value.empty()) << u->errors.value.front();
  for (const char* m : {"GMA", "GMB"}) {
    const double cut = u->Q(std::string(m) + ".stageCut").toDouble();
    EXPECT_GT(cut, 0.0) << m;
    EXPECT_LT(cut, 1.0) << m;
    EXPECT_NE(cut, 0.5) << m;
    EXPECT_NEAR(u->Q(std::string(m) + ".stageCutEst").toDouble(), cut, 1e-8) << m;
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(u->sequential(), 5);
  testing::internal::GetCapturedStdout();
}

// The cascade calculated with its default modules: the recycle closes, the areas and CH4
// permeances follow the equations, every component is conserved, and the report is the
// formulas over the streams.
TEST_F(AreaSharing, TheCascadeCalculates) {
  auto t = create<Yelmask2010Fig2>("Yelmask2010Fig2");
  testing::internal::CaptureStdout();
  t->setup();
  t->calculate(0);
  t->reportMessages();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(t->errors.value.empty()) << t->errors.value.front();
  EXPECT_LT(rel(t->Q("GMA.A").toDouble(), 560), 1e-12);
  EXPECT_LT(rel(t->Q("GMB.A").toDouble(), 2240), 1e-12);
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    EXPECT_LT(rel(t->Q("PERMBbis:Tphase.ndotcomps", i).toDouble(),
                  t->Q("PERMB:Tphase.ndotcomps", i).toDouble()),
              1e-6);
    const double in = t->Q("FEED:Tphase.ndotcomps", i).toDouble();
    double out = 0;
    for (const char* product : {"HIGHPLIQ", "PERMA", "RETEB"})
      out += t->Q(std::string(product) + ":Tphase.ndotcomps", i).toDouble();
    EXPECT_LT(rel(out, in), 1e-6);
    EXPECT_EQ(t->recovery[i].toDouble(), t->Q("RETEB:Tphase.ndotcomps", i).toDouble() / in);
    EXPECT_EQ(t->purity[i].toDouble(), t->Q("RETEB:Tphase.x", i).toDouble());
  }
  // Not fed: 0/0, and nothing recorded for it.
  EXPECT_TRUE(std::isnan(t->recovery[3].toDouble()));
  EXPECT_EQ(t->purity[3].toDouble(), 0.0);
  EXPECT_GT(t->purity[1].toDouble(), 0.6);
  EXPECT_EQ(t->power.toDouble(), t->Q("COMPR.We").toDouble());
  EXPECT_LT(
      rel(t->specificPower.toDouble(), t->power.toDouble() / t->Q("RETEB:Tphase.ndot").toDouble()),
      1e-15);
}

// The cascade's module option: its default, the presets, a caller's value over a preset's,
// and the refusal of anything outside "MembraneType1" before any child exists.
TEST_F(AreaSharing, TheTypeOptionChoosesTheCascadesModules) {
  struct Row {
    const char* type;
    Defaults options;
    const char* typeX;
    const char* stages;  // the stage model of a multi-stage module, empty for a single one
  };
  const Row rows[] = {
      {"Yelmask2010Fig2", Defaults("CS", "plant"), "MembraneMulti12<Membrane12Rtsc>",
       "Membrane12Rtsc"},
      {"Yelmask2010Fig2", Defaults("CS", "plant")("typeX", ""), "MembraneMulti12<Membrane12Rtsc>",
       "Membrane12Rtsc"},
      {"Yelmask2010Fig2FreeFlowRtsc", Defaults("CS", "plant"), "MembraneMulti12<Membrane12Rtsc>",
       "Membrane12Rtsc"},
      {"Yelmask2010Fig2FreeFlowCstr", Defaults("CS", "plant"), "MembraneMulti12<Membrane12Cstr>",
       "Membrane12Cstr"},
      {"Yelmask2010Fig2FreeFlowCstr", Defaults("CS", "plant")("typeX", "Membrane12Cstr"),
       "Membrane12Cstr", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.type) + " " + r.typeX);
    auto t = create(r.type, r.options);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type(), "Yelmask2010Fig2");
    EXPECT_EQ(t->S("typeX"), r.typeX);
    for (const char* m : {"GMA", "GMB"}) {
      if (*r.stages) {
        EXPECT_EQ(t->at(m).type(), "MembraneMulti12");
        EXPECT_EQ(t->S(std::string(m) + ".typeV"), r.stages);
      } else {
        EXPECT_EQ(t->at(m).type(), r.typeX);
      }
    }
  }
  for (const char* type : {"Yelmask2010Fig2", "Tovrin2010Fig11", "Test", "Membrane22Rtsc",
                           "MembraneMulti22RtscCounterflow", "Unknown"}) {
    SCOPED_TRACE(type);
    try {
      create("Yelmask2010Fig2", Defaults("CS", "plant")("typeX", type));
      FAIL() << "accepted";
    } catch (Error& e) {
      EXPECT_NE(e.message().find(std::string("typeX = \"") + type + "\" is not a membrane type"),
                std::string::npos)
          << e.message();
      EXPECT_NE(e.message().find("Called from function: Yelmask2010Fig2::Yelmask2010Fig2"),
                std::string::npos)
          << e.message();
    }
  }
}

// The cascade asks for 5 passes: its modules' 5 and the train's 3 ask for no more; single
// modules are no flowsheets. The other two plants leave the container's count.
TEST_F(AreaSharing, SequentialAsksTheNestedFlowsheets) {
  for (const char* typeX : {"MembraneMulti12<Membrane12Rtsc>", "Membrane12Rtsc"}) {
    SCOPED_TRACE(typeX);
    auto t = create("Yelmask2010Fig2", Defaults("CS", "plant")("typeX", typeX));
    testing::internal::CaptureStdout();
    EXPECT_EQ(t->sequential(), 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "MultiStageOneTwo::sequential = 3\n");
  }
  for (const char* type : {"Tovrin2010Fig11", "Pelgo2010Fig6b"}) {
    auto t = create(type);
    testing::internal::CaptureStdout();
    EXPECT_EQ(t->sequential(), t->minSequential()) << type;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << type;
  }
}

// post() over stream values set by hand: the report's formulas, its power terms in W and
// the specific power in J/kmol, the purity messages in component order, the report flagged
// as output.
TEST_F(AreaSharing, TheReportsFollowTheStreamValues) {
  const double feed[] = {2.5, 0, 0, 16, 0};
  const double product[] = {0.5, 0, 1e-3, 12, 0};
  const double x[] = {0.25, -1e-9, 0.2, 1 + 1e-12, 0};
  const std::vector<std::string> messages = {"negative purity for component CH4",
                                             "purity larger than one for component N2"};
  struct Row {
    const char* type;
    const char* feed;
    const char* product;
    bool complement;
    std::vector<std::pair<const char*, double>> power;  // unit, W
  };
  const Row rows[] = {
      {"Tovrin2010Fig11",
       "S01",
       "S05",
       true,
       {{"C1", 1e6}, {"C2", 2.5e5}, {"C3", 3e6}, {"C4", 125}}},
      {"Pelgo2010Fig6b", "FEED", "RETENTATES", false, {{"C1", 3.5e6}, {"C2", 1.25e6}}},
      {"Yelmask2010Fig2", "FEED", "RETEB", false, {{"COMPR", 1500}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    auto t = create(r.type);
    for (int i = 0; i < 5; ++i) {
      t->Q(std::string(r.feed) + ":Tphase.ndotcomps", i).set(feed[i], "kmol/s");
      t->Q(std::string(r.product) + ":Tphase.ndotcomps", i).set(product[i], "kmol/s");
      t->Q(std::string(r.product) + ":Tphase.x", i).set(x[i], "");
    }
    double sum = 0;
    for (const auto& [unit, watts] : r.power) {
      t->Q(std::string(unit) + ".We").set(watts / 1e3, "kW");
      sum += watts;
    }
    t->Q(std::string(r.product) + ":Tphase.ndot").set(3, "kmol/s");
    t->resetErrors();
    testing::internal::CaptureStdout();
    t->post(Calculatable::sequential, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(t->errors.value, messages);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const double recovery = t->Q("recovery", i).toDouble();
      // A share of a component the feed does not carry is none, whatever the product holds.
      if (feed[i] == 0) {
        EXPECT_TRUE(std::isnan(recovery));
      } else {
        EXPECT_EQ(recovery, r.complement ? 1 - product[i] / feed[i] : product[i] / feed[i]);
      }
      EXPECT_EQ(t->Q("purity", i).toDouble(), x[i]);
      EXPECT_TRUE(t->Q("recovery", i).output());
      EXPECT_TRUE(t->Q("purity", i).output());
    }
    EXPECT_LT(rel(t->Q("power").toDouble(), sum), 1e-15);
    EXPECT_TRUE(t->Q("power").output());
    if (r.power.size() == 2) {
      EXPECT_LT(rel(t->Q("powerC1").toDouble(), r.power[0].second), 1e-15);
      EXPECT_LT(rel(t->Q("powerC2").toDouble(), r.power[1].second), 1e-15);
    }
    if (t->existsChild("COMPR")) {
      const Value& specific = t->Q("specificPower");
      EXPECT_TRUE(specific.output());
      EXPECT_LT(rel(specific.toDouble("J/kmol"), 500), 1e-14);
      EXPECT_LT(rel(specific.toDouble("kJ/kmol"), 0.5), 1e-14);
      t->Q("RETEB:Tphase.ndot").set(0, "kmol/s");
      testing::internal::CaptureStdout();
      t->post(Calculatable::sequential, 0);
      testing::internal::GetCapturedStdout();
      // No power per product where there is no product.
      EXPECT_TRUE(std::isnan(t->Q("specificPower").toDouble()));
    }
  }
}

// Log lines: set-up's lines only from a verbosity sum of 4, in the plant's order;
// makeUserEquations' line with three asterisks, also only from 4.
TEST_F(AreaSharing, LogLinesAtVerbosityThreeAndFour) {
  struct Row {
    const char* type;
    std::vector<const char*> setup;
  };
  const Row rows[] = {
      {"Tovrin2010Fig11", {std::begin(fig11Setup), std::end(fig11Setup)}},
      {"Pelgo2010Fig6b",
       {"Calling FlowSheet::setup to initialize any embedded FlowSheet", "Setting input variables",
        "Setting output variables"}},
      {"Yelmask2010Fig2",
       {"Setting input variables", "Initializing cut streams", "Defining cut streams",
        "Calling FlowSheet::setup to initialize any embedded FlowSheet"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    const std::string name = r.type;
    for (int level : {3, 4}) {
      SCOPED_TRACE(level);
      verbosityGlobal = level;
      testing::internal::CaptureStdout();
      auto t = create(r.type);
      t->setup();
      auto it = t->createAt();
      t->makeUserEquations(it);
      const std::string out = testing::internal::GetCapturedStdout();
      verbosityGlobal = verbosity_;
      std::size_t at = 0;
      for (const char* line : r.setup) {
        const std::string text = name + "::setup **** " + line + "\n";
        const std::size_t found = out.find(text, at);
        EXPECT_EQ(found != std::string::npos, level == 4) << text;
        if (found != std::string::npos) at = found;
      }
      EXPECT_EQ(out.find(name + "::makeUserEquations *** Entered for CS\n") != std::string::npos,
                level == 4);
      for (const char* line :
           {"Entered\n", "Define unit operations\n", "Define stream objects and connect\n"})
        EXPECT_NE(out.find(name + "::" + name + " *** " + line), std::string::npos) << line;
    }
  }
}

// A restored cascade builds no children in its constructor, keeps its option, its torn
// recycle and its stored inputs.
TEST_F(AreaSharing, RestoredWithoutDefiningAnything) {
  MemoryPersistency store;
  auto t = create("Yelmask2010Fig2FreeFlowCstr");
  testing::internal::CaptureStdout();
  t->setup();
  testing::internal::GetCapturedStdout();
  t->Q("areaRatio").set(2, "");
  const uint32_t id = t->insert(&store);
  verbosityGlobal = 3;
  testing::internal::CaptureStdout();
  std::unique_ptr<Node> node(
      NodeFactory().create("Yelmask2010Fig2", Defaults("", ""), id, &store, nullptr, nullptr));
  const std::string log = testing::internal::GetCapturedStdout();
  verbosityGlobal = verbosity_;
  auto* restored = dynamic_cast<Yelmask2010Fig2*>(node.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->typeX.value, "MembraneMulti12<Membrane12Cstr>");
  EXPECT_EQ(restored->S("GMA.typeV"), "Membrane12Cstr");
  std::size_t before = 0, after = 0;
  for ([[maybe_unused]] Node& child : t->children()) ++before;
  for ([[maybe_unused]] Node& child : restored->children()) ++after;
  EXPECT_EQ(after, before);
  EXPECT_TRUE(restored->existsChild("PERMBbis"));
  EXPECT_EQ(restored->areaRatio.toDouble(), 2);
  EXPECT_TRUE(restored->areaRatio.input());
  EXPECT_TRUE(restored->specificPower.output());
  EXPECT_EQ(restored->recovery.size(), 5u);
  EXPECT_NE(log.find("Yelmask2010Fig2::Yelmask2010Fig2 *** Entered"), std::string::npos);
  EXPECT_EQ(log.find("Define unit operations"), std::string::npos);
}

// The three-step plant calculated: both recycles close, the areas add up to A, every
// component is conserved over the plant, and the report is the formulas over the streams.
TEST_F(AreaSharing, TheCapturePlantCalculates) {
  auto t = create<Tovrin2010Fig11>("Tovrin2010Fig11");
  testing::internal::CaptureStdout();
  t->setup();
  t->calculate(0);
  t->reportMessages();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(t->errors.value.empty()) << t->errors.value.front();
  EXPECT_LT(rel(t->Q("GM1.A").toDouble(), 1048999.9999999998), 1e-12);
  EXPECT_LT(rel(t->Q("GM2.A").toDouble(), 1950000), 1e-12);
  EXPECT_LT(rel(t->Q("GM3.A").toDouble(), 1000), 1e-12);
  for (int i : {0, 2, 3}) {
    SCOPED_TRACE(i);
    for (const std::string torn : {"S04", "S09"})
      EXPECT_LT(rel(t->Q(torn + "bis:Tphase.ndotcomps", i).toDouble(),
                    t->Q(torn + ":Tphase.ndotcomps", i).toDouble()),
                1e-6)
          << torn;
    const double in = t->Q("S01:Tphase.ndotcomps", i).toDouble();
    double out = 0;
    for (const char* product : {"S04B", "S01B", "S05", "S06A", "S07", "S10"})
      out += t->Q(std::string(product) + ":Tphase.ndotcomps", i).toDouble();
    EXPECT_LT(rel(out, in), 1e-6);
    EXPECT_EQ(t->recovery[i].toDouble(), 1 - t->Q("S05:Tphase.ndotcomps", i).toDouble() / in);
    EXPECT_EQ(t->purity[i].toDouble(), t->Q("S05:Tphase.x", i).toDouble());
  }
  // Most of the CO2 is kept from the stack (some 88 %); the cleaned gas is mostly N2.
  EXPECT_GT(t->recovery[0].toDouble(), 0.8);
  EXPECT_GT(t->purity[3].toDouble(), 0.95);
  EXPECT_EQ(t->power.toDouble(), t->Q("C1.We").toDouble() + t->Q("C2.We").toDouble() +
                                     t->Q("C3.We").toDouble() + t->Q("C4.We").toDouble());
  for (const char* unit : {"C1", "C2", "C3", "C4"})
    EXPECT_GT(t->Q(std::string(unit) + ".We").toDouble(), 0.0) << unit;
}
