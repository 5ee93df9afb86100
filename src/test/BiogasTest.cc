// The gas engine and the two biogas plants that burn biogas in it: registration at the end
// of the kernel's types, the engine's reaction and set-up, a worked example of its power,
// each plant's wiring and set-up in SI, their equations, reports and log lines, a
// restored plant, and both plants calculated.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "biogas/Benchmark.h"
#include "biogas/ICE.h"
#include "biogas/Upgrading.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/core/VertexBase.h"
#include "orvan/flowsheet/SequentialAssembly.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/units/Reaction.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/Error.h"
#include "startup/Kernel.h"

using Orvan::Persistency::Defaults;

namespace {

class Biogas : public testing::Test {
protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    initializeKernel();
    testing::internal::GetCapturedStdout();
    previous_ = std::filesystem::current_path();
    char pattern[] = "/tmp/orvan-biogas-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    verbosityGlobal = verbosity_;
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
    uninitializeKernel();
  }

  template <class T = FlowSheet>
  std::unique_ptr<T> create(const std::string& type, Defaults options = Defaults("CS", "plant")) {
    Node* node = NodeFactory().create(type, options, 0, nullptr, nullptr, nullptr);
    return std::unique_ptr<T>(dynamic_cast<T*>(node));
  }

  // A plant calculated from its set-up, the solver's lines swallowed.
  template <class T>
  std::unique_ptr<T> calculated(const std::string& type) {
    auto t = create<T>(type);
    testing::internal::CaptureStdout();
    t->setup();
    t->calculate(0);
    testing::internal::GetCapturedStdout();
    t->reportMessages();
    EXPECT_TRUE(t->errors.value.empty()) << t->errors.value.front();
    return t;
  }

  // The engine of a set-up Benchmark with its two feeds flashed: methane in biogas and
  // humid air with more oxygen than the methane needs.
  static ICE& fedEngine(Benchmark& b) {
    b.setup();
    for (const char* feed : {"BiogasClean", "AirToICE"}) dynamic_cast<Model&>(b.at(feed)).calculate(0);
    return dynamic_cast<ICE&>(b.at("ICE"));
  }

  std::filesystem::path previous_;
  std::filesystem::path dir_;
  int verbosity_ = verbosityGlobal;
};

double rel(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::size_t childCount(Node& node) {
  std::size_t n = 0;
  for ([[maybe_unused]] Node& child : node.children()) ++n;
  return n;
}

std::string edge(Node& sheet, const char* vertex, const std::string& port) {
  return dynamic_cast<VertexBase&>(*sheet.at(vertex)).edgeFromPort(port);
}

// The clean biogas of both plants, kmol/s, and the methane's lower heating value, J/kmol.
constexpr double biogas = 0.006482480957734203;
constexpr double lhv = 802310e3;

}  // namespace

// The kernel's types end with the engine and the two biogas plants, Upgrading last; the
// engine is published as a part of flowsheets only and refused as a case elsewhere.
TEST_F(Biogas, RegisteredLastTheEngineNotInstantiable) {
  const std::vector<std::string> kernel = {"Test",
                                           "Test<Membrane12Rtsc>",
                                           "Test<Membrane12Cstr>",
                                           "Test<MembraneMulti12<Membrane12Rtsc>>",
                                           "Test<MembraneMulti12<Membrane12Cstr>>",
                                           "Test2",
                                           "Test2<Membrane22Rtsc>",
                                           "Test2<Membrane22Linear>",
                                           "Test2<MembraneMulti22RtscCoflow>",
                                           "Test2<MembraneMulti22RtscCounterflow>",
                                           "Test2<MembraneMulti22LinearCoflow>",
                                           "Test2<MembraneMulti22LinearCounterflow>",
                                           "Tovrin2010Fig7a",
                                           "Tovrin2010Fig7aCounterflow",
                                           "Tovrin2010Fig7aLinearCounterflow",
                                           "Tovrin2010Fig7b",
                                           "Tovrin2010Fig7bLinearCounterflow",
                                           "Tovrin2010Fig11",
                                           "Pelgo2010Fig6b",
                                           "Yelmask2010Fig2",
                                           "Yelmask2010Fig2FreeFlowRtsc",
                                           "Yelmask2010Fig2FreeFlowCstr",
                                           "ICE",
                                           "Benchmark",
                                           "Upgrading"};
  ASSERT_EQ(kernel.size(), 25u);
  const auto& types = NodeFactory::types();
  std::size_t first = 0;
  while (first < types.size() && types[first].name != "Test") ++first;
  std::vector<std::string> tail;
  for (std::size_t i = first; i < types.size(); ++i) tail.push_back(types[i].name);
  // The kernel's names in their order; a plant whose model is not part of this build is
  // absent, never out of place.
  std::vector<std::string> expected;
  for (const std::string& name : kernel)
    if (NodeFactory::registered(name)) expected.push_back(name);
  EXPECT_EQ(tail, expected);
  ASSERT_FALSE(tail.empty());
  EXPECT_EQ(tail.back(), "Upgrading");
  EXPECT_EQ(tail[tail.size() - 3], "ICE");

  struct Row {
    const char* name;
    const char* description;
    bool instantiable;
    const char* icon;
  };
  const Row rows[] = {
      {"ICE", "Internal Combustion Engine", false, "ICE"},
      {"Benchmark", "Reference biogas plant with Internal Combustion Engine", true, "flowsheet"},
      {"Upgrading", "Biogas plant with two-step upgrading", true, "flowsheet"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto& d = NodeFactory().typeDescriptor(r.name);
    EXPECT_EQ(d.description, r.description);
    EXPECT_EQ(d.category, "flowsheet");
    EXPECT_EQ(d.instantiable, r.instantiable);
    EXPECT_EQ(d.icon, r.icon);
    EXPECT_EQ(NodeFactory().icon(r.name).width(), 100);
    EXPECT_EQ(NodeFactory().icon(r.name).height(), 100);
    EXPECT_TRUE(d.stringOptions.empty());
    EXPECT_TRUE(d.integerOptions.empty());
    EXPECT_TRUE(d.quantities.empty());
  }
}

// The engine's reaction: the methane combustion (the hydrocarbon combustion with x 1 and
// y 4) unless the creator names another or another count; the caller's options stay.
TEST_F(Biogas, TheEngineBurnsMethaneUnlessTheCreatorSaysOtherwise) {
  auto e = create<ICE>("ICE", Defaults("E", "engine"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type(), "ICE");
  EXPECT_EQ(dynamic_cast<Model&>(*e).type(), "ICE");
  EXPECT_EQ(e->nReactions.value, 1);
  ASSERT_EQ(e->reactions_.size(), 1u);
  Object& reaction = e->at("reactions", 0);
  EXPECT_EQ(reaction.type(), "ReactionOxidationHydrocarbon");
  EXPECT_EQ(reaction.I("x"), 1);
  EXPECT_EQ(reaction.I("y"), 4);
  EXPECT_FALSE(e->existsChild("reactions[1]"));

  // A second reaction named by the creator; the first is still the engine's own.
  auto two = create<ICE>("ICE", Defaults("E", "engine")("nReactions", 2)(
                                    "embeddedTypeReactions[1]", "ReactionOxidationEquilibriumCH4"));
  EXPECT_EQ(two->nReactions.value, 2);
  ASSERT_EQ(two->reactions_.size(), 2u);
  EXPECT_EQ(two->at("reactions", 0).type(), "ReactionOxidationHydrocarbon");
  EXPECT_EQ(two->at("reactions", 1).type(), "ReactionOxidationEquilibriumCH4");

  auto other = create<ICE>(
      "ICE", Defaults("E", "engine")("embeddedTypeReactions[0]", "ReactionOxidationEquilibriumCH4"));
  ASSERT_EQ(other->reactions_.size(), 1u);
  EXPECT_EQ(other->at("reactions", 0).type(), "ReactionOxidationEquilibriumCH4");

  // The own variables: the powers are results from the start, the yield nothing yet.
  EXPECT_EQ(e->eta.toDouble(), 0.35);
  EXPECT_FALSE(e->eta.input());
  EXPECT_FALSE(e->eta.output());
  for (const Quantity* q : {&e->We, &e->Wt}) {
    EXPECT_TRUE(q->output()) << q->tag();
    EXPECT_EQ(q->toDouble(), 0.0);
    EXPECT_EQ(q->toDouble("W"), 0.0);
  }
  EXPECT_EQ(e->eta.description(), "Electric yield");
  EXPECT_EQ(e->We.description(), "Net electric power generated");
  EXPECT_EQ(e->Wt.description(), "Actual thermal power input");
}

// setup() fixes the flash at 1 atm and 353.15 K and full conversion, as inputs, whatever
// they held, and leaves the yield alone; without a reaction it names the missing child.
TEST_F(Biogas, TheEngineSetUpFixesFlashAndConversionNotTheYield) {
  auto b = create<Benchmark>("Benchmark");
  ICE& e = dynamic_cast<ICE&>(b->at("ICE"));
  e.option = std::string("PH");
  e.P.set(3, "bar");
  e.T.set(500, "K");
  e.eta.set(0.4, "");
  e.setup();
  EXPECT_EQ(e.option.value, "PT");
  EXPECT_EQ(e.P.toDouble(), 101325.0);
  EXPECT_EQ(e.T.toDouble(), 353.15);
  const Value& z = e.at("reactions", 0).Q("z");
  EXPECT_EQ(z.toDouble(), 1.0);
  for (const Value* v : {&static_cast<const Value&>(e.P), &static_cast<const Value&>(e.T), &z})
    EXPECT_TRUE(v->input());
  EXPECT_EQ(e.eta.toDouble(), 0.4);

  auto none = create<ICE>("ICE", Defaults("E", "engine")("nReactions", 0));
  EXPECT_TRUE(none->reactions_.empty());
  try {
    none->setup();
    FAIL() << "set up without a reaction";
  } catch (Error& error) {
    EXPECT_NE(error.message().find("non-existant tag"), std::string::npos) << error.message();
  }
}

// Biogas (0.0035654 kmol/s of methane, 40 % CO2, 5 % water, 313.15 K) and 10000 kg/h of humid
// air at 293.15 K, burnt and cooled to 353.15 K: no methane is left, and the heat given off
// is the methane's lower heating value less the sensible heat of the flue gas from 298.15
// to 353.15 K, plus that of the feeds to 298.15 K. With mean heat capacities (kJ/(kmol K))
// N2 29.1, O2 29.4, CO2 37.5, H2O 33.6 over the flue's flows:
//   2.86053 MW - 3.125 kW/K x 55 K + 3.5 kW (biogas, +15 K) - 14.2 kW (air, -5 K)
//   = 2.678 MW, within 0.5 % (the heat capacities are rounded).
// The electric power is the yield times it, 0.35 and then 0.4.
TEST_F(Biogas, TheEngineBurnsAllTheMethaneAndYieldsPower) {
  auto b = create<Benchmark>("Benchmark");
  ICE& e = fedEngine(*b);
  e.go(Calculatable::sequential, 0);
  ASSERT_TRUE(e.errors.value.empty()) << e.errors.value.front();
  EXPECT_EQ(b->Q("FlueGas:Tphase.ndotcomps", "CH4").toDouble(), 0.0);
  const double methane = 0.55 * biogas;
  EXPECT_LT(rel(b->Q("FlueGas:Tphase.ndotcomps", "CO2").toDouble(),
                0.4 * biogas + methane + b->Q("AirToICE:Tphase.ndotcomps", "CO2").toDouble()),
            1e-9);
  EXPECT_LT(rel(b->Q("FlueGas:Tphase.ndotcomps", "O2").toDouble(),
                b->Q("AirToICE:Tphase.ndotcomps", "O2").toDouble() - 2 * methane),
            1e-9);
  EXPECT_EQ(b->Q("FlueGas.T").toDouble(), 353.15);
  EXPECT_EQ(b->Q("FlueGas.P").toDouble(), 101325.0);

  EXPECT_EQ(e.Wt.toDouble(), e.duty.toDouble());
  EXPECT_GT(e.Wt.toDouble(), 0.0);
  EXPECT_LT(rel(e.Wt.toDouble(), 2.678e6), 5e-3);
  EXPECT_LT(e.Wt.toDouble(), methane * lhv);
  EXPECT_EQ(e.We.toDouble(), 0.35 * e.Wt.toDouble());
  EXPECT_FALSE(e.isPristine());

  e.eta.set(0.4, "");
  e.go(Calculatable::sequential, 0);
  EXPECT_LT(rel(e.We.toDouble(), 0.4 * e.Wt.toDouble()), 1e-15);

  // Without material the drum keeps its duty, and the powers follow it.
  b->Q("BiogasClean:Tphase.ndot").set(0, "kmol/s");
  b->Q("AirToICE:Tphase.mdot").set(0, "kg/s");
  for (const char* feed : {"BiogasClean", "AirToICE"}) dynamic_cast<Model&>(b->at(feed)).calculate(0);
  e.duty = Value(1234.0, "W");
  e.go(Calculatable::sequential, 0);
  EXPECT_EQ(e.Wt.toDouble(), 1234.0);
  EXPECT_LT(rel(e.We.toDouble(), 0.4 * 1234.0), 1e-15);
}

// The engine's lines: none at a verbosity sum of 2, "Entered for" from 3, "Done" from 4.
TEST_F(Biogas, TheEngineLogsAtThreeAndFour) {
  auto b = create<Benchmark>("Benchmark");
  ICE& e = fedEngine(*b);
  const int levels[] = {2, 3, 4};
  for (int level : levels) {
    SCOPED_TRACE(level);
    verbosityGlobal = level;
    testing::internal::CaptureStdout();
    e.go(Calculatable::sequential, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    verbosityGlobal = verbosity_;
    EXPECT_EQ(count(out, "ICE::go *** Entered for CS:ICE\n"), level >= 3 ? 1u : 0u) << out;
    EXPECT_EQ(count(out, "ICE::go **** Done\n"), level >= 4 ? 1u : 0u) << out;
  }
}

// Both plants' units by type and streams by the ports they take: the order of creation
// decides which inlet a plain "in" takes.
TEST_F(Biogas, PlantsAreWiredAsTheirTablesSay) {
  struct Port {
    const char* vertex;
    const char* port;
    const char* edge;
  };
  struct Plant {
    const char* type;
    std::vector<std::pair<const char*, const char*>> units;
    std::vector<Port> ports;
    std::size_t streams;
  };
  const Plant rows[] = {
      {"Benchmark",
       {{"ICE", "ICE"}},
       {{"source", "out1", "BiogasClean"},
        {"source", "out2", "AirToICE"},
        {"ICE", "in1", "BiogasClean"},
        {"ICE", "in2", "AirToICE"},
        {"ICE", "out1", "FlueGas"},
        {"sink", "in1", "FlueGas"}},
       3},
      {"Upgrading",
       {{"TEE", "Divider"},
        {"GMA", "MembraneMulti12"},
        {"GMB", "MembraneMulti12"},
        {"COMPR", "MultiCompressorIntercooled2"},
        {"MIX", "Mixer"},
        {"ICE", "ICE"}},
       {{"source", "out1", "BiogasClean"},
        {"source", "out2", "AirToICE"},
        {"TEE", "in1", "BiogasClean"},
        {"TEE", "out1", "BiogasCleanICE"},
        {"TEE", "out2", "BiogasCleanGM"},
        {"MIX", "in1", "BiogasCleanGM"},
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
        {"ICE", "in1", "BiogasCleanICE"},
        {"ICE", "in2", "PERMA"},
        {"ICE", "in3", "AirToICE"},
        {"ICE", "out1", "FlueGas"},
        {"sink", "in1", "HIGHPLIQ"},
        {"sink", "in2", "RETEB"},
        {"sink", "in3", "FlueGas"}},
       12},
  };
  for (const Plant& p : rows) {
    SCOPED_TRACE(p.type);
    auto t = create(p.type);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type(), p.type);
    EXPECT_EQ(dynamic_cast<Model&>(*t).type(), p.type);
    for (const auto& [tag, type] : p.units) EXPECT_EQ(t->at(tag).type(), type) << tag;
    for (const Port& r : p.ports) EXPECT_EQ(edge(*t, r.vertex, r.port), r.edge) << r.vertex << " " << r.port;
    EXPECT_EQ(childCount(*t), p.units.size() + p.streams + 2);  // and the two terminators
    EXPECT_EQ(t->at("ICE").description(), "Internal combustion Engine");
    EXPECT_EQ(t->at("FlueGas").type(), "StreamVlT");  // as the preset builds it
  }
  auto u = create("Upgrading");
  EXPECT_EQ(u->S("GMA.typeV"), "Membrane12Cstr");
  EXPECT_EQ(u->at("BiogasCleanICE").description(), "Clean biogas a ICE");
  EXPECT_EQ(u->at("BiogasCleanGM").description(), "Clean biogas a separazione");
  EXPECT_EQ(u->at("HIGHPLIQ").type(), "StreamOne");
}

// Benchmark after set-up: the table's values in SI as inputs (also over a user's value),
// the air's fractions stored as published although they miss 1 by 7e-16, and the engine's
// own flash from its set-up, which runs last.
TEST_F(Biogas, BenchmarkSetUpGivesTheInputsInSi) {
  auto b = create<Benchmark>("Benchmark");
  b->Q("BiogasClean.T").set(250, "K");
  b->Q("ICE.eta").set(0.5, "");
  b->setup();
  struct Input {
    const char* path;
    const char* component;
    double si;
  };
  const Input inputs[] = {{"BiogasClean.P", nullptr, 101325},
                          {"BiogasClean.T", nullptr, 313.15},
                          {"BiogasClean:Tphase.ndot", nullptr, biogas},
                          {"BiogasClean:Tphase.x", "CH4", 0.55},
                          {"BiogasClean:Tphase.x", "CO2", 0.4},
                          {"BiogasClean:Tphase.x", "H2O", 0.05},
                          {"AirToICE.P", nullptr, 101325},
                          {"AirToICE.T", nullptr, 293.15},
                          {"AirToICE:Tphase.mdot", nullptr, 2.7777777777777777},
                          {"AirToICE:Tphase.x", "O2", 0.203680243016427},
                          {"AirToICE:Tphase.x", "N2", 0.766031694925592},
                          {"AirToICE:Tphase.x", "H2O", 0.0299970902822426},
                          {"AirToICE:Tphase.x", "CO2", 0.000290971775737753},
                          {"ICE.eta", nullptr, 0.35},
                          {"ICE.P", nullptr, 101325},
                          {"ICE.T", nullptr, 353.15}};
  for (const Input& in : inputs) {
    SCOPED_TRACE(std::string(in.path) + " " + (in.component ? in.component : ""));
    const Value& q = in.component ? b->Q(in.path, in.component) : b->Q(in.path);
    EXPECT_EQ(q.toDouble(), in.si);
    EXPECT_TRUE(q.input());
  }
  EXPECT_EQ(b->S("BiogasClean.flowoption"), "Nx");
  EXPECT_EQ(b->S("AirToICE.flowoption"), "Mx");
  EXPECT_EQ(b->S("ICE.option"), "PT");
  for (const char* absent : {"N2", "O2"}) EXPECT_EQ(b->Q("BiogasClean:Tphase.x", absent).toDouble(), 0.0);
  EXPECT_EQ(b->Q("AirToICE:Tphase.x", "CH4").toDouble(), 0.0);
  double sum = 0;
  for (const char* c : {"O2", "N2", "H2O", "CO2"}) sum += b->Q("AirToICE:Tphase.x", c).toDouble();
  EXPECT_EQ(sum, 0.9999999999999993);
}

// The report: LHVin the methane's flow times its heating value, etaLhv 0.35 until the first
// post and then ICE.We over LHVin, unguarded against a biogas without methane.
TEST_F(Biogas, BenchmarkReportsThePowerOnTheHeatingValue) {
  auto b = create<Benchmark>("Benchmark");
  EXPECT_EQ(b->etaLhv.toDouble(), 0.35);
  EXPECT_EQ(b->LHVin.toDouble(), 0.0);
  for (const Quantity* q : {&b->LHVin, &b->etaLhv}) EXPECT_TRUE(q->output()) << q->tag();
  EXPECT_EQ(b->LHVin.description(), "LHV-based thermal power input");
  EXPECT_EQ(b->etaLhv.description(), "Electric yield on LHV basis");
  b->setup();
  dynamic_cast<Model&>(b->at("BiogasClean")).calculate(0);
  b->Q("ICE.We").set(1e6, "W");
  b->post(Calculatable::sequential, 0);
  EXPECT_LT(rel(b->LHVin.toDouble(), 2860527.613459851), 1e-12);
  EXPECT_LT(rel(b->LHVin.toDouble(), 0.55 * biogas * lhv), 1e-12);
  EXPECT_EQ(b->lhvPower("BiogasClean").toDouble(), b->LHVin.toDouble());
  EXPECT_EQ(b->etaLhv.toDouble(), 1e6 / b->LHVin.toDouble());
  EXPECT_TRUE(b->LHVin.output());

  // Only methane counts; without it the yield is the quotient by zero.
  for (int i = 0; i < 5; ++i) b->Q("BiogasClean:Tphase.ndotcomps", i).set(i == 1 ? 0 : 1, "kmol/s");
  b->post(Calculatable::sequential, 0);
  EXPECT_EQ(b->LHVin.toDouble(), 0.0);
  EXPECT_TRUE(std::isinf(b->etaLhv.toDouble()));
  EXPECT_TRUE(b->errors.value.empty());
  EXPECT_THROW(b->lhvPower("Nothing"), Error);
}

// The one equation: the air's mass flow, lowered by the flue gas's oxygen beyond 1 % by
// mass over the air's oxygen mass fraction; it becomes a result.
TEST_F(Biogas, BenchmarkSetsTheAirForOnePercentOxygen) {
  auto b = create<Benchmark>("Benchmark");
  b->setup();
  b->Q("AirToICE:Tphase.w", "O2").set(0.25, "");
  b->Q("FlueGas:Tphase.mdot").set(3, "kg/s");
  b->Q("FlueGas:Tphase.mdotcomps", "O2").set(0.2, "kg/s");
  auto it = b->createAt();
  b->makeUserEquations(it);
  ASSERT_EQ(b->assignments().size(), 1u);
  const Assignment& a = *b->assignments().front();
  EXPECT_EQ(a.tag, "Set AirToICE flow so that residual oxygen mass fraction in FlueGas is 0.01");
  const std::string formula =
      "Q(\"AirToICE:Tphase.mdot\") - (Q(\"FlueGas:Tphase.mdotcomps\", \"O2\") - "
      "Q(\"FlueGas:Tphase.mdot\") * 0.01) / Q(\"AirToICE:Tphase.w\", \"O2\")";
  EXPECT_EQ(a.description, formula);
  EXPECT_EQ(a.description.size(), 130u);
  EXPECT_EQ(a.LHSP, &b->Q("AirToICE:Tphase.mdot"));
  EXPECT_LT(rel(a.rhs(), 10000.0 / 3600 - (0.2 - 0.03) / 0.25), 1e-14);
  EXPECT_FALSE(b->Q("AirToICE:Tphase.mdot").input());
  EXPECT_TRUE(b->Q("AirToICE:Tphase.mdot").output());
}

// Calculated: the flue gas keeps 1 % oxygen by mass, the air is no longer its starting
// 10000 kg/h, and the report is its formulas over the engine.
TEST_F(Biogas, BenchmarkCalculates) {
  auto b = calculated<Benchmark>("Benchmark");
  EXPECT_LT(rel(b->Q("FlueGas:Tphase.mdotcomps", "O2").toDouble(),
                0.01 * b->Q("FlueGas:Tphase.mdot").toDouble()),
            1e-9);
  EXPECT_GT(std::fabs(b->Q("AirToICE:Tphase.mdot").toDouble() - 10000.0 / 3600), 0.1);
  EXPECT_EQ(b->Q("FlueGas:Tphase.ndotcomps", "CH4").toDouble(), 0.0);
  EXPECT_LT(rel(b->LHVin.toDouble(), 2860527.613459851), 1e-12);
  EXPECT_EQ(b->etaLhv.toDouble(), b->Q("ICE.We").toDouble() / b->LHVin.toDouble());
  EXPECT_LT(rel(b->Q("ICE.We").toDouble(), 0.35 * b->Q("ICE.Wt").toDouble()), 1e-15);
  // Less air to heat: a little more than the 2.678 MW of the engine's 10000 kg/h.
  EXPECT_GT(b->Q("ICE.Wt").toDouble(), 2.678e6);
  EXPECT_LT(b->etaLhv.toDouble(), 0.35);
  EXPECT_GT(b->etaLhv.toDouble(), 0.33);
}

// Benchmark's lines: at 3 the constructor's three and post's "Entered for", not
// makeUserEquations'; at 4 set-up's five in order, post's "Done" and makeUserEquations'
// line with three asterisks and the plant's own tag.
TEST_F(Biogas, BenchmarkLogsAtThreeAndFour) {
  verbosityGlobal = 3;
  testing::internal::CaptureStdout();
  auto b = create<Benchmark>("Benchmark");
  b->setup();
  b->post(Calculatable::sequential, 0);
  auto it = b->createAt();
  b->makeUserEquations(it);
  std::string out = testing::internal::GetCapturedStdout();
  for (const char* line : {"Benchmark::Benchmark *** Entered\n",
                           "Benchmark::Benchmark *** Define unit operations\n",
                           "Benchmark::Benchmark *** Define stream objects and connect\n",
                           "Benchmark::post *** Entered for CS\n"})
    EXPECT_EQ(count(out, line), 1u) << line;
  EXPECT_EQ(out.find("Benchmark::setup"), std::string::npos);
  EXPECT_EQ(out.find("Benchmark::makeUserEquations"), std::string::npos);
  EXPECT_EQ(out.find("Benchmark::post **** Done"), std::string::npos);

  verbosityGlobal = 4;
  testing::internal::CaptureStdout();
  auto c = create<Benchmark>("Benchmark");
  c->setup();
  c->post(Calculatable::sequential, 0);
  it = c->createAt();
  c->makeUserEquations(it);
  out = testing::internal::GetCapturedStdout();
  verbosityGlobal = verbosity_;
  std::size_t at = 0;
  for (const char* line :
       {"Benchmark::setup **** Setting input variables\n",
        "Benchmark::setup **** Setting output variables\n",
        "Benchmark::setup **** Initializing cut streams\n",
        "Benchmark::setup **** Defining cut streams\n",
        "Benchmark::setup **** Calling FlowSheet::setup to initialize any embedded FlowSheet\n",
        "Benchmark::post *** Entered for CS\n", "Benchmark::post **** Done\n",
        "Benchmark::makeUserEquations *** Entered for CS\n"}) {
    const std::size_t found = out.find(line, at);
    EXPECT_NE(found, std::string::npos) << line;
    if (found != std::string::npos) at = found;
  }
}
