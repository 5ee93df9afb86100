// A stream stored and restored: the phases come back as the stored children, and the
// phase list, map, counts and indices, which are not stored, are rebuilt the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestComponents.h"
#include "TestStreams.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/MassMolar.h"
#include "orvan/utility/Enumerations.h"

using Orvan::Utility::PhaseIndex;
using Orvan::Utility::PhaseType;
using teststreams::ListStream;

namespace {

// The store is a member of the fixture, so it outlives the streams in the test body, which are
// built with its address.
class StreamStorage : public teststreams::WithComponents {
protected:
  void SetUp() override {
    // Two components must be set before a stream is built, because the test writes and reads x[1]
    // of a phase.
    teststreams::setComponents({{"A", 10, 30000, 2e7}, {"B", 20, 40000, 3e7}});
  }
  MemoryPersistency store;
};

}  // namespace

TEST_F(StreamStorage, RestoredStreamRebuildsItsPhaseList) {
  // Two phases share the type liquid, so the rebuilt indices have to tell a first liquid from a
  // second. The same list goes to both streams.
  const std::vector<std::string> types = {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>",
                                          "PhaseIdeal<liquid>"};
  ListStream s(Orvan::Persistency::Defaults("S", "stored stream"), 0, nullptr, nullptr, nullptr,
               types);
  s.T = Value(350.0, "K");
  s.flashoption = std::string("PH");
  s.flowoption = std::string("Mw");
  s.NITER_NLEFlash = 7;
  s.phases()[1]->fraction = Value(0.3);
  dynamic_cast<Phase::MassMolar&>(*s.phases()[2]).x[1] = Value(0.8);
  // The insert comes after all the changes above, so the stored record holds them; the id it
  // returns is what the second stream is built from.
  const uint32_t id = s.insert(&store);

  // Defaults are empty here, so the tag "S" checked below can only come from the store.
  ListStream back(Orvan::Persistency::Defaults(), id, &store, nullptr, nullptr, types);
  back.restore(&store);
  EXPECT_EQ(back.tag(), "S");
  EXPECT_EQ(back.children().size(), s.children().size());  // nothing created anew
  EXPECT_EQ(back.phasesmap, s.phasesmap);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(back.phaseIndex(k), s.phaseIndex(k));
    EXPECT_EQ(back.phases()[static_cast<std::size_t>(k)]->tag(),
              s.phases()[static_cast<std::size_t>(k)]->tag());
  }
  // One vapour and two liquids: the second liquid is the third entry of the list, whose tag counts
  // from zero.
  EXPECT_EQ(back.numberOfPhases(PhaseType::liquid), 2);
  EXPECT_EQ(back.findPhase(PhaseIndex::liquid2)->tag(), "Phase2");
  EXPECT_DOUBLE_EQ(back.T.toDouble(), 350.0);
  EXPECT_EQ(back.flashoption.value, "PH");
  EXPECT_EQ(back.flowoption.value, "Mw");
  EXPECT_EQ(back.NITER_NLEFlash.value, 7);
  EXPECT_DOUBLE_EQ(back.phases()[1]->fraction.toDouble(), 0.3);
  EXPECT_DOUBLE_EQ(dynamic_cast<Phase::MassMolar&>(*back.phases()[2]).x[1].toDouble(), 0.8);
  ASSERT_NE(back.Tphase, nullptr);
  EXPECT_EQ(back.Tphase->type(), "PhaseTotal");
}
