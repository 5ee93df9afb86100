// The flash splitter and flash degasser on propane/n-butane, 50/50 at 5 bar: the drum
// flashes the mixed feed at 300 K and its phases leave by separate outlets with the split
// worked by hand from the ideal K values (see PhaseRoutingTest).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/units/FlashSplitter.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseIndex;
using testrouting::connect;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

constexpr double feedFlow = 0.01;  // kmol/s

template <class T>
std::unique_ptr<T> create(const std::string& type, const Defaults& d = Defaults("FD", "drum")) {
  std::unique_ptr<Node> node(NodeFactory().create(type, d, 0, nullptr, nullptr, nullptr));
  return std::unique_ptr<T>(dynamic_cast<T*>(node.release()));
}

class FlashRouting : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::propane("C3H8"));
    components.addcomp(new purecomps::butane("C4H10"));
    const double K1 = components[0]->kvli(Value(300.0, "K"), Value(5e5, "Pa")).toDouble();
    const double K2 = components[1]->kvli(Value(300.0, "K"), Value(5e5, "Pa")).toDouble();
    x1 = (1.0 - K2) / (K1 - K2);
    beta = (0.5 - x1) / (K1 * x1 - x1);
    in = stream("IN", "StreamIdealLiquidVapor");
    // Fed warmer and at a higher pressure: the drum brings it to 5 bar and 300 K.
    setState(*in, 6e5, 330.0, feedFlow, {0.5, 0.5});
  }
  void TearDown() override {
    in.reset();
    components.clear();
  }
  template <class T>
  void configure(T& d) {
    d.T = Value(300.0, "K");
    d.P = Value(5e5, "Pa");
  }
  double x1 = 0, beta = 0;
  std::unique_ptr<Stream> in;
};

}  // namespace

TEST_F(FlashRouting, DegasserBuiltByPresetOnly) {
  auto d = create<FlashDegasser>("FlashDegasser<StreamIdealLiquidVapor>");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->type(), "FlashDegasser");
  EXPECT_EQ(d->embeddedTypeStream.value, "StreamIdealLiquidVapor");
  EXPECT_EQ(d->internalStream()->nphases(), 2u);
  EXPECT_EQ(d->maxNOut.value, 2);
  std::string port = "condensate";
  d->translate(port);
  EXPECT_EQ(port, "out2");
  EXPECT_EQ(d->locationFromPort("out1"), VertexBase::north);
  EXPECT_EQ(d->locationFromPort("out2"), VertexBase::south);
  EXPECT_EQ(d->locationFromPort("out3"), VertexBase::west);
  // By its own name the type is " ", which names no stream.
  const std::string message = errorOf([] { create<FlashDegasser>("FlashDegasser"); });
  EXPECT_NE(message.find("type   not found"), std::string::npos) << message;
  // An internal stream without a vapour phase cannot be degassed.
  const std::string noVapour = errorOf([] {
    FlashDegasser u(Defaults("FD", "")("embeddedTypeStream", "StreamIdealLiquidSolid"), 0, nullptr,
                    nullptr, nullptr);
  });
  EXPECT_NE(noVapour.find("has no vapor phase"), std::string::npos) << noVapour;
}

// Flashed at 5 bar and 300 K: the vapour outlet carries beta of the feed, the condensate the
// rest, both at the drum's state; the duty is the unit's energy balance.
TEST_F(FlashRouting, DegasserFlashesAndRoutes) {
  auto d = create<FlashDegasser>("FlashDegasser<StreamIdealLiquidVapor>");
  configure(*d);
  auto v = stream("V", "StreamVapor");
  auto c = stream("C", "StreamLiquid");
  connect(*d, *in, "in1");
  connect(*d, *v, "vapor");
  connect(*d, *c, "condensate");
  d->calculate(0);
  ASSERT_TRUE(d->errors.value.empty()) << d->errors.value.front();
  EXPECT_NEAR(d->alfa.toDouble(), beta, 1e-6);
  EXPECT_NEAR(total(*v).ndot.toDouble(), beta * feedFlow, 1e-8);
  EXPECT_NEAR(total(*c).ndot.toDouble(), (1 - beta) * feedFlow, 1e-8);
  EXPECT_NEAR(total(*c).x[0].toDouble(), x1, 1e-6);
  EXPECT_NEAR(v->T.toDouble(), 300.0, 1e-6);
  EXPECT_NEAR(c->P.toDouble(), 5e5, 1e-6);
  EXPECT_EQ(d->energyBalance().toDouble(), d->duty.toDouble());
  EXPECT_NE(d->duty.toDouble(), 0.0);

  // Replaced outlets: the routing follows the unit's current connections.
  d->detach("out2");
  auto c2 = stream("C2", "StreamLiquid");
  connect(*d, *c2, "out2");
  d->calculate(0);
  EXPECT_NEAR(total(*c2).ndot.toDouble(), (1 - beta) * feedFlow, 1e-8);

  // As after a restore: a new unit over the stored outlets recomposes its internal stream,
  // the vapour taking "alfa", the liquid its flow share.
  auto r = create<FlashDegasser>("FlashDegasser<StreamIdealLiquidVapor>");
  configure(*r);
  r->alfa = Value(0.3);
  connect(*r, *in, "in1");
  connect(*r, *v, "out1");
  connect(*r, *c2, "out2");
  r->initializeNonPersistents();
  Stream& s = *r->internalStream();
  EXPECT_DOUBLE_EQ(s.findPhase(PhaseIndex::vapor)->fraction.toDouble(), 0.3);
  EXPECT_NEAR(s.findPhase(PhaseIndex::liquid1)->fraction.toDouble(), 1 - beta, 1e-8);
  EXPECT_NEAR(total(s).ndot.toDouble(), feedFlow, 1e-8);
}

TEST_F(FlashRouting, DegasserBypassesAnEmptyInletAndRefusesMissingOutlets) {
  auto d = create<FlashDegasser>("FlashDegasser<StreamIdealLiquidVapor>");
  configure(*d);
  auto v = stream("V", "StreamVapor");
  connect(*d, *in, "in1");
  connect(*d, *v, "out1");
  d->calculate(0);
  ASSERT_EQ(d->errors.value.size(), 1u);
  EXPECT_NE(d->errors.value.front().find("must be connected"), std::string::npos);
  EXPECT_EQ(d->nCalculations.value, 0);

  auto c = stream("C", "StreamLiquid");
  connect(*d, *c, "out2");
  setState(*in, 6e5, 330.0, 0.0, {0.5, 0.5});
  d->calculate(0);
  EXPECT_EQ(d->warnings.value.back(), "Empty inlet stream, bypassing block");
  EXPECT_EQ(d->Tavg.toDouble(), 298.15);
  EXPECT_EQ(d->nCalculations.value, 1);
  EXPECT_EQ(total(*v).ndot.toDouble(), 0.0);
  EXPECT_EQ(total(*c).ndot.toDouble(), 0.0);
}

// A degasser that cooled a flow and then receives none holds no heat: its duty and
// entropy power are zero and its balance closes (the last flow's duty stayed and was
// reported as "energy flow unbalance").
TEST_F(FlashRouting, DegasserWithoutFlowHasNoDuty) {
  auto d = create<FlashDegasser>("FlashDegasser<StreamIdealLiquidVapor>");
  configure(*d);
  auto v = stream("V", "StreamVapor");
  auto c = stream("C", "StreamLiquid");
  connect(*d, *in, "in1");
  connect(*d, *v, "out1");
  connect(*d, *c, "out2");
  d->calculate(0);
  ASSERT_TRUE(d->errors.value.empty()) << d->errors.value.front();
  ASSERT_GT(std::fabs(d->duty.toDouble()), 1000.0);
  setState(*in, 6e5, 330.0, 0.0, {0.5, 0.5});
  d->calculate(0);
  EXPECT_EQ(d->warnings.value.back(), "Empty inlet stream, bypassing block");
  EXPECT_EQ(d->duty.toDouble(), 0.0);
  EXPECT_EQ(d->deltas.toDouble(), 0.0);
  d->checkBalance();
  for (const std::string& e : d->errors.value) EXPECT_NE(e, "energy flow unbalance");
  for (const std::string& w : d->warnings.value) EXPECT_NE(w, "energy flow unbalance");
}

// One outlet per phase of the internal stream, named after the phases.
TEST_F(FlashRouting, SplitterSendsEachPhaseOut) {
  FlashSplitter d(Defaults("FS", "")("embeddedTypeStream", "StreamIdealLiquidVapor"), 0, nullptr,
                  nullptr, nullptr);
  EXPECT_EQ(d.type(), "FlashSplitter");
  configure(d);
  std::string port = "liquid1";
  d.translate(port);
  EXPECT_EQ(port, "out2");
  EXPECT_EQ(d.locationFromPort("out9"), VertexBase::south);
  EXPECT_EQ(d.locationFromPort("vapor"), VertexBase::west);
  auto v = stream("V", "StreamVapor");
  auto l = stream("L", "StreamLiquid");
  connect(d, *in, "in1");
  connect(d, *v, "vapor");
  d.calculate(0);
  EXPECT_NE(d.errors.value.front().find("need outlets out1 to out2"), std::string::npos);
  connect(d, *l, "liquid1");
  d.calculate(0);
  ASSERT_TRUE(d.errors.value.empty()) << d.errors.value.front();
  EXPECT_NEAR(total(*v).ndot.toDouble(), beta * feedFlow, 1e-8);
  EXPECT_NEAR(total(*l).ndot.toDouble(), (1 - beta) * feedFlow, 1e-8);
  EXPECT_NEAR(total(*l).x[0].toDouble(), x1, 1e-6);
  // Outlets swapped: refused before anything changes.
  FlashSplitter w(Defaults("FS", "")("embeddedTypeStream", "StreamIdealLiquidVapor"), 0, nullptr,
                  nullptr, nullptr);
  connect(w, *in, "in1");
  connect(w, *l, "out1");
  connect(w, *v, "out2");
  w.calculate(0);
  EXPECT_NE(w.errors.value.front().find("cannot take phase vapor"), std::string::npos);
  EXPECT_EQ(w.nCalculations.value, 0);
}

// Without flow in the simultaneous mode the engine does not run, but the unit still writes
// the internal stream's residuals, finite, at the start of its vector.
TEST_F(FlashRouting, DegasserWithoutFlowStillWritesItsResiduals) {
  auto d = create<FlashDegasser>("FlashDegasser<StreamIdealLiquidVapor>");
  configure(*d);
  auto v = stream("V", "StreamVapor");
  auto c = stream("C", "StreamLiquid");
  connect(*d, *in, "in1");
  connect(*d, *v, "out1");
  connect(*d, *c, "out2");
  setState(*in, 6e5, 330.0, 0.0, {0.5, 0.5});
  d->go(Calculatable::simultaneous, 0);
  EXPECT_EQ(d->warnings.value.back(), "Empty inlet stream, bypassing block");
  ASSERT_GE(d->residuals.size(), static_cast<std::size_t>(d->streamResidualCount()));
  ASSERT_GT(d->streamResidualCount(), 0);
  for (int i = 0; i < d->streamResidualCount(); ++i)
    EXPECT_TRUE(std::isfinite(d->residuals[static_cast<std::size_t>(i)].toDouble())) << i;
}
