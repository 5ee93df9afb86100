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

#include "PlantTesting.h"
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

class Biogas : public testplant::PlantTest {
protected:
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
    for (const char* feed : {"BiogasClean", "AirToICE"})
      dynamic_cast<Model&>(b.at(feed)).calculate(0);
    return dynamic_cast<ICE&>(b.at("ICE"));
  }
};

using testplant::rel;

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
  EXPECT_EQ(tail, kernel);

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

  auto other = create<ICE>("ICE", Defaults("E", "engine")("embeddedTypeReactions[0]",
                                                          "ReactionOxidationEquilibriumCH4"));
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

  // Without material nothing burns: whatever duty the last calculation left, the drum moves
  // no heat and the engine yields no power.
  b->Q("BiogasClean:Tphase.ndot").set(0, "kmol/s");
  b->Q("AirToICE:Tphase.mdot").set(0, "kg/s");
  for (const char* feed : {"BiogasClean", "AirToICE"})
    dynamic_cast<Model&>(b->at(feed)).calculate(0);
  e.duty = Value(1234.0, "W");
  e.go(Calculatable::sequential, 0);
  EXPECT_EQ(e.Wt.toDouble(), 0.0);
  EXPECT_EQ(e.We.toDouble(), 0.0);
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
       {{"source", "out1", "BiogasClean"}, {"source", "out2", "AirToICE"},
        {"TEE", "in1", "BiogasClean"},     {"TEE", "out1", "BiogasCleanICE"},
        {"TEE", "out2", "BiogasCleanGM"},  {"MIX", "in1", "BiogasCleanGM"},
        {"MIX", "in2", "PERMB"},           {"MIX", "out1", "LOWP"},
        {"COMPR", "in1", "LOWP"},          {"COMPR", "out1", "HIGHP"},
        {"COMPR", "out2", "HIGHPLIQ"},     {"GMA", "in1", "HIGHP"},
        {"GMA", "out1", "PERMA"},          {"GMA", "out2", "RETEA"},
        {"GMB", "in1", "RETEA"},           {"GMB", "out1", "PERMB"},
        {"GMB", "out2", "RETEB"},          {"ICE", "in1", "BiogasCleanICE"},
        {"ICE", "in2", "PERMA"},           {"ICE", "in3", "AirToICE"},
        {"ICE", "out1", "FlueGas"},        {"sink", "in1", "HIGHPLIQ"},
        {"sink", "in2", "RETEB"},          {"sink", "in3", "FlueGas"}},
       12},
  };
  for (const Plant& p : rows) {
    SCOPED_TRACE(p.type);
    auto t = create(p.type);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type(), p.type);
    EXPECT_EQ(dynamic_cast<Model&>(*t).type(), p.type);
    for (const auto& [tag, type] : p.units) EXPECT_EQ(t->at(tag).type(), type) << tag;
    for (const Port& r : p.ports)
      EXPECT_EQ(edge(*t, r.vertex, r.port), r.edge) << r.vertex << " " << r.port;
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
  for (const char* absent : {"N2", "O2"})
    EXPECT_EQ(b->Q("BiogasClean:Tphase.x", absent).toDouble(), 0.0);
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

// Calculated: the flue gas keeps 1 % oxygen by mass, the air differs from its starting
// 10000 kg/h, and the report is its formulas over the engine.
TEST_F(Biogas, BenchmarkCalculates) {
  auto b = calculated<Benchmark>("Benchmark");
  EXPECT_LT(rel(b->Q("FlueGas:Tphase.mdotcomps", "O2").toDouble(),
                0.01 * b->Q("FlueGas:Tphase.mdot").toDouble()),
            1e-9);
  EXPECT_GT(std::fabs(b->Q("AirToICE:Tphase.mdot").toDouble() - 10000.0 / 3600), 0.1);
  EXPECT_EQ(b->Q("FlueGas:Tphase.ndotcomps", "CH4").toDouble(), 0.0);
  EXPECT_LT(rel(b->LHVin.toDouble(), 0.55 * biogas * lhv), 1e-12);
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
  for (const char* line :
       {"Benchmark::Benchmark *** Entered\n", "Benchmark::Benchmark *** Define unit operations\n",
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

// Upgrading after set-up: the own inputs over a user's values, the modules' permeances
// (N2 and O2 as the module has them), the clean biogas without N2 and O2, and the recycle
// torn at PERMB: its copy PERMBbis comes from the source into MIX with the estimate.
TEST_F(Biogas, UpgradingSetUpGivesTheInputsAndTearsTheRecycle) {
  auto u = create<Upgrading>("Upgrading");
  const double o2 = u->Q("GMA.permeance", 4).toDouble();
  u->A.set(999, "m2");
  u->splitToIce.set(0.9, "");
  u->setup();
  struct Input {
    const char* path;
    int index;
    double value;
    const char* unit;
    bool flagged = true;  // the torn stream's flags are cleared by the cut
  };
  const Input inputs[] = {{"A", -1, 250, "m2"},
                          {"areaRatio", -1, 1, ""},
                          {"alfa", -1, 35, ""},
                          {"Pin", -1, 1.2, "bar"},
                          {"Pout", -1, 25, "bar"},
                          {"splitToIce", -1, 0.2, ""},
                          {"GMA.permeance", 0, 100, "GPU"},
                          {"GMA.permeance", 1, 2.857142857142857, "GPU"},
                          {"GMA.permeance", 2, 150, "GPU"},
                          {"GMB.permeance", 0, 100, "GPU"},
                          {"GMB.permeance", 1, 2.857142857142857, "GPU"},
                          {"GMB.permeance", 2, 150, "GPU"},
                          {"GMA.A", -1, 280, "m2"},
                          {"GMB.A", -1, 1120, "m2"},
                          {"GMA.Ppermeate", -1, 1.2, "bar"},
                          {"GMB.Ppermeate", -1, 1.2, "bar"},
                          {"GMA.deltaPretentate", -1, 0.5, "bar"},
                          {"GMB.deltaPretentate", -1, 0.5, "bar"},
                          {"COMPR.P", -1, 6, "bar"},
                          {"COMPR.T", -1, 313.15, "K"},
                          {"COMPR.theta", -1, 0.8, ""},
                          {"COMPR.etaM", -1, 0.9, ""},
                          {"COMPR.etaE", -1, 1, ""},
                          {"TEE.outSplit", 0, 0.5, ""},
                          {"BiogasClean.P", -1, 1.2, "bar"},
                          {"BiogasClean.T", -1, 313.15, "K"},
                          {"BiogasClean:Tphase.ndot", -1, biogas, "kmol/s"},
                          {"AirToICE.P", -1, 1, "atm"},
                          {"AirToICE:Tphase.mdot", -1, 10000, "kg/h"},
                          {"ICE.eta", -1, 0.35, ""},
                          {"PERMB.P", -1, 1, "bar", false},
                          {"PERMB.T", -1, 298.15, "K", false},
                          {"PERMB:Tphase.ndot", -1, 2.5, "kmol/h", false}};
  for (const Input& in : inputs) {
    SCOPED_TRACE(std::string(in.path) + " " + std::to_string(in.index));
    const Value& q = in.index < 0 ? u->Q(in.path) : u->Q(in.path, in.index);
    EXPECT_LT(rel(q.toDouble(in.unit), in.value), 1e-14);
    EXPECT_EQ(q.input(), in.flagged);
  }
  EXPECT_EQ(u->Q("GMA.permeance", 4).toDouble(), o2);
  EXPECT_FALSE(u->Q("GMA.permeance", 3).input());
  const double clean[] = {0.4, 0.55, 0.05, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(u->Q("BiogasClean:Tphase.x", i).toDouble(), clean[i]) << i;
  EXPECT_EQ(u->S("BiogasClean.flowoption"), "Nx");
  EXPECT_EQ(u->S("AirToICE.flowoption"), "Mx");
  EXPECT_EQ(u->S("ICE.option"), "PT");

  // The cut: thirteen streams, PERMB to the sink, its copy in its place at MIX.
  std::size_t streams = 0;
  for (Node& child : u->children())
    if (dynamic_cast<EdgeBase*>(&child)) ++streams;
  EXPECT_EQ(streams, 13u);
  EXPECT_EQ(edge(*u, "MIX", "in2"), "PERMBbis");
  EXPECT_EQ(edge(*u, "source", "out3"), "PERMBbis");
  EXPECT_TRUE(dynamic_cast<VertexBase&>(u->at("sink")).isAttached("PERMB"));
  EXPECT_EQ(u->at("PERMBbis").description(), "Permeate from GMB cut");
  EXPECT_LT(rel(u->Q("PERMBbis:Tphase.ndot").toDouble("kmol/h"), 2.5), 1e-14);
  EXPECT_LT(rel(u->Q("PERMBbis:Tphase.ndotcomps", 0).toDouble("kmol/h"), 2.25), 1e-12);
  EXPECT_LT(rel(u->Q("PERMBbis:Tphase.ndotcomps", 1).toDouble("kmol/h"), 0.25), 1e-12);
  EXPECT_EQ(u->Q("PERMBbis.P").toDouble(), 1e5);
  EXPECT_EQ(u->Q("PERMBbis.T").toDouble(), 298.15);
}

// The own variables: initial values, descriptions, the report flagged as output and the
// design inputs left free.
TEST_F(Biogas, UpgradingVariables) {
  auto u = create<Upgrading>("Upgrading");
  struct Row {
    const Quantity* q;
    const char* description;
    double si;
    bool output;
  };
  const Row rows[] = {{&u->A, "Total area", 1500, false},
                      {&u->areaRatio, "Ratio of A2 by A1", 4, false},
                      {&u->alfa, "Selectivity", 35, false},
                      {&u->Pin, "Raw biogas pressure", 1.2e5, false},
                      {&u->Pout, "Upgraded biogas pressure", 5e5, false},
                      {&u->splitToIce, "Fraction of raw biogas to ICE", 0.4, false},
                      {&u->LHVin, "LHV-based thermal power input", 0, true},
                      {&u->powerConsumption, "Energy consumption", 0, true},
                      {&u->powerProduced, "Energy production", 0, true},
                      {&u->power, "Net energy production", 0, true},
                      {&u->specificPower, "Specific compressor power", 0, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.q->tag());
    EXPECT_EQ(r.q->description(), r.description);
    EXPECT_EQ(r.q->toDouble(), r.si);
    EXPECT_EQ(r.q->output(), r.output);
    EXPECT_FALSE(r.q->input());
    EXPECT_EQ(&u->Q(r.q->tag()), static_cast<const Value*>(r.q));
  }
  for (auto* v : {&u->recoveryMembrane, &u->recoveryTotal, &u->purity}) {
    ASSERT_EQ(v->size(), 5u);
    for (const Quantity& q : *v) EXPECT_TRUE(q.output()) << q.tag();
  }
  EXPECT_EQ(u->recoveryMembrane[1].tag(), "recoveryMembrane[1]");
  EXPECT_EQ(u->recoveryMembrane[1].description(), "membrane recovery of CH4");
  EXPECT_EQ(u->recoveryTotal[4].description(), "overall recovery of O2");
  EXPECT_EQ(u->purity[0].description(), "purity of CO2");
  EXPECT_EQ(u->specificPower.toDouble("J/kmol"), 0.0);
}

// The nine equations: their right sides from the set-up's inputs, their left sides made
// results; the area split of the constructor's 1500 m2 in the ratio 4; and the train's
// pressure moved by what RETEB misses Pout by.
TEST_F(Biogas, UpgradingEquations) {
  auto u = create<Upgrading>("Upgrading");
  u->setup();
  const std::size_t cut = u->assignments().size();
  auto it = u->createAt();
  u->makeUserEquations(it);
  ASSERT_EQ(u->assignments().size(), cut + 9);
  std::vector<const Assignment*> eq(std::next(u->assignments().begin(), cut),
                                    u->assignments().end());
  struct Row {
    const char* path;
    int index;
    const char* tag;
    const char* description;
    double value;
    const char* unit;
  };
  const Row rows[] = {
      {"GMA.A", -1, "Area of module A", "A / (One + areaRatio)", 125, "m2"},
      {"GMB.A", -1, "Area of module B", "areaRatio * A / (One + areaRatio)", 125, "m2"},
      {"GMA.permeance", 1, "Methane selectivity for module A", "Q(\"GMA.permeance\", 0) / alfa",
       100.0 / 35, "GPU"},
      {"GMB.permeance", 1, "Methane selectivity for module B", "Q(\"GMB.permeance\", 0) / alfa",
       100.0 / 35, "GPU"},
      {"TEE.outSplit", 0, "Split to ICE", "splitToIce", 0.2, ""},
      {"COMPR.P", -1, "Compressor pressure", "Q(\"COMPR.P\") + Pout - Q(\"RETEB.P\")", 0, ""},
      {"GMA.Ppermeate", -1, "Module A permeate pressure", "Pin", 1.2, "bar"},
      {"GMB.Ppermeate", -1, "Module B permeate pressure", "Pin", 1.2, "bar"},
      {"BiogasClean.P", -1, "Raw biogas pressure", "Pin", 1.2, "bar"}};
  u->directstep();
  for (std::size_t i = 0; i < 9; ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.tag);
    Value& lhs = r.index < 0 ? u->Q(r.path) : u->Q(r.path, r.index);
    EXPECT_EQ(eq[i]->tag, r.tag);
    EXPECT_EQ(eq[i]->description, r.description);
    EXPECT_EQ(eq[i]->LHSP, &lhs);
    if (i != 5) {  // the train's pressure depends on RETEB's, checked below
      EXPECT_LT(rel(lhs.toDouble(r.unit), r.value), 1e-14);
    }
    EXPECT_FALSE(lhs.input());
    EXPECT_TRUE(lhs.output());
  }
  // The own inputs stay inputs.
  for (const Quantity* q : {&u->A, &u->areaRatio, &u->alfa, &u->Pin, &u->Pout, &u->splitToIce})
    EXPECT_TRUE(q->input()) << q->tag();

  // Other inputs, in a plant of their own each: the right sides at their first making.
  struct Case {
    double A, ratio, compressor, retentate;  // m2, -, bar, bar
    double gma, gmb, pressure;               // m2, m2, bar
  };
  for (const Case& c :
       {Case{1500, 4, 26, 24, 300, 1200, 27}, Case{1500, 4, 26, 25, 300, 1200, 26}}) {
    SCOPED_TRACE(c.retentate);
    auto v = create<Upgrading>("Upgrading");
    v->setup();
    v->A.set(c.A, "m2");
    v->areaRatio.set(c.ratio, "");
    v->Q("COMPR.P").set(c.compressor, "bar");
    v->Q("RETEB.P").set(c.retentate, "bar");
    auto at = v->createAt();
    v->makeUserEquations(at);
    std::vector<const Assignment*> w(v->assignments().begin(), v->assignments().end());
    ASSERT_EQ(w.size(), 9u);
    EXPECT_LT(rel(w[0]->rhs(), c.gma), 1e-14);
    EXPECT_LT(rel(w[1]->rhs(), c.gmb), 1e-14);
    EXPECT_LT(rel(w[5]->rhs(), c.pressure * 1e5), 1e-14);
  }
}

// post over stream values set by hand: the two recoveries against their feeds (0/0 not a
// number, nothing recorded), the product's fractions unchecked, the powers.
TEST_F(Biogas, UpgradingReportFollowsTheStreams) {
  auto u = create<Upgrading>("Upgrading");
  u->setup();
  const double clean[] = {4, 5, 1, 0, 0};
  const double fresh[] = {2, 4, 0.5, 0, 1};
  const double product[] = {0.5, 3, 0, 0, 0.25};
  const double x[] = {0.1, 0.9, -1e-9, 0, 1.5};
  for (int i = 0; i < 5; ++i) {
    u->Q("BiogasClean:Tphase.ndotcomps", i).set(clean[i], "kmol/s");
    u->Q("BiogasCleanGM:Tphase.ndotcomps", i).set(fresh[i], "kmol/s");
    u->Q("RETEB:Tphase.ndotcomps", i).set(product[i], "kmol/s");
    u->Q("RETEB:Tphase.x", i).set(x[i], "");
  }
  u->Q("RETEB:Tphase.ndot").set(2, "kmol/s");
  u->Q("COMPR.We").set(50, "kW");
  u->Q("ICE.We").set(0.2, "MW");
  u->resetErrors();
  u->post(Calculatable::sequential, 0);
  EXPECT_TRUE(u->errors.value.empty());
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const double m = u->recoveryMembrane[i].toDouble(), t = u->recoveryTotal[i].toDouble();
    if (fresh[i] == 0)
      EXPECT_TRUE(std::isnan(m));
    else
      EXPECT_EQ(m, product[i] / fresh[i]);
    if (clean[i] == 0)
      EXPECT_FALSE(std::isfinite(t));
    else
      EXPECT_EQ(t, product[i] / clean[i]);
    EXPECT_EQ(u->purity[i].toDouble(), x[i]);
  }
  EXPECT_EQ(u->powerConsumption.toDouble(), 5e4);
  EXPECT_EQ(u->powerProduced.toDouble(), 2e5);
  EXPECT_EQ(u->power.toDouble(), 1.5e5);
  EXPECT_EQ(u->specificPower.toDouble(), 2.5e4);
  EXPECT_EQ(u->specificPower.toDouble("J/kmol"), 2.5e4);
  EXPECT_EQ(u->LHVin.toDouble(), 5 * lhv);
  EXPECT_EQ(u->lhvPower("RETEB").toDouble(), 3 * lhv);
  EXPECT_TRUE(u->power.output());
}

// sequential(): 5, the larger of 5 and the children's (the train asks 3, writing its line).
TEST_F(Biogas, UpgradingAsksForFivePasses) {
  auto u = create<Upgrading>("Upgrading");
  testing::internal::CaptureStdout();
  EXPECT_EQ(u->sequential(), 5);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "MultiStageOneTwo::sequential = 3\n");
}

// Calculated: RETEB at Pout, the split and areas as the equations say, the total recovery
// the membranes' one scaled by what the engine does not take, and the powers.
TEST_F(Biogas, UpgradingCalculates) {
  auto u = calculated<Upgrading>("Upgrading");
  EXPECT_LT(rel(u->Q("RETEB.P").toDouble(), 25e5), 1e-6);
  EXPECT_LT(rel(u->Q("TEE.outSplit", 0).toDouble(), 0.2), 1e-9);
  EXPECT_LT(rel(u->Q("GMA.A").toDouble() + u->Q("GMB.A").toDouble(), 250), 1e-9);
  EXPECT_LT(rel(u->Q("BiogasCleanICE:Tphase.ndot").toDouble(), 0.2 * biogas), 1e-9);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(rel(u->recoveryTotal[i].toDouble(), 0.8 * u->recoveryMembrane[i].toDouble()), 1e-9);
    EXPECT_EQ(u->purity[i].toDouble(), u->Q("RETEB:Tphase.x", i).toDouble());
    EXPECT_LT(rel(u->Q("PERMBbis:Tphase.ndotcomps", i).toDouble(),
                  u->Q("PERMB:Tphase.ndotcomps", i).toDouble()),
              1e-6);
  }
  for (int i : {3, 4}) {
    EXPECT_TRUE(std::isnan(u->recoveryMembrane[i].toDouble())) << i;
    EXPECT_TRUE(std::isnan(u->recoveryTotal[i].toDouble())) << i;
    EXPECT_EQ(u->purity[i].toDouble(), 0.0) << i;
  }
  EXPECT_TRUE(u->errors.value.empty());
  // Upgraded: most of the methane kept, little CO2.
  EXPECT_GT(u->purity[1].toDouble(), 0.95);
  EXPECT_GT(u->recoveryMembrane[1].toDouble(), 0.9);
  EXPECT_EQ(u->power.toDouble(), u->Q("ICE.We").toDouble() - u->Q("COMPR.We").toDouble());
  EXPECT_EQ(u->specificPower.toDouble(),
            u->Q("COMPR.We").toDouble() / u->Q("RETEB:Tphase.ndot").toDouble());
  EXPECT_GT(u->powerConsumption.toDouble(), 0.0);
  EXPECT_GT(u->powerProduced.toDouble(), 0.0);
  // The clean biogas's methane, 55 % of its flow, at its heating value.
  EXPECT_LT(rel(u->LHVin.toDouble(), 0.55 * biogas * lhv), 1e-12);
}

// A restored plant builds nothing in its constructor, keeps the cut and its stored inputs,
// and writes only "Entered".
TEST_F(Biogas, UpgradingRestoredWithoutDefiningAnything) {
  MemoryPersistency store;
  auto u = create<Upgrading>("Upgrading");
  u->setup();
  const uint32_t id = u->insert(&store);
  verbosityGlobal = 3;
  testing::internal::CaptureStdout();
  std::unique_ptr<Node> node(
      NodeFactory().create("Upgrading", Defaults("", ""), id, &store, nullptr, nullptr));
  const std::string log = testing::internal::GetCapturedStdout();
  verbosityGlobal = verbosity_;
  auto* restored = dynamic_cast<Upgrading*>(node.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(childCount(*restored), childCount(*u));
  EXPECT_TRUE(restored->existsChild("PERMBbis"));
  EXPECT_EQ(restored->A.toDouble(), 250.0);
  EXPECT_TRUE(restored->A.input());
  EXPECT_EQ(restored->Q("ICE.eta").toDouble(), 0.35);
  EXPECT_EQ(restored->at("ICE").type(), "ICE");
  EXPECT_EQ(dynamic_cast<ICE&>(restored->at("ICE")).reactions_.size(), 1u);
  EXPECT_TRUE(restored->recoveryTotal[0].output());
  EXPECT_NE(log.find("Upgrading::Upgrading *** Entered"), std::string::npos);
  EXPECT_EQ(log.find("Define unit operations"), std::string::npos);
  EXPECT_EQ(log.find("Define stream objects and connect"), std::string::npos);
}

// Upgrading's lines: at 3 the constructor's three, sequential's and post's "Entered for";
// at 4 set-up's four in order (no "Setting output variables"), post's "Done" and the
// equations' line.
TEST_F(Biogas, UpgradingLogsAtThreeAndFour) {
  verbosityGlobal = 3;
  testing::internal::CaptureStdout();
  auto u = create<Upgrading>("Upgrading");
  u->setup();
  u->sequential();
  u->post(Calculatable::sequential, 0);
  auto it = u->createAt();
  u->makeUserEquations(it);
  std::string out = testing::internal::GetCapturedStdout();
  for (const char* line :
       {"Upgrading::Upgrading *** Entered\n", "Upgrading::Upgrading *** Define unit operations\n",
        "Upgrading::Upgrading *** Define stream objects and connect\n",
        "Upgrading::sequential *** Entered for CS\n", "Upgrading::post *** Entered for CS\n"})
    EXPECT_EQ(count(out, line), 1u) << line;
  EXPECT_EQ(out.find("Upgrading::setup"), std::string::npos);
  EXPECT_EQ(out.find("Upgrading::makeUserEquations"), std::string::npos);
  EXPECT_EQ(out.find("Upgrading::post **** Done"), std::string::npos);

  verbosityGlobal = 4;
  testing::internal::CaptureStdout();
  auto v = create<Upgrading>("Upgrading");
  v->setup();
  v->post(Calculatable::sequential, 0);
  it = v->createAt();
  v->makeUserEquations(it);
  out = testing::internal::GetCapturedStdout();
  verbosityGlobal = verbosity_;
  EXPECT_EQ(out.find("Upgrading::setup **** Setting output variables"), std::string::npos);
  std::size_t at = 0;
  for (const char* line :
       {"Upgrading::setup **** Setting input variables\n",
        "Upgrading::setup **** Initializing cut streams\n",
        "Upgrading::setup **** Defining cut streams\n",
        "Upgrading::setup **** Calling FlowSheet::setup to initialize any embedded FlowSheet\n",
        "Upgrading::post *** Entered for CS\n", "Upgrading::post **** Done\n",
        "Upgrading::makeUserEquations *** Entered for CS\n"}) {
    const std::size_t found = out.find(line, at);
    EXPECT_NE(found, std::string::npos) << line;
    if (found != std::string::npos) at = found;
  }
}
