/*
 * Checks how a stream built from a list of phase types keeps its books: the map from phase index
 * to list position, the counts by type, the share of material in each phase and the density
 * unknowns its models add. Each test builds one or more ListStream objects over the fixture's two
 * components and reads the stream's queries against one another. The refusal tests record or mark
 * the state first, provoke the error through errorOf and then compare. No test here solves a
 * flash, so the values read come from construction, from a setter or from the test itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TestComponents.h"
#include "TestStreams.h"
#include "orvan/core/ObjectiveNleAd.h"
#include "orvan/core/Scaler.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolar.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Utility::PhaseIndex;
using Orvan::Utility::PhaseType;
using teststreams::ListStream;

namespace {

// Runs its setup before each test body, because the tests build their streams from phase type
// names and write x[0] and x[1], one for each of the two components.
class StreamPhaseList : public teststreams::WithComponents {
protected:
  void SetUp() override {
    teststreams::setComponents({{"A", 10, 30000, 2e7}, {"B", 20, 40000, 3e7}});
    teststreams::registerTestPhases();
  }
};

}  // namespace

TEST_F(StreamPhaseList, NewStreamDefaults) {
  ListStream s("S", {});
  EXPECT_DOUBLE_EQ(s.T.toDouble(), 298.15);
  EXPECT_DOUBLE_EQ(s.P.toDouble(), 101325.0);
  EXPECT_TRUE(s.T.output());
  EXPECT_TRUE(s.P.output());
  EXPECT_EQ(s.NITER_NLEFlash.value, -1);
  EXPECT_EQ(s.flowoption.value, "Nx");
  EXPECT_EQ(s.flashoption.value, "PT");
  // With an empty list of types the stream still has its total phase, which enters neither the
  // counts nor the map.
  for (PhaseType t : {PhaseType::vapor, PhaseType::liquid, PhaseType::solid})
    EXPECT_EQ(s.numberOfPhases(t), 0);
  EXPECT_TRUE(s.phasesmap.empty());
  EXPECT_EQ(s.nphases(), 0u);
  // The variables are registered on the stream under their tags.
  EXPECT_EQ(&s.Q("T"), static_cast<const Value*>(&s.T));
  EXPECT_EQ(s.Object::S("flashoption"), "PT");
  // The flash of a fresh stream.
  EXPECT_DOUBLE_EQ(s.Temperature().toDouble(), 298.15);
  EXPECT_DOUBLE_EQ(s.Pressure().toDouble(), 101325.0);
  // The total phase is a child, not listed, and linked to the stream.
  ASSERT_NE(s.Tphase, nullptr);
  EXPECT_EQ(s.Tphase->tag(), "Tphase");
  EXPECT_EQ(s.Tphase->type(), "PhaseTotal");
}

TEST_F(StreamPhaseList, VaporAndLiquidAreMappedAndFound) {
  ListStream s("S", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"});
  // The map's value is the position in phases(), counted over all types: liquid1 stands at 1
  // because the vapour took 0.
  const std::map<PhaseIndex, int> expected = {{PhaseIndex::vapor, 0}, {PhaseIndex::liquid1, 1}};
  EXPECT_EQ(s.phasesmap, expected);
  EXPECT_EQ(s.numberOfPhases(PhaseType::vapor), 1);
  EXPECT_EQ(s.numberOfPhases(PhaseType::liquid), 1);
  EXPECT_EQ(s.numberOfPhases(PhaseType::solid), 0);
  EXPECT_EQ(s.nphases(), 2u);
  EXPECT_EQ(s.findPhase(PhaseIndex::liquid1), s.phases()[1]);
  EXPECT_EQ(s.findPhase(PhaseIndex::liquid1)->tag(), "Phase1");
  EXPECT_EQ(s.findPhaseIndex(PhaseIndex::liquid1), 1);
  // An index that no phase has is answered by a null pointer or -1 and is no error here; setphase
  // refuses the same index with an exception.
  EXPECT_EQ(s.findPhase(PhaseIndex::solid1), nullptr);
  EXPECT_EQ(s.findPhaseIndex(PhaseIndex::solid1), -1);
  EXPECT_EQ(s.phaseType(0), PhaseType::vapor);
  EXPECT_EQ(s.phaseIndex(1), PhaseIndex::liquid1);
}

TEST_F(StreamPhaseList, IndicesFollowTheOrderOfAddition) {
  // Three liquids and nine solids fill the stream to its limits: one more of either is refused in
  // the test below.
  ListStream liquids("L", std::vector<std::string>(3, "PhaseIdeal<liquid>"));
  ListStream solids("S", std::vector<std::string>(9, "PhaseIdeal<solid>"));
  for (int k = 0; k < 3; ++k) {
    // The index starts from liquid1 again in each pass because increment moves it in place; k = 0
    // leaves it there.
    PhaseIndex index = PhaseIndex::liquid1;
    Orvan::Utility::increment(index, k);
    EXPECT_EQ(liquids.phaseIndex(k), index);
    EXPECT_EQ(liquids.findPhaseIndex(index), k);
  }
  for (int k = 0; k < 9; ++k) {
    PhaseIndex index = PhaseIndex::solid1;
    Orvan::Utility::increment(index, k);
    EXPECT_EQ(solids.phaseIndex(k), index);
  }
  // The last index is also named outright: eight steps from solid1 must end on solid9.
  EXPECT_EQ(solids.phaseIndex(8), PhaseIndex::solid9);
  EXPECT_EQ(solids.numberOfPhases(PhaseType::solid), 9);
  EXPECT_EQ(liquids.numberOfPhases(PhaseType::liquid), 3);
}

// A phase that would break the list is refused before anything is recorded, and a phase
// created for it goes again.
TEST_F(StreamPhaseList, RefusedPhasesLeaveTheStreamAsItWas) {
  struct Case {
    std::vector<std::string> first;
    std::string extra;
    // Equal to the size of first, the next place in the list, except in the case where the
    // position itself is at fault: 7 beside a single phase.
    unsigned position;
    std::string condition;
  } cases[] = {
      {{"PhaseIdeal<vapor>"}, "PhaseIdeal<vapor>", 1, "vphases_ < 1"},
      {std::vector<std::string>(3, "PhaseIdeal<liquid>"), "PhaseIdeal<liquid>", 3, "lphases_ < 3"},
      {std::vector<std::string>(9, "PhaseIdeal<solid>"), "PhaseIdeal<solid>", 9, "sphases_ < 9"},
      {{"PhaseIdeal<vapor>"}, "PhaseIdeal<liquid>", 7, "index < phases().size()"},
      {{"PhaseIdeal<vapor>"},
       "PhaseSimple<liquid>",
       1,
       "representation() == Xphase->representation()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    ListStream s("S", c.first);
    // The map and the list are copied here, before the attempt, so that they cannot follow a
    // change made by addPhase.
    const auto map = s.phasesmap;
    const auto list = s.phases();
    const int counts[] = {s.numberOfPhases(PhaseType::vapor), s.numberOfPhases(PhaseType::liquid),
                          s.numberOfPhases(PhaseType::solid)};
    const std::string message =
        errorOf([&] { s.addPhase(c.extra, "Extra", "extra phase", c.position, nullptr); });
    // The text of the failed condition shows which check refused the phase; without it a case
    // could pass on another check's error.
    EXPECT_NE(message.find(c.condition), std::string::npos) << message;
    EXPECT_EQ(s.phasesmap, map);
    EXPECT_EQ(s.phases(), list);
    EXPECT_EQ(s.numberOfPhases(PhaseType::vapor), counts[0]);
    EXPECT_EQ(s.numberOfPhases(PhaseType::liquid), counts[1]);
    EXPECT_EQ(s.numberOfPhases(PhaseType::solid), counts[2]);
    // A phase created before its refusal would still be found under its tag if it stayed a child
    // of the stream.
    EXPECT_FALSE(s.existsChild("Extra"));
  }
}

TEST_F(StreamPhaseList, TotalPhaseIsNeverListed) {
  ListStream s("S", {"PhaseIdeal<vapor>"});
  EXPECT_EQ(s.phases().size(), 1u);
  EXPECT_EQ(s.phasesmap.size(), 1u);
  EXPECT_EQ(s.Tphase->phaseType(), static_cast<PhaseType>(0));
  EXPECT_EQ(s.Tphase->phaseIndex(), static_cast<PhaseIndex>(0));
}

TEST_F(StreamPhaseList, NewStreamsShareTheMaterialEqually) {
  ListStream fresh("N", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>", "PhaseIdeal<liquid>"});
  // The share is one over the number of listed phases, whatever their type: 1/3 for these three.
  // Counting the total phase as well would give 1/4.
  for (Phase::Mass* phase : fresh.phases()) EXPECT_DOUBLE_EQ(phase->fraction.toDouble(), 1.0 / 3);
  // A non-negative id (a stream being restored or copied) keeps the fractions.
  ListStream kept("K", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"}, 0);
  // Nothing is shared out here, so the two fractions add up to 2 until they are set.
  for (Phase::Mass* phase : kept.phases())
    EXPECT_DOUBLE_EQ(phase->fraction.toDouble(), 1.0);  // a new phase's own value
}

// The density unknowns of the equation-of-state phases follow T and P, in list order.
TEST_F(StreamPhaseList, DensityUnknownsOfModelPhases) {
  struct Case {
    std::vector<std::string> types;
    // Positions in phases() of the phases that bring an unknown; ranges runs parallel to it, one
    // pair of bounds for each.
    std::vector<int> phasesWithUnknowns;
    std::vector<std::pair<double, double>> ranges;
  } cases[] = {
      // [0, betavm] for the vapour, [betalm, 1] for the liquid; ideal phases bring none.
      {{"PhaseTestEos<vapor>", "PhaseIdeal<liquid>", "PhaseTestEos<liquid>"},
       {0, 2},
       {{0.0, 0.7}, {0.3, 1.0}}},
      // [0, deltavm] and [deltalm, 4] for IAPWS-95.
      {{"PhaseTestIapws<vapor>", "PhaseTestIapws<liquid>"}, {0, 1}, {{0.0, 1.0}, {1.0, 4.0}}},
      {{"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.types[0]);
    ListStream s("S", c.types);
    const unsigned n = static_cast<unsigned>(c.phasesWithUnknowns.size());
    // T and P come first, so the first case has 2 + 2 = 4 unknowns for its three phases. The
    // assertion ends the test on a mismatch, before the loop reads unknowns by position.
    ASSERT_EQ(s.size(), 2u + n);
    EXPECT_EQ(s.unknownTag(0), "T");
    EXPECT_EQ(s.unknownTag(1), "P");
    for (unsigned i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      // The tag counts the unknowns and not the phases: in the first case the liquid at position 2
      // has beta[1].
      EXPECT_EQ(s.unknownTag(i + 2), "beta[" + std::to_string(i) + "]");
      Phase::Generic::Interface& model =
          dynamic_cast<Phase::Generic*>(
              s.phases()[static_cast<std::size_t>(c.phasesWithUnknowns[i])])
              ->model();
      // The unknown must be the model's own variable, hence the comparison of addresses. It is
      // beta_ or delta_ by the kind of model, though the tag reads beta for both.
      const Value* expected = nullptr;
      if (auto* eos = dynamic_cast<Phase::EosInterface*>(&model)) expected = &eos->beta_;
      if (auto* iapws = dynamic_cast<Phase::IapwsInterface*>(&model)) expected = &iapws->delta_;
      EXPECT_EQ(s.unknown(i + 2), expected);
      EXPECT_EQ(s.scaler(i + 2).mode(), Orvan::Utility::ScalingMode::rational);
      // Each branch is bounded by its own limit, so the ranges may overlap, as they do from 0.3 to
      // 0.7 in the first case, or meet at 1 as in the second.
      EXPECT_DOUBLE_EQ(s.scaler(i + 2).xmin(), c.ranges[i].first);
      EXPECT_DOUBLE_EQ(s.scaler(i + 2).xmax(), c.ranges[i].second);
    }
  }
}

TEST_F(StreamPhaseList, SetphasePutsEverythingIntoOnePhase) {
  ListStream s("S", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"});
  auto* total = dynamic_cast<Phase::MassMolar*>(s.Tphase);
  // The total's composition is the source: setphase copies it into the chosen phase.
  total->x[0] = Value(0.25);
  total->x[1] = Value(0.75);
  s.setphase(PhaseIndex::liquid1);
  auto* vapor = dynamic_cast<Phase::MassMolar*>(s.phases()[0]);
  auto* liquid = dynamic_cast<Phase::MassMolar*>(s.phases()[1]);
  EXPECT_DOUBLE_EQ(liquid->fraction.toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(liquid->x[0].toDouble(), 0.25);
  EXPECT_DOUBLE_EQ(liquid->x[1].toDouble(), 0.75);
  // The phase left empty loses its composition too, so its mole fractions add up to 0 and not to
  // 1.
  EXPECT_DOUBLE_EQ(vapor->fraction.toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(vapor->x[0].toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(vapor->x[1].toDouble(), 0.0);
}

// No phase has the index: refused before any phase changes.
TEST_F(StreamPhaseList, SetphaseRefusalChangesNothing) {
  ListStream s("S", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"});
  auto* vapor = dynamic_cast<Phase::MassMolar*>(s.phases()[0]);
  // Marked values that a partly done setphase would overwrite: it sets the fraction to 0 or 1 and
  // the composition to zeros or the total's.
  vapor->fraction = Value(0.4);
  vapor->x[0] = Value(0.9);
  const std::string message = errorOf([&] { s.setphase(PhaseIndex::solid1); });
  EXPECT_NE(message.find("Unsupported option solid1 for String PhaseIndex in model S of type "
                         "StreamTestList"),
            std::string::npos)
      << message;
  EXPECT_DOUBLE_EQ(vapor->fraction.toDouble(), 0.4);
  EXPECT_DOUBLE_EQ(vapor->x[0].toDouble(), 0.9);
  // Without listed phases even the vapour index is refused.
  ListStream empty("E", {});
  EXPECT_THROW(empty.setphase(PhaseIndex::vapor), Error);
}

TEST_F(StreamPhaseList, NumberOfPhasesOfAnUnknownType) {
  ListStream s("S", {});
  // The value 4 is none of vapour, liquid and solid. It raises an error, whereas a known type
  // without phases counts 0.
  const std::string message = errorOf([&] { s.numberOfPhases(static_cast<PhaseType>(4)); });
  EXPECT_NE(message.find("Unsupported option Null for String PhaseType in model S"),
            std::string::npos)
      << message;
}

TEST_F(StreamPhaseList, PhaseFractionIsTheFlashFraction) {
  ListStream s("S", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"});
  s.phases()[0]->fraction = Value(0.3);
  // Both calls must refer to one variable; equal copies would fail this comparison of addresses.
  EXPECT_EQ(&s.phase_fraction(s.phases()[0]), &s.Fraction(PhaseIndex::vapor, false));
  EXPECT_DOUBLE_EQ(s.phase_fraction(s.phases()[0]).toDouble(), 0.3);
}
