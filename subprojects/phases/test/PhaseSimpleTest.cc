// The mass-balance-only phases: phase type from "typeP", clones, assignments and the
// total phase's stream link.
#include <gtest/gtest.h>

#include <memory>

#include "ModelFluids.h"
#include "orvan/phases/PhaseSimple.h"
#include "orvan/phases/PhaseSimpleTotal.h"
#include "orvan/phases/StreamInterface.h"
#include "orvan/utility/Error.h"

namespace {

using Orvan::Utility::MassBalanceMode;
using Orvan::Utility::PhaseType;

// Exercises phases that carry only mass-balance variables, built directly from options without a
// store. The tests follow the phase type from the "typeP" option through construction, cloning and
// base-class assignment, and check which parts travel with a copy. The total phase is covered for
// its stream pointer, which is set from outside and not passed on to clones. One test empties the
// global component list to provoke an error, so it makes its successful call first.
class SimplePhase : public testmodels::WithFluids {};

TEST_F(SimplePhase, PhaseTypeFromTypeP) {
  // Pairs the option with the enum value and with the text that the phase keeps in typeP.
  struct Case {
    const char* typeP;
    PhaseType expected;
    const char* stored;
  };
  for (const Case& c :
       {Case{"", PhaseType::vapor, "vapor"}, Case{"solid", PhaseType::solid, "solid"},
        Case{"liquid", PhaseType::liquid, "liquid"}}) {
    SCOPED_TRACE(c.typeP);
    Orvan::Persistency::Defaults options("V");
    // The option is set only when the case names a type; otherwise the phase falls back to vapor,
    // as the first case expects.
    if (*c.typeP) options("typeP", c.typeP);
    PhaseSimple phase(options, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(phase.phaseType(), c.expected);
    EXPECT_EQ(phase.typeP.value, c.stored);
    EXPECT_EQ(phase.representation(), MassBalanceMode::Mw);
    EXPECT_EQ(phase.type(), "PhaseSimple");
  }
  // An unknown type name is refused by the constructor itself, so no phase with an undefined type
  // comes into being.
  EXPECT_THROW(
      PhaseSimple(Orvan::Persistency::Defaults("V")("typeP", "gas"), 0, nullptr, nullptr, nullptr),
      Error);
}

TEST_F(SimplePhase, CloneKeepsOptionsAndValues) {
  PhaseSimple source(Orvan::Persistency::Defaults("V")("typeP", "liquid"), 0, nullptr, nullptr,
                     nullptr);
  source.mdot = Value(5, "kg/s");
  std::unique_ptr<Node> node = source.clone();
  auto& copy = dynamic_cast<PhaseSimple&>(*node);
  EXPECT_EQ(copy.tag(), "V");
  EXPECT_EQ(copy.id(), 0u);
  EXPECT_EQ(copy.typeP.value, "liquid");
  EXPECT_EQ(copy.phaseType(), PhaseType::liquid);
  EXPECT_DOUBLE_EQ(copy.mdot.toDouble(), 5);
  // Changing the clone must leave the source at 5, which shows that the two do not share their
  // variables.
  copy.mdot = Value(6, "kg/s");
  EXPECT_DOUBLE_EQ(source.mdot.toDouble(), 5);
}

TEST_F(SimplePhase, AssignmentKeepsTheTargetsType) {
  PhaseSimple vapour(Orvan::Persistency::Defaults("V")("typeP", "vapor"), 0, nullptr, nullptr,
                     nullptr);
  PhaseSimple solid(Orvan::Persistency::Defaults("S")("typeP", "solid"), 0, nullptr, nullptr,
                    nullptr);
  vapour.mdot = Value(3, "kg/s");
  vapour.fraction = Value(0.25);
  vapour.w[0] = Value(0.1);
  vapour.mdotcomps[1] = Value(2.7, "kg/s");
  // The casts select the assignment of the Phase::Mass base. It copies flows and fractions, while
  // typeP and the phase type stay those of the target.
  static_cast<Phase::Mass&>(solid) = static_cast<const Phase::Mass&>(vapour);
  EXPECT_DOUBLE_EQ(solid.mdot.toDouble(), 3);
  EXPECT_DOUBLE_EQ(solid.fraction.toDouble(), 0.25);
  EXPECT_DOUBLE_EQ(solid.w[0].toDouble(), 0.1);
  EXPECT_DOUBLE_EQ(solid.mdotcomps[1].toDouble(), 2.7);
  EXPECT_EQ(solid.typeP.value, "solid");
  EXPECT_EQ(solid.phaseType(), PhaseType::solid);
}

// Minimal stream with an empty phase list. The test uses only its address, to see which pointer
// the total phase holds.
class NoStream : public StreamInterface {
public:
  const std::vector<Phase::Mass*>& phases() const override { return phases_; }
  const Value& phase_fraction(Phase::Mass*) const override { return One; }

private:
  std::vector<Phase::Mass*> phases_;
};

TEST_F(SimplePhase, SimpleTotalPhase) {
  PhaseSimpleTotal total(Orvan::Persistency::Defaults("Tphase"), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(total.phaseType(), static_cast<PhaseType>(0));
  EXPECT_EQ(total.representation(), MassBalanceMode::Mw);
  EXPECT_EQ(total.category(), Orvan::Utility::Category::phase);
  EXPECT_EQ(total.type(), "PhaseSimpleTotal");
  EXPECT_EQ(total.my_stream(), nullptr);
  NoStream s;
  total.setStream(&s);
  EXPECT_EQ(total.my_stream(), &s);
  std::unique_ptr<Node> node = total.clone();
  // The original is linked at this point, so a null pointer here shows that clone drops the link.
  EXPECT_EQ(dynamic_cast<PhaseSimpleTotal&>(*node).my_stream(), nullptr);
  EXPECT_EQ(node->tag(), "Tphase");
}

TEST_F(SimplePhase, InitializeNonPersistentsNeedsComponents) {
  PhaseSimple simple(Orvan::Persistency::Defaults("V"), 0, nullptr, nullptr, nullptr);
  PhaseSimpleTotal total(Orvan::Persistency::Defaults("T"), 0, nullptr, nullptr, nullptr);
  EXPECT_NO_THROW(simple.initializeNonPersistents());
  // Empties the global list after both phases are built, so the errors below come from
  // initializeNonPersistents and not from construction.
  components.clear();
  try {
    simple.initializeNonPersistents();
    FAIL() << "no error";
  } catch (Error& e) {
    EXPECT_NE(e.message().find("No components defined"), std::string::npos);
    // The message has to name the refusing method as well as the cause.
    EXPECT_NE(e.message().find("PhaseSimple::initializeNonPersistents"), std::string::npos);
  }
  EXPECT_THROW(total.initializeNonPersistents(), Error);
}

}  // namespace
