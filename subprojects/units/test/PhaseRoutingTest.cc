// The splitter and the degasser on a flashed propane/n-butane feed, 50/50 at 5 bar and
// 300 K: the two-phase split is worked by hand from the ideal K values (two components:
// x1 = (1 - K2) / (K1 - K2), y1 = K1 x1, vapour fraction (z1 - x1) / (y1 - x1)), and the
// outlets must carry exactly those phases.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/units/Degasser.h"
#include "orvan/units/Splitter.h"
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

Phase::MassMolarProperties& molar(Phase::Mass* p) {
  return dynamic_cast<Phase::MassMolarProperties&>(*p);
}

class PhaseRouting : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::propane("C3H8"));
    components.addcomp(new purecomps::butane("C4H10"));
    const double K1 = components[0]->kvli(Value(300.0, "K"), Value(5e5, "Pa")).toDouble();
    const double K2 = components[1]->kvli(Value(300.0, "K"), Value(5e5, "Pa")).toDouble();
    x1 = (1.0 - K2) / (K1 - K2);
    y1 = K1 * x1;
    beta = (0.5 - x1) / (y1 - x1);
    in = stream("IN", "StreamIdealLiquidVapor");
    setState(*in, 5e5, 300.0, feedFlow, {0.5, 0.5});
    ASSERT_TRUE(in->errors.value.empty());
  }
  void TearDown() override {
    in.reset();
    components.clear();
  }
  Phase::Mass* vapourOf(Stream& s) { return s.findPhase(PhaseIndex::vapor); }
  Phase::Mass* liquidOf(Stream& s) { return s.findPhase(PhaseIndex::liquid1); }

  double x1 = 0, y1 = 0, beta = 0;
  std::unique_ptr<Stream> in;
};

}  // namespace

TEST_F(PhaseRouting, TheFeedSplitsAsWorkedByHand) {
  ASSERT_GT(beta, 0.05);
  ASSERT_LT(beta, 0.95);
  EXPECT_NEAR(vapourOf(*in)->fraction.toDouble(), beta, 1e-6);
  EXPECT_NEAR(molar(vapourOf(*in)).x[0].toDouble(), y1, 1e-6);
  EXPECT_NEAR(molar(liquidOf(*in)).x[0].toDouble(), x1, 1e-6);
  EXPECT_EQ(in->phaseIndex(0), PhaseIndex::vapor);
}

// Vapour to out1, liquid to out2, whole; then revert rebuilds the inlet's phases.
TEST_F(PhaseRouting, SplitterSendsEachPhaseToItsOutlet) {
  Splitter unit(Defaults("SPL", ""), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(unit.type(), "Splitter");
  auto v = stream("V", "StreamVapor");
  auto l = stream("L", "StreamLiquid");
  connect(unit, *in, "in1");
  connect(unit, *v, "out1");
  connect(unit, *l, "out2");
  unit.go(Calculatable::sequential, 0);
  ASSERT_TRUE(unit.errors.value.empty()) << unit.errors.value.front();
  EXPECT_EQ(unit.nCalculations.value, 1);
  EXPECT_NEAR(total(*v).ndot.toDouble(), beta * feedFlow, 1e-8);
  EXPECT_NEAR(total(*l).ndot.toDouble(), (1 - beta) * feedFlow, 1e-8);
  EXPECT_NEAR(total(*v).x[0].toDouble(), y1, 1e-6);
  EXPECT_NEAR(total(*l).x[0].toDouble(), x1, 1e-6);
  for (Stream* s : {v.get(), l.get()}) {
    EXPECT_EQ(s->Tphase->fraction.toDouble(), 1.0);
    EXPECT_EQ(s->T.toDouble(), 300.0);
    EXPECT_EQ(s->P.toDouble(), 5e5);
    EXPECT_EQ(s->flashoption.value, "PH");
  }
  // Scramble the inlet's phases; revert gives them back from the outlets.
  vapourOf(*in)->fraction = Value(0.9);
  molar(liquidOf(*in)).ndot = Value(1.0, "kmol/s");
  unit.revert();
  EXPECT_NEAR(vapourOf(*in)->fraction.toDouble(), beta, 1e-8);
  EXPECT_NEAR(liquidOf(*in)->fraction.toDouble(), 1 - beta, 1e-8);
  EXPECT_NEAR(molar(liquidOf(*in)).ndot.toDouble(), (1 - beta) * feedFlow, 1e-8);
  // Outlets without flow: the inlet's fractions stay, no 0/0.
  total(*v).ndot.clear();
  total(*l).ndot.clear();
  unit.revert();
  EXPECT_NEAR(vapourOf(*in)->fraction.toDouble(), beta, 1e-8);
  EXPECT_NEAR(liquidOf(*in)->fraction.toDouble(), 1 - beta, 1e-8);
}

TEST_F(PhaseRouting, SplitterIntoTwoPhaseOutlets) {
  Splitter unit(Defaults("SPL", ""), 0, nullptr, nullptr, nullptr);
  auto a = stream("A", "StreamIdealLiquidVapor");
  auto b = stream("B", "StreamIdealLiquidVapor");
  connect(unit, *in, "in1");
  connect(unit, *a, "out1");
  connect(unit, *b, "out2");
  unit.go(Calculatable::sequential, 0);
  EXPECT_EQ(vapourOf(*a)->fraction.toDouble(), 1.0);
  EXPECT_EQ(liquidOf(*a)->fraction.toDouble(), 0.0);
  EXPECT_EQ(molar(liquidOf(*a)).ndotcomps[0].toDouble(), 0.0);
  EXPECT_NEAR(molar(vapourOf(*a)).ndot.toDouble(), beta * feedFlow, 1e-8);
  EXPECT_EQ(vapourOf(*b)->fraction.toDouble(), 0.0);
  EXPECT_EQ(liquidOf(*b)->fraction.toDouble(), 1.0);
  EXPECT_NEAR(molar(liquidOf(*b)).ndot.toDouble(), (1 - beta) * feedFlow, 1e-8);
}

// Outlets that cannot take their phase, and outlet sets that do not fit the inlet.
TEST_F(PhaseRouting, SplitterRefusals) {
  {
    Splitter unit(Defaults("SPL", ""), 0, nullptr, nullptr, nullptr);
    auto l = stream("L", "StreamLiquid");
    auto v = stream("V", "StreamVapor");
    connect(unit, *in, "in1");
    connect(unit, *l, "out1");
    connect(unit, *v, "out2");
    const std::string message = errorOf([&] { unit.go(Calculatable::sequential, 0); });
    EXPECT_NE(message.find("incompatible phase type vapor for stream L"), std::string::npos)
        << message;
  }
  {
    Splitter unit(Defaults("SPL", ""), 0, nullptr, nullptr, nullptr);
    auto ll = stream("LL", "StreamNrtl1LiquidLiquid");
    auto l = stream("L", "StreamLiquid");
    connect(unit, *in, "in1");
    connect(unit, *ll, "out1");
    connect(unit, *l, "out2");
    const std::string message = errorOf([&] { unit.go(Calculatable::sequential, 0); });
    EXPECT_NE(message.find("phase id vapor missing"), std::string::npos) << message;
  }
  for (int connected : {1, 3}) {
    SCOPED_TRACE(connected);
    Splitter unit(Defaults("SPL", ""), 0, nullptr, nullptr, nullptr);
    std::vector<std::unique_ptr<Stream>> outs;
    connect(unit, *in, "in1");
    for (int k = 1; k <= connected; ++k) {
      outs.push_back(stream("O" + std::to_string(k)));
      connect(unit, *outs.back(), "out" + std::to_string(k));
    }
    const double before = total(*outs[0]).ndot.toDouble();
    unit.go(Calculatable::sequential, 0);
    ASSERT_EQ(unit.errors.value.size(), 1u);
    EXPECT_EQ(unit.nCalculations.value, 0);
    EXPECT_EQ(total(*outs[0]).ndot.toDouble(), before);
  }
}

TEST_F(PhaseRouting, SplitterBypassesAnEmptyInlet) {
  setState(*in, 5e5, 300.0, 0.0, {0.5, 0.5});
  Splitter unit(Defaults("SPL", ""), 0, nullptr, nullptr, nullptr);
  auto v = stream("V", "StreamVapor");
  auto l = stream("L", "StreamVapor");
  connect(unit, *in, "in1");
  connect(unit, *v, "out1");
  connect(unit, *l, "out2");
  unit.go(Calculatable::sequential, 0);
  ASSERT_EQ(unit.warnings.value.size(), 1u);
  EXPECT_EQ(unit.warnings.value.front(), "Empty inlet stream, bypassing block");
  EXPECT_EQ(unit.nCalculations.value, 1);
  for (Stream* s : {v.get(), l.get()}) {
    EXPECT_EQ(total(*s).ndot.toDouble(), 0.0);
    EXPECT_EQ(s->Tphase->fraction.toDouble(), 1.0);
    EXPECT_EQ(s->P.toDouble(), 5e5);
  }
}

// Single-phase outlets: vapour with fraction 1, condensate with (1 - beta) / (1 - beta) = 1.
TEST_F(PhaseRouting, DegasserSeparatesTheVapour) {
  Degasser unit(Defaults("DEG", ""), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(unit.type(), "Degasser");
  auto v = stream("V", "StreamVapor");
  auto c = stream("C", "StreamLiquid");
  connect(unit, *in, "in1");
  connect(unit, *v, "vapor");
  connect(unit, *c, "condensate");
  unit.go(Calculatable::sequential, 0);
  ASSERT_TRUE(unit.errors.value.empty()) << unit.errors.value.front();
  EXPECT_EQ(unit.nCalculations.value, 1);
  EXPECT_EQ(vapourOf(*v)->fraction.toDouble(), 1.0);
  EXPECT_NEAR(molar(vapourOf(*v)).ndot.toDouble(), beta * feedFlow, 1e-8);
  EXPECT_NEAR(liquidOf(*c)->fraction.toDouble(), 1.0, 1e-12);
  EXPECT_NEAR(molar(liquidOf(*c)).ndot.toDouble(), (1 - beta) * feedFlow, 1e-8);
  EXPECT_NEAR(molar(liquidOf(*c)).x[0].toDouble(), x1, 1e-6);
  for (Stream* s : {v.get(), c.get()}) {
    EXPECT_EQ(s->T.toDouble(), 300.0);
    EXPECT_EQ(s->P.toDouble(), 5e5);
    EXPECT_EQ(s->flashoption.value, "PH");
  }
  EXPECT_EQ(unit.locationFromPort("out1"), VertexBase::north);
  EXPECT_EQ(unit.locationFromPort("out2"), VertexBase::south);
  EXPECT_EQ(unit.locationFromPort("vapor"), VertexBase::west);
  EXPECT_EQ(unit.locationFromPort("in1"), VertexBase::west);
}

// A vapour-liquid condensate: its vapour phase empty, its total phase the inlet's liquid.
// Then revert rebuilds the inlet from both outlets.
TEST_F(PhaseRouting, DegasserIntoATwoPhaseCondensateAndBack) {
  Degasser unit(Defaults("DEG", ""), 0, nullptr, nullptr, nullptr);
  auto v = stream("V", "StreamVapor");
  auto c = stream("C", "StreamIdealLiquidVapor");
  connect(unit, *in, "in1");
  connect(unit, *v, "out1");
  connect(unit, *c, "out2");
  unit.go(Calculatable::sequential, 0);
  ASSERT_TRUE(unit.errors.value.empty()) << unit.errors.value.front();
  EXPECT_EQ(vapourOf(*c)->fraction.toDouble(), 0.0);
  EXPECT_NEAR(liquidOf(*c)->fraction.toDouble(), 1.0, 1e-12);
  EXPECT_NEAR(total(*c).ndot.toDouble(), (1 - beta) * feedFlow, 1e-8);
  EXPECT_NEAR(total(*c).x[0].toDouble(), x1, 1e-6);
  EXPECT_NEAR(total(*c).ndotcomps[1].toDouble(), (1 - beta) * feedFlow * (1 - x1), 1e-8);

  in->T = Value(999.0, "K");
  vapourOf(*in)->fraction = Value(0.9);
  total(*in).ndot = Value(7.0, "kmol/s");
  unit.revert();
  EXPECT_EQ(in->T.toDouble(), 300.0);
  EXPECT_NEAR(vapourOf(*in)->fraction.toDouble(), beta, 1e-8);
  EXPECT_NEAR(liquidOf(*in)->fraction.toDouble(), 1 - beta, 1e-8);
  EXPECT_NEAR(total(*in).ndot.toDouble(), feedFlow, 1e-8);
  EXPECT_NEAR(total(*in).ndotcomps[0].toDouble(), 0.5 * feedFlow, 1e-8);
}

// A cubic two-phase condensate outlet: the degasser forms its totals before the stream's
// first flash, on a reduced density that holds no unit until then (an "incompatible units"
// error if it is read so). Then the outlet calculates as a stream of its own.
TEST_F(PhaseRouting, DegasserIntoACubicCondensate) {
  for (const char* type : {"StreamPengRobinsonLiquidVapor", "StreamKwongRedlichSoaveLiquidVapor"}) {
    SCOPED_TRACE(type);
    Degasser unit(Defaults("DEG", ""), 0, nullptr, nullptr, nullptr);
    auto v = stream("V", "StreamVapor");
    auto c = stream("C", type);
    connect(unit, *in, "in1");
    connect(unit, *v, "out1");
    connect(unit, *c, "out2");
    unit.go(Calculatable::sequential, 0);
    ASSERT_TRUE(unit.errors.value.empty()) << unit.errors.value.front();
    EXPECT_NEAR(total(*c).ndot.toDouble(), (1 - beta) * feedFlow, 1e-8);
    c->go(Calculatable::sequential, 0);
    EXPECT_TRUE(c->errors.value.empty()) << c->errors.value.front();
  }
}

// A condensate of two phases holds the inlet's liquid: its total carries that liquid's
// enthalpy whatever split its own flash held before (a fresh stream's is half vapour), so
// its own flash at that enthalpy ends at the inlet's temperature, all liquid. Over inlets
// across the two-phase range at 5 bar, into condensates of three stream types.
TEST_F(PhaseRouting, DegasserCondensateOfTwoPhasesHoldsTheLiquidsEnthalpy) {
  int cases = 0, wrong = 0;
  for (double T : {296.0, 298.0, 300.0, 302.0, 304.0}) {
    setState(*in, 5e5, T, feedFlow, {0.5, 0.5});
    ASSERT_TRUE(in->errors.value.empty()) << in->errors.value.front();
    const double a = vapourOf(*in)->fraction.toDouble();
    ASSERT_GT(a, 0.0) << T;
    ASSERT_LT(a, 1.0) << T;
    const double Hliquid = molar(liquidOf(*in)).H.toDouble();
    for (const char* type : {"StreamIdealLiquidVapor", "StreamPengRobinsonLiquidVapor",
                             "StreamKwongRedlichSoaveLiquidVapor"}) {
      SCOPED_TRACE(std::string(type) + " " + std::to_string(T) + " K");
      Degasser unit(Defaults("DEG", ""), 0, nullptr, nullptr, nullptr);
      auto v = stream("V", "StreamVapor");
      auto c = stream("C", type);
      connect(unit, *in, "in1");
      connect(unit, *v, "out1");
      connect(unit, *c, "out2");
      unit.go(Calculatable::sequential, 0);
      ASSERT_TRUE(unit.errors.value.empty()) << unit.errors.value.front();
      ++cases;
      bool right = std::fabs(total(*c).H.toDouble() - Hliquid) <= 1e-9 * std::fabs(Hliquid);
      // The ideal condensate is the inlet's own model: its flash returns the inlet's liquid.
      if (std::string(type) == "StreamIdealLiquidVapor") {
        c->go(Calculatable::sequential, 0);
        right = right && c->errors.value.empty() && std::fabs(c->T.toDouble() - T) <= 1e-6 &&
                vapourOf(*c)->fraction.toDouble() <= 1e-6;
      }
      EXPECT_TRUE(right) << "H " << total(*c).H.toDouble() << " against " << Hliquid << ", T "
                         << c->T.toDouble();
      wrong += !right;
    }
  }
  EXPECT_EQ(cases, 15);
  EXPECT_EQ(wrong, 0);
}

// Streams that do not suit the degasser are refused before any stream changes; an unconnected
// outlet raises.
TEST_F(PhaseRouting, DegasserRefusals) {
  struct Case {
    const char* vapour;
    const char* condensate;
    const char* message;
  };
  const Case cases[] = {
      {"StreamLiquid", "StreamLiquid", "no vapor phase in the vapor outlet"},
      {"StreamVapor", "StreamVapor", "no phase liquid1 in the condensate"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    Degasser unit(Defaults("DEG", ""), 0, nullptr, nullptr, nullptr);
    auto v = stream("V", k.vapour);
    auto c = stream("C", k.condensate);
    connect(unit, *in, "in1");
    connect(unit, *v, "out1");
    connect(unit, *c, "out2");
    const double before = v->T.toDouble();
    unit.go(Calculatable::sequential, 0);
    ASSERT_EQ(unit.errors.value.size(), 1u);
    EXPECT_NE(unit.errors.value.front().find(k.message), std::string::npos)
        << unit.errors.value.front();
    EXPECT_EQ(unit.nCalculations.value, 0);
    EXPECT_EQ(v->T.toDouble(), before);
  }
  Degasser unit(Defaults("DEG", ""), 0, nullptr, nullptr, nullptr);
  auto v = stream("V", "StreamVapor");
  connect(unit, *in, "in1");
  connect(unit, *v, "out1");
  EXPECT_THROW(unit.go(Calculatable::sequential, 0), Error);
}

// The condensate's fractions are the inlet's renormalised to the vapour-free rest: 0.75 of
// the inlet in liquid with 0.25 vapour gives 0.75 / 0.75 = 1; all vapour gives 0, no 0/0.
TEST_F(PhaseRouting, DegasserRenormalisesTheCondensateFractions) {
  struct Case {
    double vapour, liquid, condensate;
  };
  for (const Case& k : {Case{0.25, 0.75, 1.0}, Case{1.0, 0.0, 0.0}}) {
    SCOPED_TRACE(k.vapour);
    Degasser unit(Defaults("DEG", ""), 0, nullptr, nullptr, nullptr);
    auto v = stream("V", "StreamVapor");
    auto c = stream("C", "StreamLiquid");
    connect(unit, *in, "in1");
    connect(unit, *v, "out1");
    connect(unit, *c, "out2");
    vapourOf(*in)->fraction = Value(k.vapour);
    liquidOf(*in)->fraction = Value(k.liquid);
    unit.go(Calculatable::sequential, 0);
    EXPECT_EQ(vapourOf(*v)->fraction.toDouble(), 1.0);
    EXPECT_NEAR(liquidOf(*c)->fraction.toDouble(), k.condensate, 1e-15);
  }
}
