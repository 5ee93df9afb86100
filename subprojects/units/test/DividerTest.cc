// The divider: every outlet is a copy of the inlet scaled by its effective share, the last
// outlet taking the remainder, left ready for an enthalpy flash; connected outlets other
// than "nOutlets" are refused before any stream changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/units/Divider.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;
using testrouting::componentFlow;
using testrouting::connect;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

class DividerCalc : public testrouting::WithKernelComponents {
protected:
  Divider& build(int n, int connected) {
    divider = std::make_unique<Divider>(Defaults("DIV", "divider")("nOutlets", n), 0, nullptr,
                                        nullptr, nullptr);
    in = stream("IN");
    setState(*in, 3e5, 330.0, 2e-3);
    connect(*divider, *in, "in1");
    for (int k = 0; k < connected; ++k) {
      outs.push_back(stream("OUT" + std::to_string(k + 1)));
      connect(*divider, *outs.back(), "out" + std::to_string(k + 1));
    }
    return *divider;
  }

  std::unique_ptr<Divider> divider;
  std::unique_ptr<Stream> in;
  std::vector<std::unique_ptr<Stream>> outs;
};

}  // namespace

TEST_F(DividerCalc, DefaultsToTwoEqualShares) {
  Divider unit(Defaults("DIV", ""), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(unit.type(), "Divider");
  EXPECT_EQ(unit.nOutlets.value, 2);
  ASSERT_EQ(unit.outSplit.size(), 2u);
  EXPECT_EQ(unit.outSplit[0].toDouble(), 0.5);
  EXPECT_EQ(unit.outSplit[1].toDouble(), 0.5);
  EXPECT_EQ(unit.outSplit[1].tag(), "outSplit[1]");
  EXPECT_EQ(unit.objectiveFunction(), nullptr);
  // Beyond the port numbers: refused before anything is allocated for it.
  EXPECT_THROW(
      { Divider big(Defaults("DIV", "")("nOutlets", 2000000000), 0, nullptr, nullptr, nullptr); },
      Error);
}

// The worked shares, flows and states of the outlets.
TEST_F(DividerCalc, SharesFromTheSplitFractions) {
  struct Case {
    std::vector<double> split;
    std::vector<double> share;
  };
  const Case cases[] = {
      {{0.3, 0.5}, {0.3, 0.7}},
      {{0.8, 0.6, 0.1}, {0.8 / 1.4, 0.6 / 1.4, 0.0}},
      {{0.5, 0.5, 0.7}, {0.5, 0.5, 0.0}},
      {{0.0, 0.0, 0.0}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {{0.5, -0.5}, {0.5, 0.5}},
      {{-0.2, 0.4, 0.1}, {0.0, 0.4, 0.6}},
      {{0.25}, {1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.split));
    const int n = static_cast<int>(c.split.size());
    outs.clear();
    build(n, n);
    for (int k = 0; k < n; ++k) divider->outSplit[k] = Value(c.split[k]);
    divider->go(Calculatable::sequential, 0);
    ASSERT_TRUE(divider->errors.value.empty()) << divider->errors.value.front();
    EXPECT_EQ(divider->nCalculations.value, 1);
    double sum = 0;
    for (int k = 0; k < n; ++k) {
      SCOPED_TRACE(k);
      Stream& o = *outs[k];
      EXPECT_NEAR(total(o).ndot.toDouble(), c.share[k] * 2e-3, 1e-15);
      EXPECT_NEAR(componentFlow(o, 0), c.share[k] * 2e-3 * 0.34, 1e-15);
      EXPECT_EQ(o.T.toDouble(), 330.0);
      EXPECT_EQ(o.P.toDouble(), 3e5);
      EXPECT_EQ(o.flashoption.value, "PH");
      // The stored fractions are left as the user gave them.
      EXPECT_EQ(divider->outSplit[k].toDouble(), c.split[k]);
      sum += total(o).ndot.toDouble();
    }
    EXPECT_NEAR(sum, 2e-3, 1e-15);
  }
}

// An outlet count other than "nOutlets" changes no stream and counts no calculation.
TEST_F(DividerCalc, RefusesOtherOutletCounts) {
  for (int connected : {1, 3}) {
    SCOPED_TRACE(connected);
    outs.clear();
    build(2, connected);
    const double before = total(*outs[0]).ndot.toDouble();
    divider->go(Calculatable::sequential, 0);
    ASSERT_EQ(divider->errors.value.size(), 1u);
    EXPECT_NE(divider->errors.value.front().find("differ from nOutlets"), std::string::npos);
    EXPECT_EQ(divider->nCalculations.value, 0);
    for (const auto& o : outs) EXPECT_EQ(total(*o).ndot.toDouble(), before);
  }
}

TEST_F(DividerCalc, NothingConnected) {
  Divider unit(Defaults("DIV", ""), 0, nullptr, nullptr, nullptr);
  unit.go(Calculatable::sequential, 0);
  ASSERT_EQ(unit.errors.value.size(), 1u);
  EXPECT_EQ(unit.errors.value.front(), "no inlet connected, nothing to do");
  build(2, 0);
  divider->go(Calculatable::sequential, 0);
  ASSERT_EQ(divider->errors.value.size(), 1u);
  EXPECT_EQ(divider->errors.value.front(), "no outlet connected, nothing to do");
}

namespace {

// Water-steam outlets, new and restored from the store: the outlet's flash is estimated
// from its own state, never from the phases' fugacities before anything has computed them
// (which throws "incompatible units"), then flashed to the inlet's state.
TEST(DividerWaterSteam, NewAndRestoredOutlets) {
  components.clear();
  components.addcomp(new purecomps::water("H2O"));
  const std::string type = "StreamIapwsLiquidVapor";
  std::unique_ptr<Stream> in = stream("IN", type);
  setState(*in, 1e5, 360.0, 2e-3, {1.0});
  ASSERT_TRUE(in->errors.value.empty()) << in->errors.value.front();

  std::unique_ptr<Stream> fresh = stream("OUT1", type);
  MemoryPersistency store;
  std::unique_ptr<Stream> stored(dynamic_cast<Stream*>(
      NodeFactory().create(type, Defaults("OUT2", "water"), 0, nullptr, nullptr, nullptr)));
  setState(*stored, 1e5, 350.0, 1e-3, {1.0});
  ASSERT_TRUE(stored->errors.value.empty()) << stored->errors.value.front();
  const uint32_t id = stored->insert(&store);
  std::unique_ptr<Node> back(NodeFactory().create(type, Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<Stream*>(back.get());
  ASSERT_NE(restored, nullptr);
  restored->initializeNonPersistents();

  Divider divider(Defaults("DIV", "divider")("nOutlets", 2), 0, nullptr, nullptr, nullptr);
  connect(divider, *in, "in1");
  connect(divider, *fresh, "out1");
  connect(divider, *restored, "out2");
  divider.go(Calculatable::sequential, 0);
  ASSERT_TRUE(divider.errors.value.empty()) << divider.errors.value.front();
  for (Stream* o : {fresh.get(), restored}) {
    SCOPED_TRACE(o->tag());
    o->go(Calculatable::sequential, 0);
    ASSERT_TRUE(o->errors.value.empty()) << o->errors.value.front();
    EXPECT_NEAR(o->T.toDouble(), 360.0, 1e-6);
    EXPECT_NEAR(total(*o).v.toDouble(), total(*in).v.toDouble(), 1e-8 * total(*in).v.toDouble());
  }
  components.clear();
}

}  // namespace
