// The built-in reactions: the chemistry of the twenty fixed-chemistry classes and of the
// hydrocarbon combustion (key components, coefficients, balance of atoms), their failures
// over lists that lack a component, the water-gas-shift correlation, the class tree seen
// through every base, the constructor log lines, storage and the 32 registered names.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ReactionTestPhases.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/FormulaParser.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/H2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/NO2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/ethylene.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/components/testing/TestFluids.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/units/FactoryReactions.h"
#include "orvan/units/ReactionsBuiltin.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/testing/ErrorOf.h"
#include "orvan/value/BaseActive.h"

using Orvan::Persistency::Defaults;
using orvantesting::ScopedComponents;
using testreactions::flow;
using testreactions::phase;

namespace {

// The kernel's list: CO2, CH4, H2O, N2, O2.
std::vector<ComponentGeneric*> kernelList() {
  // The order of the entries matters because tests address components by position: 0 is CO2, 1
  // CH4, 2 H2O, 3 N2 and 4 O2. The expected arrays, the flows handed to phase() and the keycomp
  // value 1 for methane all follow it.
  return {new purecomps::CO2("CO2", true), new purecomps::methane("CH4"),
          new purecomps::water("H2O"), new purecomps::N2("N2", true),
          new purecomps::O2("O2", true)};
}

// The kernel's list, the catalogue's CO, H2, NO2, C2H6 and C3H8, then stand-ins (test
// components under the formula names) for C, CH4O, NH3, C6H6O and any extra names given.
// The stand-ins carry ethanol's data: right for names and atoms, not for molar masses.
std::vector<ComponentGeneric*> fullList(const std::vector<std::string>& extra = {}) {
  // Starting from kernelList() keeps positions 0 to 4 the same in both lists, so an index such as
  // 4 for O2 holds here too. Everything else is appended, the extra names last, and is found
  // through components.lookup().
  std::vector<ComponentGeneric*> list = kernelList();
  list.push_back(new purecomps::CO("CO", true));
  list.push_back(new purecomps::H2("H2", true));
  list.push_back(new purecomps::NO2("NO2", true));
  list.push_back(new purecomps::ethane("C2H6"));
  list.push_back(new purecomps::propane("C3H8"));
  for (const char* name : {"C", "CH4O", "NH3", "C6H6O"})
    list.push_back(new testfluids::ethanol(name));
  for (const std::string& name : extra) list.push_back(new testfluids::ethanol(name));
  return list;
}

// Builds a reaction by its registered name, through the factory, so the tests also cover
// registration. The component list must be installed before the call, because the reaction
// constructors look their components up in it. An error raised during construction passes through
// to the caller, which is what the errorOf tests rely on.
std::unique_ptr<Reaction> create(const std::string& type, Defaults options = Defaults("R", ""),
                                 uint32_t id = 0) {
  // The Node is owned from the moment the factory returns it. If it is not a Reaction, the early
  // return below destroys it and the caller gets a null pointer, which the tests check with
  // ASSERT_NE before using it.
  std::unique_ptr<Node> node(NodeFactory().create(type, options, id, nullptr, nullptr, nullptr));
  auto* reaction = dynamic_cast<Reaction*>(node.get());
  if (reaction == nullptr) return nullptr;
  // Ownership moves to the returned pointer once the cast has succeeded. Both pointers refer to
  // the same object, so without the release it would be deleted twice.
  node.release();
  return std::unique_ptr<Reaction>(reaction);
}

double coeff(const Reaction& r, const std::string& name) {
  return r.coeff[static_cast<std::size_t>(components.lookup(name))].toDouble();
}

// Element counts of every component weighted by its molar coefficient; a balanced reaction
// gives 0 for each element.
std::map<std::string, double> atomBalance(const Reaction& r) {
  // An element not met before starts at 0. For the water-gas shift with CO 1, H2O 1, CO2 -1 and H2
  // -1 the sums are C 1 - 1 = 0, O 1 + 1 - 2 = 0 and H 2 - 2 = 0.
  std::map<std::string, double> balance;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const double nu = r.coeff[static_cast<std::size_t>(i)].toDouble();
    // The atoms are read from the component's name and not from its property data. That is why a
    // component carrying ethanol's data under the name NH3 still counts as one N and three H.
    const FormulaParser formula(components[i]->name());
    for (const auto& [element, count] : formula.elements()) balance[element] += nu * count;
  }
  return balance;
}

// One expected reaction: the name to create, the key component and the molar coefficients.
// Negative terms are consumed and positive ones formed. A component that is absent from terms is
// expected to have the coefficient 0, so a row lists just the species that take part.
struct Row {
  const char* type;
  const char* key;
  std::map<std::string, double> terms;
};

// The chemistry as stored, one row per fixed-conversion class.
const std::vector<Row>& chemistry() {
  // The table is built on the first call and then shared, so the returned reference stays valid.
  // The water-gas shift is written with CO2 and H2 consumed, CO and H2O formed; its equilibrium
  // constant further down refers to this direction.
  static const std::vector<Row> rows = {
      {"ReactionWaterGasShift", "CO2", {{"CO", 1}, {"H2O", 1}, {"CO2", -1}, {"H2", -1}}},
      {"ReactionOxidationCO", "CO", {{"CO", -1}, {"O2", -0.5}, {"CO2", 1}}},
      {"ReactionWaterGasC", "C", {{"C", -1}, {"H2O", -1}, {"CO", 1}, {"H2", 1}}},
      {"ReactionReformingCH4", "CH4", {{"CH4", -1}, {"H2O", -1}, {"CO", 1}, {"H2", 3}}},
      {"ReactionReformingC2H6", "C2H6", {{"C2H6", -1}, {"H2O", -2}, {"CO", 2}, {"H2", 5}}},
      {"ReactionReformingC3H8", "C3H8", {{"C3H8", -1}, {"H2O", -3}, {"CO", 3}, {"H2", 7}}},
      {"ReactionOxidationMeOH", "CH4O", {{"CH4O", -1}, {"O2", -1.5}, {"CO2", 1}, {"H2O", 2}}},
      {"ReactionReformingMeOH", "CH4O", {{"CH4O", -1}, {"H2O", -1}, {"CO2", 1}, {"H2", 3}}},
      {"ReactionSynthesisNH3", "NH3", {{"N2", 0.5}, {"H2", 1.5}, {"NH3", -1}}},
      {"ReactionOxidationN2", "N2", {{"N2", -0.5}, {"O2", -1}, {"NO2", 1}}},
      {"ReactionOxidationNH3", "NH3", {{"NH3", -1}, {"O2", -0.75}, {"N2", 0.5}, {"H2O", 1.5}}},
      {"ReactionOxidationPhenol", "C6H6O", {{"C6H6O", -1}, {"O2", -7}, {"CO2", 6}, {"H2O", 3}}},
      {"ReactionOxidationEquilibriumCH4", "CH4", {{"CH4", -1}, {"O2", -2}, {"CO2", 1}, {"H2O", 2}}},
  };
  return rows;
}

// Each equilibrium class and the fixed-conversion class whose chemistry it keeps.
const std::vector<std::pair<const char*, const char*>>& twins() {
  // The right-hand name of the last pair is a registered preset: creating it gives a
  // ReactionOxidationHydrocarbon with x = 1 and y = 4. The equilibrium class beside it starts from
  // the same two values when the caller passes none.
  static const std::vector<std::pair<const char*, const char*>> pairs = {
      {"ReactionWaterGasShiftEquilibrium", "ReactionWaterGasShift"},
      {"ReactionReformingEquilibriumCH4", "ReactionReformingCH4"},
      {"ReactionReformingEquilibriumC2H6", "ReactionReformingC2H6"},
      {"ReactionReformingEquilibriumC3H8", "ReactionReformingC3H8"},
      {"ReactionReformingEquilibriumMeOH", "ReactionReformingMeOH"},
      {"ReactionSynthesisEquilibriumNH3", "ReactionSynthesisNH3"},
      {"ReactionOxidationEquilibriumN2", "ReactionOxidationN2"},
      {"ReactionOxidationEquilibriumCH4", "ReactionOxidationCH4"},
  };
  return pairs;
}

}  // namespace

// The five-component list is enough for methane combustion but lacks CO, H2, NO2 and NH3. The
// first half shows that a reaction can be built from it, the second half which missing component
// is reported, and by which constructor.
TEST(ReactionsBuiltin, KernelListBuildsMethaneCombustionAndNamesTheFirstMissingComponent) {
  ScopedComponents list;
  ScopedComponents::install(kernelList());
  auto r = create("ReactionOxidationEquilibriumCH4");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->keycomp.value, 1);
  // In list order CO2, CH4, H2O, N2, O2, this is CH4 + 2 O2 giving CO2 + 2 H2O, with N2 taking no
  // part.
  const double expected[] = {1, -1, 2, 0, -2};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(r->coeff[static_cast<std::size_t>(i)].toDouble(), expected[i]) << i;

  // The key component is looked up first: NH3 is named although N2 comes first among its
  // terms; WGS finds its key CO2 and then misses CO. A twin fails in its base's constructor.
  struct Failure {
    const char* type;
    const char* missing;
    // The class whose constructor reports the failure. For the two equilibrium types in the table
    // it differs from type, since the lookup happens in the fixed-conversion base.
    const char* where;
  };
  const Failure failures[] = {
      {"ReactionWaterGasShift", "CO", "ReactionWaterGasShift"},
      {"ReactionWaterGasShiftEquilibrium", "CO", "ReactionWaterGasShift"},
      {"ReactionOxidationCO", "CO", "ReactionOxidationCO"},
      {"ReactionOxidationN2", "NO2", "ReactionOxidationN2"},
      {"ReactionSynthesisNH3", "NH3", "ReactionSynthesisNH3"},
      {"ReactionSynthesisEquilibriumNH3", "NH3", "ReactionSynthesisNH3"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.type);
    // When nothing is thrown errorOf returns the text "no error", which contains neither of the
    // fragments searched for below, so a reaction that was built after all fails both
    // expectations.
    const std::string message = errorOf([&] { create(f.type); });
    EXPECT_NE(message.find(std::string("Component ") + f.missing + " not found in component list"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(std::string("Called from function: ") + f.where + "::" + f.where),
              std::string::npos)
        << message;
  }
}

TEST(ReactionsBuiltin, EveryRowHasItsKeyCoefficientsAndBalancesItsAtoms) {
  ScopedComponents list;
  ScopedComponents::install(fullList());
  for (const Row& row : chemistry()) {
    SCOPED_TRACE(row.type);
    auto r = create(row.type);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type(), row.type);
    EXPECT_EQ(r->keycomp.value, components.lookup(row.key));
    // The loop runs over the whole component list and not over the terms of the row, so a stray
    // coefficient on a component that should not react is caught as well.
    for (int i = 0; i < NCOMPONENTS; ++i) {
      const std::string name = components[i]->name();
      const auto term = row.terms.find(name);
      const double nu = term == row.terms.end() ? 0.0 : term->second;
      const auto k = static_cast<std::size_t>(i);
      EXPECT_EQ(r->coeff[k].toDouble(), nu) << name;
      EXPECT_DOUBLE_EQ(r->coeffm[k].toDouble(), nu * components[i]->MW().toDouble()) << name;
      EXPECT_TRUE(r->coeff[k].unit() == dimensionlessUnit) << name;
    }
    for (const auto& [element, sum] : atomBalance(*r)) EXPECT_NEAR(sum, 0.0, 1e-12) << element;
  }
  // The key component's coefficient is -1 except in nitrogen oxidation, written per NO2.
  auto n2 = create("ReactionOxidationN2");
  // The stored equation is 0.5 N2 + O2 giving NO2, so code that uses the key component's
  // coefficient must not assume that it is -1.
  EXPECT_EQ(coeff(*n2, "N2"), -0.5);
  // O2 on the mass basis: -0.5 times its molar mass.
  auto co = create("ReactionOxidationCO");
  EXPECT_DOUBLE_EQ(co->coeffm[4].toDouble(), -0.5 * components["O2"]->MW().toDouble());
}

// Compares each equilibrium reaction with its fixed-conversion counterpart, both created through
// the factory over the same list. The coefficients are compared exactly, without a tolerance,
// because the chemistry is meant to be set in one place and inherited.
TEST(ReactionsBuiltin, EachEquilibriumTwinKeepsItsBasesChemistry) {
  ScopedComponents list;
  ScopedComponents::install(fullList());
  for (const auto& [twin, base] : twins()) {
    SCOPED_TRACE(twin);
    auto t = create(twin);
    auto b = create(base);
    ASSERT_NE(dynamic_cast<ReactionEquilibrium*>(t.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ReactionEquilibrium*>(b.get()), nullptr);
    EXPECT_EQ(t->keycomp.value, b->keycomp.value);
    for (int i = 0; i < NCOMPONENTS; ++i) {
      const auto k = static_cast<std::size_t>(i);
      EXPECT_EQ(t->coeff[k].toDouble(), b->coeff[k].toDouble()) << i;
      EXPECT_EQ(t->coeffm[k].toDouble(), b->coeffm[k].toDouble()) << i;
    }
    // One Reaction part: the variables of the twin are those of its base, plus the six of
    // the equilibrium, plus "Kgibbs" for the water-gas shift.
    const std::size_t more = std::string(twin) == "ReactionWaterGasShiftEquilibrium" ? 7 : 6;
    EXPECT_EQ(t->quantities().size(), b->quantities().size() + more);
  }
  auto wgs = create("ReactionWaterGasShiftEquilibrium");
  EXPECT_EQ(dynamic_cast<ReactionWaterGasShiftEquilibrium&>(*wgs).Kgibbs.toDouble(), 1.0);
}

TEST(ReactionsBuiltin, HydrocarbonFormulaAndCoefficients) {
  // A count of 1 is not written and an element with count 0 is left out, so (1, 4) gives CH4 and
  // (0, 2) gives H2. The result is used as the name of the key component, so it has to match the
  // spelling in the component list.
  EXPECT_EQ(ReactionOxidationHydrocarbon::formula(1, 4), "CH4");
  EXPECT_EQ(ReactionOxidationHydrocarbon::formula(2, 6), "C2H6");
  EXPECT_EQ(ReactionOxidationHydrocarbon::formula(10, 8), "C10H8");
  EXPECT_EQ(ReactionOxidationHydrocarbon::formula(0, 2), "H2");
  EXPECT_EQ(ReactionOxidationHydrocarbon::formula(1, 0), "C");
  EXPECT_EQ(ReactionOxidationHydrocarbon::formula(0, 0), "");

  ScopedComponents list;
  // The key component is found by its formula, so the two large molecules of the cases below need
  // entries of their own in the list.
  ScopedComponents::install(fullList({"C10H8", "C998H4"}));
  struct Case {
    int x, y;
    const char* key;
    double o2, co2, h2o;
  };
  // Per molecule of hydrocarbon, O2 is -(x + y/4), CO2 is x and H2O is y/2. C10H8 gives -(10 + 2)
  // = -12, 10 and 4. C998H4 has the largest carbon count that is accepted and gives -(998 + 1) =
  // -999, 998 and 2.
  const Case cases[] = {
      {1, 4, "CH4", -2, 1, 2},   {2, 6, "C2H6", -3.5, 2, 3},   {0, 2, "H2", -0.5, 0, 1},
      {1, 0, "C", -1, 1, 0},     {10, 8, "C10H8", -12, 10, 4}, {998, 4, "C998H4", -999, 998, 2},
      {-5, -5, "CH4", -2, 1, 2},  // negative: the defaults
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto r = create("ReactionOxidationHydrocarbon", Defaults("R", "")("x", c.x)("y", c.y));
    ASSERT_NE(r, nullptr);
    auto& h = dynamic_cast<ReactionOxidationHydrocarbon&>(*r);
    EXPECT_EQ(r->type(), "ReactionOxidationHydrocarbon");
    EXPECT_EQ(r->keycomp.value, components.lookup(c.key));
    EXPECT_EQ(coeff(*r, c.key), -1.0);
    EXPECT_EQ(coeff(*r, "O2"), c.o2);
    EXPECT_EQ(coeff(*r, "CO2"), c.co2);
    EXPECT_EQ(coeff(*r, "H2O"), c.h2o);
    // A negative option is replaced in the reaction's own x and y, not just in the calculation:
    // after passing -5 and -5 they read 1 and 4.
    EXPECT_EQ(h.x.value, c.x < 0 ? 1 : c.x);
    EXPECT_EQ(h.y.value, c.y < 0 ? 4 : c.y);
    EXPECT_EQ(h.option.value, "z");
    // The atom balance is taken for the small molecules; the C998H4 case rests on its coefficients
    // alone.
    if (c.x < 100) {
      for (const auto& [element, sum] : atomBalance(*r)) EXPECT_NEAR(sum, 0.0, 1e-12) << element;
    }
  }
}

TEST(ReactionsBuiltin, HydrocarbonRefusals) {
  {
    ScopedComponents list;
    ScopedComponents::install(fullList());
    struct Case {
      int x, y;
      const char* fragment;
    };
    // Two different checks are met here. 999 is refused by the exclusive upper bound, on x and y
    // separately. The other two pairs pass the bound and fail when the formula they give is looked
    // up; C3H6 is well formed but has no entry in fullList().
    const Case cases[] = {
        {999, 4, "Integer parameter x = 999 must be stricly smaller than 999"},
        {1, 999, "Integer parameter y = 999 must be stricly smaller than 999"},
        {0, 0, "Component  not found in component list"},  // empty formula
        {3, 6, "Component C3H6 not found in component list"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.fragment);
      const std::string message = errorOf(
          [&] { create("ReactionOxidationHydrocarbon", Defaults("R", "")("x", c.x)("y", c.y)); });
      EXPECT_NE(message, "no error");
      EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
    }
    // The bound is refused before any component lookup: 999 carbon atoms is a range error.
    EXPECT_EQ(errorOf([] {
                create("ReactionOxidationHydrocarbon", Defaults("R", "")("x", 999));
              }).find("not found in component list"),
              std::string::npos);
  }
  // Without O2 the hydrocarbon is found and O2 is named.
  ScopedComponents list{new purecomps::methane("CH4"), new purecomps::CO2("CO2", true),
                        new purecomps::water("H2O")};
  const std::string message = errorOf([] { create("ReactionOxidationHydrocarbon"); });
  EXPECT_NE(message.find("Component O2 not found in component list"), std::string::npos) << message;
  EXPECT_NE(message.find("ReactionOxidationHydrocarbon::ReactionOxidationHydrocarbon"),
            std::string::npos)
      << message;
}

TEST(ReactionsBuiltin, MethaneCombustionAtEightyPercentConversion) {
  // 1 kmol/s CH4 in 3 kmol/s O2 and 11.28 kmol/s N2, z = 0.8: 0.8 kmol/s CH4 burns.
  //   CH4 1 - 0.8 = 0.2, O2 3 - 1.6 = 1.4, CO2 0.8, H2O 1.6, N2 11.28; 15.28 kmol/s before
  //   and after (three moles in, three out).
  // Heat of reaction at 298.15 K with water as vapour, from standard formation enthalpies
  // (CO2 -393.51, H2O(g) -241.826, CH4 -74.87 MJ/kmol):
  //   -393.51 - 2 * 241.826 + 74.87 = -802.29 MJ/kmol; times 0.8 kmol/s = -641.8 MW.
  ScopedComponents list;
  ScopedComponents::install(kernelList());
  auto r = create("ReactionOxidationCH4");
  auto p = phase({0.0, 1.0, 0.0, 11.28, 3.0});
  // setout gives the reaction the phase it works on, and calculate changes the flows of that phase
  // in place. The test keeps ownership through p and reads the result from it afterwards, so p has
  // to stay alive during the calculation.
  r->setout(p.get());
  r->z = Value(0.8);
  r->calculate(0);
  EXPECT_TRUE(r->errors.value.empty());
  EXPECT_TRUE(r->warnings.value.empty());
  const double expected[] = {0.8, 0.2, 1.6, 11.28, 1.4};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(flow(*p, i), expected[i], 1e-12) << i;
  EXPECT_NEAR(p->ndot.toDouble(), 15.28, 1e-12);
  // actconv is a molar rate and not a fraction: z = 0.8 times 1 kmol/s of methane gives 0.8
  // kmol/s. The two numbers agree here because the feed is 1 kmol/s.
  EXPECT_NEAR(r->actconv.toDouble(), 0.8, 1e-12);

  double heat = 0.0;  // W: sum of rates of formation times formation enthalpies
  double mass = 0.0;  // kg/s: the mass-based coefficients times the rate
  for (int i = 0; i < NCOMPONENTS; ++i) {
    // A rate in kmol/s times an enthalpy in J/kmol gives W. Components that are consumed have a
    // negative rate, so the sum is products minus reactants and comes out negative for a reaction
    // that releases heat.
    heat += r->actualRate(i).toDouble() * components[i]->dh0().toDouble();
    // kg/kmol times kmol/s gives kg/s. Per kmol of methane about 16.04 kg of CH4 and 64.0 kg of O2
    // disappear while 44.01 kg of CO2 and 36.03 kg of H2O appear, so the sum is close to 0.
    mass += r->coeffm[static_cast<std::size_t>(i)].toDouble() * r->actconv.toDouble();
  }
  EXPECT_NEAR(heat, -641.83e6, 0.003 * 641.83e6);  // the data bank's enthalpies, 0.3 %
  EXPECT_NEAR(mass, 0.0, 1e-4 * 0.8 * 16.04);      // molar masses rounded in the data bank

  // 1 kmol/s CH4 with 1.5 kmol/s O2 at z = 1: the rate is cut to the oxygen, 0.75 kmol/s.
  auto lean = phase({0.0, 1.0, 0.0, 0.0, 1.5});
  // The same reaction object is used again, so it has to be pointed at the new phase before
  // calculate; otherwise it would go on burning the mixture in p. Full conversion of 1 kmol/s CH4
  // would need 2 kmol/s O2, and 1.5 / 2 = 0.75 is what the oxygen allows.
  r->setout(lean.get());
  r->z = Value(1.0);
  r->calculate(0);
  ASSERT_EQ(r->warnings.value.size(), 1u);
  // The message carries the type of the object, ReactionOxidationHydrocarbon, and not the preset
  // name ReactionOxidationCH4 under which it was created.
  EXPECT_EQ(r->warnings.value[0],
            "Conversion too high for component O2 in Reaction type ReactionOxidationHydrocarbon");
  EXPECT_NEAR(r->actconv.toDouble(), 0.75, 1e-12);
  EXPECT_NEAR(flow(*lean, 1), 0.25, 1e-12);
  EXPECT_NEAR(flow(*lean, 4), 0.0, 1e-12);
}

// Checks the water-gas-shift constant three ways: directly from Teq, through its derivative with
// respect to Teq, and through calculateEquilibrium, which sets Teq first. It ends with
// temperatures that are refused and with a class that computes its constant differently.
TEST(ReactionsBuiltin, WaterGasShiftConstantFromItsCorrelation) {
  ScopedComponents list;
  ScopedComponents::install(fullList());
  auto r = create("ReactionWaterGasShiftEquilibrium");
  auto& w = dynamic_cast<ReactionWaterGasShiftEquilibrium&>(*r);
  struct Case {
    double T, K;
  };
  // The constant rises with temperature and passes 1 shortly before 1100 K. This fits the stored
  // direction, CO2 + H2 giving CO + H2O, which takes up heat. For the reaction written the other
  // way round the values would be the reciprocals.
  for (const Case c : {Case{298.15, 9.34871e-6}, Case{500, 0.00721529}, Case{800, 0.235771},
                       Case{1000, 0.692736}, Case{1100, 1.00743}, Case{1500, 2.56636}}) {
    SCOPED_TRACE(c.T);
    // A value other than 1 is put in on purpose, so that the check below proves that
    // calculateKSollwert sets Kgibbs itself and does not leave an old value standing.
    w.Kgibbs = Value(5.0);
    w.Teq = Value(c.T, "K");
    w.calculateKSollwert();
    EXPECT_NEAR(w.K.toDouble(), c.K, 1e-5 * c.K);
    EXPECT_TRUE(w.K.unit() == dimensionlessUnit);
    EXPECT_EQ(w.Kgibbs.toDouble(), 1.0);
  }
  // The slope reaches K through Teq: 0.00289409 /K at 1000 K.
  {
    // Opens a context with one derivative direction and marks T as its variable, so that K comes
    // out carrying dK/dT in direction 0. The expected slope lies between the chords of the table
    // above: about 0.00228 from 800 to 1000 K and 0.00315 from 1000 to 1100 K.
    BaseActive::rollContext(1);
    Value T(1000.0, "K");
    T.value_rw().setActive(0);
    w.Teq = T;
    w.calculateKSollwert();
    const double slope = w.K.value().der(0);
    // Teq and K are overwritten with plain values before the context is rolled back, so that w
    // does not carry derivatives out of it into the checks that follow. The slope has to be read
    // before this.
    w.Teq = Value(1000.0, "K");
    w.K = Value(1.0);
    BaseActive::unRollContext();
    EXPECT_NEAR(slope, 0.00289409, 1e-5 * 0.00289409);
  }
  // Through the equilibrium calculation: Teq = Tact + deltaT, the components not consulted.
  w.Tact = Value(900.0, "K");
  w.deltaT = Value(100.0, "K");
  // One entry per installed component, 14 here. The 0.1 is arbitrary and the entries do not even
  // add up to 1, which does no harm because this class takes K from the temperature alone.
  const std::vector<Value> x(static_cast<std::size_t>(NCOMPONENTS), Value(0.1));
  w.calculateEquilibrium(Vector(x));
  EXPECT_NEAR(w.K.toDouble(), 0.692736, 1e-5);
  // An approach that takes Teq to 0 K or below is an Error, K untouched.
  for (double deltaT : {-900.0, -1000.0}) {
    SCOPED_TRACE(deltaT);
    w.deltaT = Value(deltaT, "K");
    const std::string message = errorOf([&] { w.calculateEquilibrium(Vector(x)); });
    EXPECT_NE(message, "no error");
    EXPECT_NE(message.find("ReactionWaterGasShiftEquilibrium::calculateKSollwert"),
              std::string::npos)
        << message;
    // The value is the one left by the successful call at 1000 K above. The temperature must
    // therefore be checked before K is assigned.
    EXPECT_NEAR(w.K.toDouble(), 0.692736, 1e-5);
  }
  // The other equilibrium classes keep the Gibbs-energy constant: a different number.
  auto reforming = create("ReactionReformingEquilibriumCH4");
  auto& e = dynamic_cast<ReactionEquilibrium&>(*reforming);
  e.Teq = Value(1000.0, "K");
  e.calculateKSollwert();
  EXPECT_GT(e.K.toDouble(), 10.0);  // methane reforming is far on the product side at 1000 K
}

TEST(ReactionsBuiltin, TypeOfTheMostDerivedClassThroughEveryBase) {
  ScopedComponents list;
  ScopedComponents::install(fullList());
  for (const auto& [twin, base] : twins()) {
    SCOPED_TRACE(twin);
    auto r = create(twin);
    // Four views of one object. type() has to give the name of the most derived class through each
    // of them, since storage and messages use that name; a base that answered for itself would
    // make the reaction come back as the wrong class.
    const Node& node = *r;
    const ReactionYield& yield = dynamic_cast<ReactionYield&>(*r);
    const ReactionEquilibrium& equilibrium = dynamic_cast<ReactionEquilibrium&>(*r);
    EXPECT_EQ(node.type(), twin);
    EXPECT_EQ(r->type(), twin);
    EXPECT_EQ(yield.type(), twin);
    EXPECT_EQ(equilibrium.type(), twin);
  }
  auto ch4 = create("ReactionOxidationEquilibriumCH4");
  EXPECT_EQ(dynamic_cast<ReactionOxidationHydrocarbon&>(*ch4).type(),
            "ReactionOxidationEquilibriumCH4");
  auto reforming = create("ReactionReformingEquilibriumCH4");
  EXPECT_EQ(dynamic_cast<ReactionReformingCH4&>(*reforming).type(),
            "ReactionReformingEquilibriumCH4");
  auto n2 = create("ReactionOxidationN2");
  EXPECT_NE(dynamic_cast<ReactionOxidationN2*>(n2.get()), nullptr);
  EXPECT_EQ(dynamic_cast<ReactionEquilibrium*>(n2.get()), nullptr);
}

TEST(ReactionsBuiltin, ConstructorLogLinesInOrder) {
  ScopedComponents list;
  ScopedComponents::install(fullList());
  // The verbosity is a global shared with other tests, so it is saved here and put back at the
  // end. The checks in between are EXPECTs, which do not leave the function early and skip the
  // restoring.
  const int saved = verbosityGlobal;
  verbosityGlobal = 3;
  struct Case {
    const char* type;
    std::vector<std::string> lines;
  };
  // Lines appear in construction order, bases first, so the fixed-conversion chemistry is set
  // before the equilibrium part is built. Not each class logs: the methane twin adds two lines of
  // its own pair, one of them without the id, while the propane twin shows just the shared bases.
  const Case cases[] = {
      {"ReactionReformingEquilibriumCH4",
       {"Reaction::Reaction *** Entered for 7", "ReactionYield::ReactionYield *** Entered for 7",
        "ReactionReformingCH4::ReactionReformingCH4 *** Entered",
        "ReactionEquilibrium::ReactionEquilibrium *** Entered for 7",
        "ReactionReformingEquilibriumCH4::ReactionReformingEquilibriumCH4 *** Entered for 7"}},
      {"ReactionReformingEquilibriumC3H8",
       {"Reaction::Reaction *** Entered for 7", "ReactionYield::ReactionYield *** Entered for 7",
        "ReactionEquilibrium::ReactionEquilibrium *** Entered for 7"}},
      {"ReactionOxidationCO",
       {"Reaction::Reaction *** Entered for 7", "ReactionYield::ReactionYield *** Entered for 7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    testing::internal::CaptureStdout();
    // Declared outside the lambda so that the reaction outlives the capture; if it were destroyed
    // inside, its destructor's output would be mixed with the constructor lines.
    std::unique_ptr<Reaction> r;
    // errorOf keeps an exception from leaving the loop while stdout is still being captured. The
    // id 7 is the number expected in the logged lines.
    const std::string error = errorOf([&] { r = create(c.type, Defaults("R", ""), 7); });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, "no error");
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(out, expected);
    verbosityGlobal = 2;  // the destructor's line is not part of the case
    r.reset();
    verbosityGlobal = 3;
  }
  verbosityGlobal = saved;
}

TEST(ReactionsBuiltin, StoredReactionsComeBackAsTheirClassWithTheirValues) {
  ScopedComponents list;
  ScopedComponents::install(fullList());
  // An equilibrium reaction whose coefficients were changed after construction: the
  // stored ones win over the chemistry the constructor sets again.
  auto r = create("ReactionSynthesisEquilibriumNH3");
  // The constructor sets 1.5 for H2, so finding 2.5 after the round trip shows that the stored
  // coefficients are read after the chemistry has been set. NH3 is left at -1 as a control.
  r->coeff[static_cast<std::size_t>(components.lookup("H2"))] = Value(2.5, "");
  auto& e = dynamic_cast<ReactionEquilibrium&>(*r);
  e.deltaT = Value(-25.0, "K");
  MemoryPersistency store;
  const uint32_t id = r->insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create(r->type(), Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<ReactionSynthesisEquilibriumNH3*>(node.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->type(), "ReactionSynthesisEquilibriumNH3");
  EXPECT_EQ(coeff(*restored, "H2"), 2.5);
  EXPECT_EQ(coeff(*restored, "NH3"), -1.0);
  EXPECT_EQ(restored->keycomp.value, components.lookup("NH3"));
  EXPECT_EQ(restored->deltaT.toDouble(), -25.0);

  // A preset is stored as the hydrocarbon combustion with its x and y and comes back so.
  auto ethane = create("ReactionOxidationC2H6");
  // The preset name is lost on storing, as type() gives the general class. Defaults() is empty on
  // the way back, so x = 2 and y = 6 must come from the store; the class's own defaults would give
  // methane. The O2 coefficient follows as -(2 + 6/4) = -3.5.
  MemoryPersistency store2;
  const uint32_t id2 = ethane->insert(&store2);
  EXPECT_EQ(ethane->type(), "ReactionOxidationHydrocarbon");
  std::unique_ptr<Node> back(
      NodeFactory().create(ethane->type(), Defaults(), id2, &store2, nullptr, nullptr));
  auto* h = dynamic_cast<ReactionOxidationHydrocarbon*>(back.get());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->x.value, 2);
  EXPECT_EQ(h->y.value, 6);
  EXPECT_EQ(h->keycomp.value, components.lookup("C2H6"));
  EXPECT_EQ(coeff(*h, "O2"), -3.5);
}

TEST(ReactionsBuiltin, RegistryPublishesThe32NamesInOrder) {
  struct Name {
    const char* name;
    const char* description;
    // Rows that leave these out are classes, for which type() must return the registered name
    // itself. Rows with values of 0 or more are presets of the hydrocarbon combustion and are
    // checked for x and y instead.
    int x = -1, y = -1;  // preset values; -1 for a type
  };
  // Names, descriptions and order are compared exactly, spelling included, so a change in the
  // registry has to be repeated here. The hydrocarbon class sits at index 21, which the checks
  // below use as a fixed number; a row inserted before it shifts that index.
  const Name names[] = {
      {"ReactionYield", "A reaction with specified fixed conversion"},
      {"ReactionWaterGasShift", "Water Gas Shift Reaction with specified fixed conversion"},
      {"ReactionWaterGasC", "Water gas production fron C with specified fixed conversion"},
      {"ReactionOxidationEquilibriumCH4", "Reaction of combustion of methane at equilibrium"},
      {"ReactionOxidationCO", "Reaction of total combustion of CO with specified fixed conversion"},
      {"ReactionReformingCH4", "Reaction of reforming of methane with specified fixed conversion"},
      {"ReactionReformingC3H8", "Reaction of reforming of propane with specified fixed conversion"},
      {"ReactionWaterGasShiftEquilibrium", "Water Gas Shift Reaction at equilibrium"},
      {"ReactionReformingEquilibriumCH4", "Reaction of reforming of methane at equilibrium"},
      {"ReactionReformingEquilibriumC3H8", "Reaction of reforming of propane at equilibrium"},
      {"ReactionReformingC2H6", "Reaction of reforming of ethane with specified fixed conversion"},
      {"ReactionReformingEquilibriumC2H6", "Reaction of reforming of ethane at equilibrium"},
      {"ReactionOxidationMeOH",
       "Reaction of total combustion of methanol with specified fixed conversion"},
      {"ReactionReformingMeOH",
       "Reaction of reforming of methanol with specified fixed conversion"},
      {"ReactionReformingEquilibriumMeOH", "Reaction of reforming of methanol at equilibrium"},
      {"ReactionSynthesisNH3", "Reaction of synthesis of ammonia with specified fixed conversion"},
      {"ReactionSynthesisEquilibriumNH3", "Reaction of synthesis of ammonia at equilibrium"},
      {"ReactionOxidationN2", "Reaction of oxidation of nitrogen with specified fixed conversion"},
      {"ReactionOxidationEquilibriumN2", "Reaction of oxidation of nitrogen at equilibrium"},
      {"ReactionOxidationNH3",
       "Reaction of total combustion of ammonia with specified fixed conversion"},
      {"ReactionOxidationPhenol",
       "Reaction of total combustion of phenol with specified fixed conversion"},
      {"ReactionOxidationHydrocarbon",
       "Parameterized reaction for the total combustion of a generic hydrocarbon"},
      {"ReactionOxidationC",
       "Reaction of total combustion of carbon with specified fixed conversion", 1, 0},
      {"ReactionOxidationH2",
       "Reaction of total combustion of hydrogen with specified fixed conversion", 0, 2},
      {"ReactionOxidationCH4",
       "Reaction of total combustion of methane with specified fixed conversion", 1, 4},
      {"ReactionOxidationC2H6",
       "Reaction of total combustion of ethane with specified fixed conversion", 2, 6},
      {"ReactionOxidationC2H4",
       "Reaction of total combustion of ethylene with specified fixed conversion", 2, 4},
      {"ReactionOxidationHydrocarbon<3,8>",
       "Reaction of total combustion of propane with specified fixed conversion", 3, 8},
      {"ReactionOxidationHydrocarbon<4,10>",
       "Reaction of total combustion of butane with specified fixed conversion", 4, 10},
      {"ReactionOxidationHydrocarbon<5,12>",
       "Reaction of total combustion of pentane with specified fixed conversion", 5, 12},
      {"ReactionOxidationHydrocarbon<6,14>",
       "Reaction of total combustion of hexane with specified fixed conversion", 6, 14},
      {"ReactionOxidationNaphthalene",
       "Reaction of total combustion of napthalene with specified fixed conversion", 10, 8},
  };
  const auto& types = NodeFactory::types();
  // Starting at the size means that a missing "ReactionYield" makes the assertion below fail
  // before anything is indexed. The reactions need not be the first entries of the registry, but
  // they must follow one another without a gap.
  std::size_t first = types.size();
  for (std::size_t i = 0; i < types.size(); ++i)
    if (types[i].name == "ReactionYield") first = i;
  ASSERT_LE(first + 32, types.size());

  ScopedComponents list;
  std::vector<ComponentGeneric*> all = fullList({"C10H8", "C5H12", "C6H14"});
  all.push_back(new purecomps::ethylene("C2H4"));
  all.push_back(new purecomps::butane("C4H10"));
  ScopedComponents::install(all);
  for (std::size_t i = 0; i < 32; ++i) {
    const Name& n = names[i];
    SCOPED_TRACE(n.name);
    const auto& d = types[first + i];
    EXPECT_EQ(d.name, n.name);
    EXPECT_EQ(d.description, n.description);
    EXPECT_EQ(d.category, "option");
    // The flag does not stop the factory: the same name is passed to create a few lines below and
    // has to give a reaction.
    EXPECT_FALSE(d.instantiable);
    EXPECT_TRUE(d.stringOptions.empty());
    EXPECT_TRUE(d.quantities.empty());
    const Icon& icon = NodeFactory().icon(n.name);
    EXPECT_EQ(icon.name(), "option");
    EXPECT_EQ(icon.width(), 100);
    EXPECT_EQ(icon.height(), 100);
    auto r = create(n.name);
    ASSERT_NE(r, nullptr);
    if (n.x < 0) {
      EXPECT_EQ(r->type(), n.name);
      // Index 21 is the hydrocarbon combustion, the one entry here that publishes integer options.
      // They are checked after the loop.
      if (i != 21) {
        EXPECT_TRUE(d.integerOptions.empty());
      }
    } else {
      EXPECT_TRUE(d.integerOptions.empty());
      auto& h = dynamic_cast<ReactionOxidationHydrocarbon&>(*r);
      EXPECT_EQ(r->type(), "ReactionOxidationHydrocarbon");
      EXPECT_EQ(h.x.value, n.x);
      EXPECT_EQ(h.y.value, n.y);
    }
  }
  const auto& hydrocarbon = types[first + 21];
  ASSERT_EQ(hydrocarbon.integerOptions.size(), 2u);
  const struct {
    const char* name;
    const char* description;
    int value;
  } options[] = {{"x", "number of Carbon atoms", 1}, {"y", "number of Hydrogen atoms", 4}};
  for (std::size_t k = 0; k < 2; ++k) {
    const auto& o = hydrocarbon.integerOptions[k];
    EXPECT_EQ(o.name, options[k].name);
    EXPECT_EQ(o.description, options[k].description);
    EXPECT_EQ(o.value, options[k].value);
    // The published range starts at -1, a value that the constructor turns into the default. The
    // upper end is the largest 32-bit int; the tighter limit, below 999, is enforced by the
    // constructor and not by this range.
    EXPECT_EQ(o.min, -1);
    EXPECT_EQ(o.max, 2147483647);
  }
  // The caller's x wins over the preset's; the preset's y stays.
  auto r = create("ReactionOxidationCH4", Defaults("R", "")("x", 2));
  auto& h = dynamic_cast<ReactionOxidationHydrocarbon&>(*r);
  EXPECT_EQ(h.x.value, 2);
  EXPECT_EQ(h.y.value, 4);
  EXPECT_EQ(h.keycomp.value, components.lookup("C2H4"));
  // So for the methane equilibrium: a caller's x and y make it burn ethane.
  auto e = create("ReactionOxidationEquilibriumCH4", Defaults("R", "")("x", 2)("y", 6));
  EXPECT_EQ(e->keycomp.value, components.lookup("C2H6"));
  EXPECT_EQ(coeff(*e, "O2"), -3.5);
  EXPECT_EQ(coeff(*e, "CO2"), 2.0);
  EXPECT_EQ(coeff(*e, "H2O"), 3.0);
  EXPECT_EQ(e->type(), "ReactionOxidationEquilibriumCH4");

  // Bases have no name; a further registry object only counts.
  for (const char* name : {"Reaction", "ReactionEquilibrium", "MultiReactionElectrochemical"}) {
    EXPECT_FALSE(NodeFactory::registered(name)) << name;
    EXPECT_NE(errorOf([&] { create(name); }), "no error") << name;
  }
  // types refers to the registry's own list, so the size is copied before the second
  // FactoryReactions is made. Names registered twice would show as a larger size at the end, and
  // would also break the search for the first entry above.
  const std::size_t count = types.size();
  {
    const int before = FactoryReactions::instances();
    FactoryReactions another;
    EXPECT_EQ(FactoryReactions::instances(), before + 1);
  }
  EXPECT_EQ(NodeFactory::types().size(), count);
}
