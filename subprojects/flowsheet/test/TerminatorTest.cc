// The source and sink of a flowsheet: tag check, port limits also after a restore, the
// balances they report, their registration, and the source calculating its outlets.
#include <gtest/gtest.h>

#include "FlowsheetTesting.h"
#include "orvan/flowsheet/FactoryFlowsheets.h"
#include "orvan/flowsheet/Terminator.h"
#include "orvan/persistency/TypeDescriptor.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testflowsheet::WithSheet;

namespace {
class TerminatorTest : public WithSheet {};

// Creates a terminator through the factory, with no store to restore from. A refused tag throws
// during creation, so the caller gets no object.
std::unique_ptr<Terminator> terminator(const std::string& tag) {
  return std::unique_ptr<Terminator>(dynamic_cast<Terminator*>(
      NodeFactory().create("Terminator", Defaults(tag, "t"), 0, nullptr, nullptr, nullptr)));
}
}  // namespace

TEST_F(TerminatorTest, OnlySourceAndSink) {
  const std::string message = errorOf([] { terminator("middle"); });
  EXPECT_NE(message.find("Flowsheet connectivity error: middle invalid tag for Terminator: only "
                         "source or sink allowed"),
            std::string::npos)
      << message;
  auto source = terminator("source");
  auto sink = terminator("sink");
  EXPECT_EQ(source->maxNIn.value, 0);
  // A limit of 0 forbids connections on that side and -1 sets no limit: a source has only outlets,
  // a sink only inlets.
  EXPECT_EQ(source->maxNOut.value, -1);
  EXPECT_EQ(sink->maxNIn.value, -1);
  EXPECT_EQ(sink->maxNOut.value, 0);
  EXPECT_EQ(source->type(), "Terminator");
  EXPECT_EQ(source->objectiveFunction(), nullptr);
}

TEST_F(TerminatorTest, LimitsFollowTheTagAfterARestore) {
  auto source = terminator("source");
  // Neither number is valid for a source, so if the restore kept them instead of deriving the
  // limits from the tag, 7 and 3 would show up below.
  source->maxNIn = 7;
  source->maxNOut = 3;
  MemoryPersistency store;
  const uint32_t id = source->insert(&store);
  // The defaults are empty here; the tag comes from the store, found by the id that insert
  // returned.
  std::unique_ptr<Node> back(
      NodeFactory().create("Terminator", Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<Terminator*>(back.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->tag(), "source");
  EXPECT_EQ(restored->maxNIn.value, 0);
  EXPECT_EQ(restored->maxNOut.value, -1);
}

TEST_F(TerminatorTest, RegisteredFirstAmongTheFlowsheetTypes) {
  EXPECT_GE(FactoryFlowsheets::instances(), 1);
  const auto& d = NodeFactory().typeDescriptor("Terminator");
  EXPECT_EQ(d.category, "unit");
  EXPECT_EQ(d.description, "Source or sink of all streams entering a flowsheet");
  EXPECT_FALSE(d.instantiable);
  EXPECT_EQ(d.icon, "unit");
  EXPECT_TRUE(d.integerOptions.empty());
  EXPECT_TRUE(d.stringOptions.empty());
  {
    // The count follows the lifetime of the factory objects: 2 while this one exists, and 1 again
    // after the block ends.
    FactoryFlowsheets second;
    EXPECT_EQ(FactoryFlowsheets::instances(), 2);
  }
  EXPECT_EQ(FactoryFlowsheets::instances(), 1);
}

// A source whose two feeds carry 1 and 2 kg/s balances to -3 kg/s, the sink receiving them
// to 3 kg/s; the source's calculation flashes both feeds.
TEST_F(TerminatorTest, BalancesAreTheirOwnNetFlows) {
  auto fs = testflowsheet::newSheet();
  fs->addStream("StreamVapor", testflowsheet::stream("F1"), "source", "out", "sink", "in");
  fs->addStream("StreamVapor", testflowsheet::stream("F2"), "source", "out", "sink", "in");
  auto& f1 = dynamic_cast<Stream&>(fs->at("F1"));
  auto& f2 = dynamic_cast<Stream&>(fs->at("F2"));
  // At 1 kmol/s the mass flow equals the molar mass, so dividing by it turns 1 and 2 kg/s into
  // molar flows. The value serves F2 as well, because no call passes a composition and both feeds
  // have the same one.
  testrouting::setState(f1, 1e5, 300.0, 1.0);
  const double amw = f1.Tphase->mdot.toDouble();  // kg per kmol
  testrouting::setState(f1, 1e5, 300.0, 1.0 / amw);
  testrouting::setState(f2, 1e5, 300.0, 2.0 / amw);
  auto& source = dynamic_cast<Terminator&>(fs->at("source"));
  auto& sink = dynamic_cast<Terminator&>(fs->at("sink"));
  // Only the increase is checked, so calculations already made while setting the state do not
  // matter.
  const int before = f1.nCalculations.value;
  source.calculate(0);
  EXPECT_EQ(f1.nCalculations.value, before + 1);
  // The balance is inflow minus outflow: 0 - (1 + 2) = -3 for the source and (1 + 2) - 0 = 3 for
  // the sink.
  source.calculateBalance();
  sink.calculateBalance();
  EXPECT_NEAR(source.massBalance().toDouble(), -3.0, 1e-9);
  EXPECT_NEAR(sink.massBalance().toDouble(), 3.0, 1e-9);
  EXPECT_EQ(sink.energyBalance().toDouble(), sink.cduty.toDouble());
  // The sink has no outlets to calculate, yet the call still ends its pristine state.
  sink.calculate(0);
  EXPECT_FALSE(sink.isPristine());
}
