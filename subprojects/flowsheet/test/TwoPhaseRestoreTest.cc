// A flowsheet with vapour-liquid streams, stored and restored, goes straight to the
// simultaneous solution from the stored phase compositions.
#include <gtest/gtest.h>

#include <memory>

#include "FlowsheetTesting.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/persistency/testing/MemoryPersistency.h"

using Orvan::Persistency::Defaults;

namespace {
using TwoPhaseRestoreTest = testflowsheet::WithSheet;
}  // namespace

TEST_F(TwoPhaseRestoreTest, RestoredVapourLiquidStreamSolvesAgain) {
  // The component list is shared, so it is replaced before any stream is built. The feed's {0.5,
  // 0.5} follows the order of adding: propane, then butane.
  components.clear();
  components.addcomp(new purecomps::propane("C3H8"));
  components.addcomp(new purecomps::butane("NC4H10"));
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", testflowsheet::unit("M"));
  fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("F"), "source", "out", "M", "in");
  fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("P"), "M", "out", "sink", "in");
  testrouting::setState(dynamic_cast<Stream&>(fs->at("F")), p0, 250.0, 0.01, {0.5, 0.5});
  fs->calculate(0);
  // Stops here on an error, since an unsolved sheet would give no reference for the comparison
  // below.
  ASSERT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
  MemoryPersistency store;
  const uint32_t id = fs->insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create("TestSheet", Defaults(), id, &store, nullptr, nullptr));
  auto& back = dynamic_cast<TestSheet&>(*node);
  // The tear streams and the data that is not stored are set up again before the restored sheet
  // calculates.
  back.restoreCuts();
  back.initializeNonPersistents();
  back.calculate(0);
  // Solving without an error is not enough: the fraction of the first component, propane, must
  // also match the original sheet's in both phases.
  EXPECT_TRUE(back.errors.value.empty()) << back.errors.value.front();
  for (const char* phase : {"P:Vphase", "P:Lphase"})
    EXPECT_NEAR(back.at(phase).Q("x[0]").toDouble(), fs->at(phase).Q("x[0]").toDouble(), 1e-9)
        << phase;
}
