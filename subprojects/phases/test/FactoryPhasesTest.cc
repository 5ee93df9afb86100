// The phase type registry: the names it publishes, in their order, with their descriptors
// and presets; creation of every registered name; the refusals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ModelFluids.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/FactoryPhases.h"
#include "orvan/phases/PhaseIdeal.h"
#include "orvan/phases/PhaseSimple.h"
#include "orvan/phases/PhaseSimpleTotal.h"
#include "orvan/phases/PhaseTotal.h"
#include "orvan/utility/Error.h"

namespace {

using Orvan::Utility::PhaseType;

// Holds the phase type registry to a hand-kept table. The table drives the order, descriptor and
// creation tests, which read the registry through NodeFactory and pass over rows that are not
// registered. A second list, builtNow, closes the gap this leaves: a name that drops out of the
// registry is missed there. The Creation fixture puts a two-component list in place before each of
// its tests and wraps the factory's raw pointer, and its tests then check class, tag, phase type
// and refusals.
struct Row {
  const char* name;
  const char* base;        // the class's own name for an alias, empty for a class
  const char* enumerator;  // of the "typeP" option a class offers; empty: no option
  // Empty for a class, and the creation test then leaves the phase type unchecked; otherwise the
  // text that to_string gives for the type.
  const char* typeP;       // fixed by an alias
};

// Every phase type name in the order in which the registry publishes them. The models that
// are not built yet leave their rows out; each takes its place when it is.
const std::vector<Row> table = {
    {"PhaseSimpleTotal", "", "", ""},
    {"PhaseSimple", "", "phaseTypeEnum", ""},
    {"PhaseSimple<vapor>", "PhaseSimple", "", "vapor"},
    {"PhaseSimple<liquid>", "PhaseSimple", "", "liquid"},
    {"PhaseSimple<solid>", "PhaseSimple", "", "solid"},
    {"PhaseTotal", "", "", ""},
    {"PhaseIdeal", "", "phaseTypeEnum", ""},
    {"PhaseIdeal<vapor>", "PhaseIdeal", "", "vapor"},
    {"PhaseIdeal<liquid>", "PhaseIdeal", "", "liquid"},
    {"PhaseIdeal<solid>", "PhaseIdeal", "", "solid"},
    {"PhaseIapws", "", "phaseTypeEnum1", ""},
    {"PhaseIapws<vapor>", "PhaseIapws", "", "vapor"},
    {"PhaseIapws<liquid>", "PhaseIapws", "", "liquid"},
    {"PhaseNrtl1", "", "", ""},
    {"PhaseNrtl2", "", "", ""},
    {"PhaseUnifac", "", "", ""},
    {"PhasePcsaft", "", "phaseTypeEnum1", ""},
    {"PhasePcsaft<vapor>", "PhasePcsaft", "", "vapor"},
    {"PhasePcsaft<liquid>", "PhasePcsaft", "", "liquid"},
    {"PhaseGerg2004", "", "phaseTypeEnum1", ""},
    {"PhaseGerg2004<vapor>", "PhaseGerg2004", "", "vapor"},
    {"PhaseGerg2004<liquid>", "PhaseGerg2004", "", "liquid"},
    {"PhaseVanDerWaals", "", "phaseTypeEnum1", ""},
    {"PhaseVanDerWaals<vapor>", "PhaseVanDerWaals", "", "vapor"},
    {"PhaseVanDerWaals<liquid>", "PhaseVanDerWaals", "", "liquid"},
    {"PhasePengRobinson", "", "phaseTypeEnum1", ""},
    {"PhasePengRobinson<vapor>", "PhasePengRobinson", "", "vapor"},
    {"PhasePengRobinson<liquid>", "PhasePengRobinson", "", "liquid"},
    {"PhaseKwongRedlichSoave", "", "phaseTypeEnum1", ""},
    {"PhaseKwongRedlichSoave<vapor>", "PhaseKwongRedlichSoave", "", "vapor"},
    {"PhaseKwongRedlichSoave<liquid>", "PhaseKwongRedlichSoave", "", "liquid"},
};

// The names built so far; each must be registered.
const std::vector<std::string> builtNow = {"PhaseSimpleTotal",
                                           "PhaseSimple",
                                           "PhaseSimple<vapor>",
                                           "PhaseSimple<liquid>",
                                           "PhaseSimple<solid>",
                                           "PhaseTotal",
                                           "PhaseIdeal",
                                           "PhaseIdeal<vapor>",
                                           "PhaseIdeal<liquid>",
                                           "PhaseIdeal<solid>",
                                           "PhaseIapws",
                                           "PhaseIapws<vapor>",
                                           "PhaseIapws<liquid>",
                                           "PhaseNrtl1",
                                           "PhaseNrtl2",
                                           "PhaseUnifac",
                                           "PhasePcsaft",
                                           "PhasePcsaft<vapor>",
                                           "PhasePcsaft<liquid>",
                                           "PhaseGerg2004",
                                           "PhaseGerg2004<vapor>",
                                           "PhaseGerg2004<liquid>",
                                           "PhaseVanDerWaals",
                                           "PhaseVanDerWaals<vapor>",
                                           "PhaseVanDerWaals<liquid>",
                                           "PhasePengRobinson",
                                           "PhasePengRobinson<vapor>",
                                           "PhasePengRobinson<liquid>",
                                           "PhaseKwongRedlichSoave",
                                           "PhaseKwongRedlichSoave<vapor>",
                                           "PhaseKwongRedlichSoave<liquid>"};

// Keeps the order in which types() lists the entries, so a comparison with the result also tests
// the order of registration.
std::vector<std::string> registeredPhaseNames() {
  std::vector<std::string> names;
  for (const auto& d : NodeFactory::types())
    if (d.category == "phase") names.push_back(d.name);
  return names;
}

TEST(FactoryPhases, PublishesItsNamesInTheTablesOrder) {
  std::vector<std::string> expected;
  // Rows that are not registered are left out of the expectation, but the reverse is not forgiven:
  // a phase name registered without a row makes the actual list longer, and the comparison fails.
  for (const Row& row : table)
    if (NodeFactory::registered(row.name)) expected.push_back(row.name);
  EXPECT_EQ(registeredPhaseNames(), expected);
  // Needed besides the comparison above: a name missing from the registry disappears from both
  // lists there and would go unnoticed.
  for (const std::string& name : builtNow) EXPECT_TRUE(NodeFactory::registered(name)) << name;
}

TEST(FactoryPhases, DescriptorsAndIcons) {
  for (const Row& row : table) {
    if (!NodeFactory::registered(row.name)) continue;
    SCOPED_TRACE(row.name);
    const auto& d = NodeFactory().typeDescriptor(row.name);
    EXPECT_EQ(d.category, "phase");
    EXPECT_FALSE(d.instantiable);
    EXPECT_EQ(d.icon, "phase");
    EXPECT_TRUE(d.integerOptions.empty());
    EXPECT_TRUE(d.quantities.empty());
    // The table's texts are empty rather than null, so reading the first character is valid and
    // tells whether there is any text.
    if (*row.enumerator) {
      // An ASSERT, because the lines after it index element 0 and must not run on an empty list.
      ASSERT_EQ(d.stringOptions.size(), 1u);
      EXPECT_EQ(d.stringOptions[0].name, "typeP");
      EXPECT_EQ(d.stringOptions[0].description, "phase type");
      // The descriptor's preset is "vapor" for each class with the option, even for PhaseIdeal,
      // which becomes liquid when it is created without "typeP" (see
      // TypePFromClassAliasAndCaller).
      EXPECT_EQ(d.stringOptions[0].value, "vapor");
      EXPECT_EQ(d.stringOptions[0].enumerator, row.enumerator);
    } else {
      // An alias lands here too: its type is already fixed, so its descriptor offers no "typeP",
      // although a caller may still pass one.
      EXPECT_TRUE(d.stringOptions.empty());
    }
    const Icon& icon = NodeFactory().icon(row.name);
    EXPECT_EQ(icon.name(), "phase");
    EXPECT_EQ(icon.width(), 100);
    EXPECT_EQ(icon.height(), 100);
  }
  EXPECT_EQ(NodeFactory().typeDescriptor("PhaseIdeal").description, "ideal phase");
  EXPECT_EQ(NodeFactory().typeDescriptor("PhaseIdeal<solid>").description, "Solid ideal phase");
  EXPECT_EQ(NodeFactory().typeDescriptor("PhaseTotal").description,
            "Total phase model for mass and molar-balance");
  EXPECT_EQ(NodeFactory().typeDescriptor("PhaseSimple<liquid>").description,
            "Simple, mass-balance only, liquid phase");
  EXPECT_EQ(NodeFactory().typeDescriptor("PhaseIapws<vapor>").description,
            "Vapor phase based on the IAPWS-95 equation of state for pure water");
}

TEST(FactoryPhases, FurtherInstancesOnlyCount) {
  const std::size_t before = NodeFactory::types().size();
  const std::int32_t instances = FactoryPhases::instances();
  // The registry must already be filled before this test makes an instance of its own.
  EXPECT_GE(instances, 1);
  {
    // The inner scope ends this instance before the last checks, which show that its destruction
    // lowers the count and leaves the registered types in place.
    FactoryPhases another;
    EXPECT_EQ(FactoryPhases::instances(), instances + 1);
    EXPECT_EQ(NodeFactory::types().size(), before);
  }
  EXPECT_EQ(FactoryPhases::instances(), instances);
  EXPECT_EQ(NodeFactory::types().size(), before);
  EXPECT_TRUE(NodeFactory::registered("PhaseIdeal"));
}

// Water named "H2O", which the IAPWS-95 phases require.
class Creation : public testing::Test {
protected:
  // Ethanol comes first and water second. release() makes the smart pointer give water up, so that
  // it is not deleted at the end of this expression.
  orvantesting::ScopedComponents scoped_{new testfluids::ethanol("ethanol"),
                                         testfluids::water("H2O").release()};

  // Takes ownership of the raw pointer at once, so a node is also deleted when a failed ASSERT
  // leaves the test early. The default options carry the tag "P" that the creation test reads
  // back.
  static std::unique_ptr<Node> create(
      const std::string& name,
      Orvan::Persistency::Defaults options = Orvan::Persistency::Defaults("P", "a phase")) {
    return std::unique_ptr<Node>(
        NodeFactory().create(name, std::move(options), 0, nullptr, nullptr, nullptr));
  }
};

// Every registered name creates its class with the phase type its preset fixes; a phase
// reports its class's name, never the alias. The GERG-2004 phases need their 18 components
// and refuse this two-component list (PhaseGerg2004Test.cc creates them).
TEST_F(Creation, EveryRegisteredNameCreatesItsClass) {
  int created = 0;
  for (const Row& row : table) {
    if (!NodeFactory::registered(row.name)) continue;
    SCOPED_TRACE(row.name);
    // A refusal counts as created, so that these three names stay in the total compared with
    // builtNow at the end.
    if (std::string(row.name).starts_with("PhaseGerg2004")) {
      EXPECT_THROW(create(row.name), ErrorRunTime);
      ++created;
      continue;
    }
    std::unique_ptr<Node> node = create(row.name);
    ASSERT_TRUE(node);
    ++created;
    // For "PhaseIdeal<solid>" the base "PhaseIdeal" is expected; for "PhaseTotal", whose base is
    // empty, the name itself.
    const std::string className = *row.base ? row.base : row.name;
    EXPECT_EQ(node->type(), className);
    EXPECT_EQ(node->tag(), "P");
    auto* phase = dynamic_cast<Phase::Mass*>(node.get());
    ASSERT_NE(phase, nullptr);
    if (*row.typeP) {
      EXPECT_EQ(Orvan::Utility::to_string(phase->phaseType()), row.typeP);
    }
  }
  // Also fails when a row of the table is registered but not yet entered in builtNow, so both
  // lists have to grow together.
  EXPECT_EQ(created, static_cast<int>(builtNow.size()));

  // The temporary node lives until the check is finished, and the cast pointer is only compared
  // with null, not kept.
  EXPECT_NE(dynamic_cast<PhaseSimpleTotal*>(create("PhaseSimpleTotal").get()), nullptr);
  EXPECT_NE(dynamic_cast<PhaseTotal*>(create("PhaseTotal").get()), nullptr);
  EXPECT_NE(dynamic_cast<PhaseSimple*>(create("PhaseSimple<solid>").get()), nullptr);
  EXPECT_NE(dynamic_cast<PhaseGeneric<Phase::Ideal>*>(create("PhaseIdeal<vapor>").get()), nullptr);
}

// Without "typeP" the classes choose: a simple phase is vapour, a model-bound one liquid;
// the caller's "typeP" wins over an alias's preset.
TEST_F(Creation, TypePFromClassAliasAndCaller) {
  struct Case {
    const char* name;
    const char* typeP;  // given by the caller; empty: none
    PhaseType expected;
  };
  const Case cases[] = {
      {"PhaseSimple", "", PhaseType::vapor},
      {"PhaseIdeal", "", PhaseType::liquid},
      {"PhaseIdeal<liquid>", "", PhaseType::liquid},
      {"PhaseIdeal<liquid>", "vapor", PhaseType::vapor},
      {"PhaseIdeal", "solid", PhaseType::solid},
      {"PhaseSimple<liquid>", "solid", PhaseType::solid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.typeP);
    Orvan::Persistency::Defaults options("P");
    // Without a text the option is left out altogether; an empty one would still count as given by
    // the caller.
    if (*c.typeP) options("typeP", c.typeP);
    std::unique_ptr<Node> node = create(c.name, options);
    EXPECT_EQ(dynamic_cast<Phase::Mass&>(*node).phaseType(), c.expected);
    // The stored option must show the type that was settled on, also when none was given:
    // "PhaseIdeal" alone reads "liquid".
    EXPECT_EQ(dynamic_cast<Object&>(*node).S("typeP"), Orvan::Utility::to_string(c.expected));
  }
  auto ideal = create("PhaseIdeal<liquid>");
  auto& generic = dynamic_cast<Phase::Generic&>(*ideal);
  // The model inside the phase reports a phase type too, and it must agree with the alias.
  EXPECT_EQ(generic.model().phaseType(), PhaseType::liquid);
}

TEST_F(Creation, NamesMatchExactly) {
  // In turn: wrong case, a trailing blank, wrong case inside the brackets, and a mere prefix of
  // registered names.
  for (const char* name : {"phaseideal", "PhaseIdeal ", "PhaseIdeal<Vapor>", "Phase"})
    EXPECT_THROW(create(name), Error) << name;
}

// A "typeP" text that names no phase type is refused, naming the option and the text.
TEST_F(Creation, UnknownTypePIsRefused) {
  for (const char* name : {"PhaseSimple", "PhaseIdeal", "PhaseIdeal<vapor>"}) {
    SCOPED_TRACE(name);
    // A try block instead of EXPECT_THROW, because the message is examined as well.
    try {
      create(name, Orvan::Persistency::Defaults("P")("typeP", "gas"));
      // FAIL() returns from the whole test, so the names after this one are not tried.
      FAIL() << "no error";
    } catch (Error& e) {
      EXPECT_NE(e.message().find("Unrecognized typeP"), std::string::npos) << e.message();
      EXPECT_NE(e.message().find("gas"), std::string::npos) << e.message();
    }
  }
  // Only the refusal is checked for this text, not the wording of the message.
  EXPECT_THROW(create("PhaseIdeal", Orvan::Persistency::Defaults("P")("typeP", "Null")), Error);
}

}  // namespace
