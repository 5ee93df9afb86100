// The flash drum at the edges of its states: an outlet whose flash would end beyond the
// temperature bound every stream flash keeps gets the stream's own refusal, as the same
// state flashed alone does; a drum whose feed stops moves nothing (no duty, no reaction)
// and, fed again, gives the answer of a fresh drum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/Mass.h"
#include "orvan/units/FlashDrum.h"
#include "orvan/units/Reaction.h"
#include "orvan/units/testing/RoutingStreams.h"

using Orvan::Persistency::Defaults;
using testrouting::connect;
using testrouting::enthalpyFlow;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

std::unique_ptr<FlashDrum> drum(const Defaults& d = Defaults("D", "drum")) {
  std::unique_ptr<Node> node(NodeFactory().create("FlashDrum", d, 0, nullptr, nullptr, nullptr));
  return std::unique_ptr<FlashDrum>(dynamic_cast<FlashDrum*>(node.release()));
}

// CO2, CH4, H2O, N2, O2 (and CO, H2 for the reactive cases).
const std::vector<double> air = {0.0, 0.0, 0.0, 0.79, 0.21};

// A lone stream of the feed's composition and pressure flashed PH at a molar enthalpy:
// whether it found its state, and its temperature.
struct Lone {
  bool ok;
  double T;
  std::string error;
};
Lone flashedAlone(const std::vector<double>& x, double P, double ndot, double H) {
  auto s = stream("ALONE");
  setState(*s, P, 1000.0, ndot, x);
  total(*s).H = Value(H, "J/kmol");
  s->setFlash(Orvan::Utility::FlashMode::PH);
  s->go(Calculatable::sequential, 0);
  return {s->errors.value.empty(), s->T.toDouble(),
          s->errors.value.empty() ? std::string() : s->errors.value.front()};
}

using DrumAtTheBound = testrouting::WithKernelComponents;

}  // namespace

// A drum "PH" at 1 bar that takes 1e6 W from 0.02 kmol/s of air at 1400 K would heat it to
// about 2780 K: beyond the 1500 K every stream flash is kept within, where the same
// composition flashed alone at that enthalpy is refused. The drum records the same refusal;
// over a sweep of duties the drum and the lone flash agree on every case: the same
// temperature where both succeed, an error on both where either fails.
TEST_F(DrumAtTheBound, OutletBeyondTheTemperatureBoundIsRefusedAsAlone) {
  int agreed = 0, refusedBoth = 0, wrong = 0;
  for (double duty : {4e5, 2e5, 0.0, -4e4, -1e5, -3e5, -6e5, -1e6}) {
    SCOPED_TRACE(duty);
    auto in = stream("IN");
    auto out = stream("OUT");
    setState(*in, 1e5, 1400.0, 0.02, air);
    auto d = drum();
    connect(*d, *in, "in1");
    connect(*d, *out, "out1");
    d->option = std::string("PH");
    d->P = Value(1e5, "Pa");
    d->duty = Value(duty, "W");
    d->calculate(0);
    const double H = (enthalpyFlow(*in) - duty) / total(*in).ndot.toDouble();
    const Lone lone = flashedAlone(air, 1e5, 0.02, H);
    const bool drumOk = d->errors.value.empty();
    if (drumOk && lone.ok) {
      EXPECT_NEAR(out->T.toDouble(), lone.T, 1e-6 * lone.T);
      ++agreed;
    } else if (!drumOk && !lone.ok) {
      // The same refusal, by the stream's own rule.
      EXPECT_EQ(d->errors.value.front(), out->clipError());
      EXPECT_FALSE(out->clipError().empty());
      EXPECT_LE(out->T.toDouble(), 1500.0);
      ++refusedBoth;
    } else {
      ADD_FAILURE() << "drum " << (drumOk ? "succeeds" : d->errors.value.front())
                    << " at T = " << out->T.toDouble() << " K, alone "
                    << (lone.ok ? "succeeds" : lone.error) << " at T = " << lone.T << " K";
      ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(agreed, 4);  // up to about 1500 K
  EXPECT_EQ(refusedBoth, 4);
}

// The drum that is refused at the bound calculates again once its duty is put right, and
// gives a fresh drum's answer.
TEST_F(DrumAtTheBound, RefusedAtTheBoundThenPutRight) {
  auto in = stream("IN");
  auto out = stream("OUT");
  setState(*in, 1e5, 1400.0, 0.02, air);
  auto d = drum();
  connect(*d, *in, "in1");
  connect(*d, *out, "out1");
  d->option = std::string("PH");
  d->P = Value(1e5, "Pa");
  d->duty = Value(-1e6, "W");
  d->calculate(0);
  ASSERT_FALSE(d->errors.value.empty());
  d->duty = Value(2e5, "W");
  d->calculate(0);
  ASSERT_TRUE(d->errors.value.empty()) << d->errors.value.front();

  auto out2 = stream("OUT2");
  auto fresh = drum(Defaults("F", "drum"));
  connect(*fresh, *in, "in1");
  connect(*fresh, *out2, "out1");
  fresh->option = std::string("PH");
  fresh->P = Value(1e5, "Pa");
  fresh->duty = Value(2e5, "W");
  fresh->calculate(0);
  ASSERT_TRUE(fresh->errors.value.empty()) << fresh->errors.value.front();
  EXPECT_NEAR(out->T.toDouble(), out2->T.toDouble(), 1e-9 * out2->T.toDouble());
  EXPECT_NEAR(total(*out).H.toDouble(), total(*out2).H.toDouble(),
              1e-9 * std::fabs(total(*out2).H.toDouble()));
}

namespace {

class DrumWithoutFeed : public testing::Test {
protected:
  void SetUp() override { testrouting::setReactiveComponents(); }
  void TearDown() override { components.clear(); }
};

// 5 % methane in air, burning in the drum.
const std::vector<double> lean = {0.0, 0.05, 0.0, 0.75, 0.20, 0.0, 0.0};

}  // namespace

// A drum at 1400 K burning the methane of its feed, then without feed: no duty, no rate of
// reaction, the energy balance zero; fed again, the answer of a fresh drum. A duty the drum
// computes and one it is given (which stays the user's).
TEST_F(DrumWithoutFeed, MovesNothingAndFedAgainAnswersAsFresh) {
  struct Case {
    const char* option;
    double setPoint;  // T in K or duty in W
  };
  const Case cases[] = {{"PT", 1400.0}, {"PH", 2e6}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.option);
    auto in = stream("IN");
    auto out = stream("OUT");
    setState(*in, 1e5, 600.0, 0.1, lean);
    auto make = [&](const std::string& tag) {
      auto u = drum(Defaults(tag, "drum")("nReactions", 1)("embeddedTypeReactions[0]",
                                                           "ReactionOxidationCH4"));
      u->option = std::string(k.option);
      u->P = Value(1e5, "Pa");
      if (k.option[1] == 'T') u->T = Value(k.setPoint, "K");
      if (k.option[1] == 'H') u->duty = Value(k.setPoint, "W");
      u->reactions_[0]->z = Value(1.0);
      return u;
    };
    auto d = make("D");
    connect(*d, *in, "in1");
    connect(*d, *out, "out1");
    d->calculate(0);
    ASSERT_TRUE(d->errors.value.empty()) << d->errors.value.front();
    ASSERT_NEAR(d->reactions_[0]->actconv.toDouble(), 0.005, 1e-12);

    total(*in).ndot = Value(0.0, "kmol/s");
    in->go(Calculatable::sequential, 0);
    d->calculate(0);
    EXPECT_TRUE(d->errors.value.empty()) << d->errors.value.front();
    EXPECT_EQ(d->reactions_[0]->actconv.toDouble(), 0.0);
    if (k.option[1] == 'H') {
      EXPECT_EQ(d->duty.toDouble(), k.setPoint);
    } else {
      EXPECT_EQ(d->duty.toDouble(), 0.0);
      EXPECT_EQ(d->energyBalance().toDouble(), 0.0);
    }
    EXPECT_EQ(total(*out).totalFlow().toDouble(), 0.0);
    {
      // The outlet's T and H are those of one state: a lone PT flash of its composition.
      std::vector<double> x;
      for (int i = 0; i < NCOMPONENTS; ++i)
        x.push_back(total(*out).x[static_cast<std::size_t>(i)].toDouble());
      auto alone = stream("ALONE");
      setState(*alone, out->P.toDouble(), out->T.toDouble(), 1.0, x);
      EXPECT_NEAR(total(*out).H.toDouble(), total(*alone).H.toDouble(),
                  1e-9 * std::fabs(total(*alone).H.toDouble()));
    }

    setState(*in, 1e5, 600.0, 0.1, lean);
    d->calculate(0);
    auto out2 = stream("OUT2");
    auto fresh = make("F");
    connect(*fresh, *in, "in1");
    connect(*fresh, *out2, "out1");
    fresh->calculate(0);
    ASSERT_TRUE(fresh->errors.value.empty()) << fresh->errors.value.front();
    EXPECT_TRUE(d->errors.value.empty()) << d->errors.value.front();
    EXPECT_NEAR(out->T.toDouble(), out2->T.toDouble(), 1e-9 * out2->T.toDouble());
    EXPECT_NEAR(d->duty.toDouble(), fresh->duty.toDouble(),
                1e-9 * std::fabs(fresh->duty.toDouble()) + 1e-9);
    EXPECT_NEAR(d->reactions_[0]->actconv.toDouble(), 0.005, 1e-12);
  }
}

// Water-steam (IAPWS-95) drums taking compressed water at 300 K to a temperature at a
// pressure: each outlet succeeds where the same state flashed alone succeeds, at its
// temperature and enthalpy.
TEST(WaterSteamDrum, HeatedToTheStateOfALoneFlash) {
  components.clear();
  components.addcomp(new purecomps::water("H2O"));
  const std::string type = "StreamIapwsLiquidVapor";
  int agreed = 0, wrong = 0;
  for (double P : {10e5, 100e5})
    for (double T : {400.0, 600.0, 650.0, 700.0, 800.0}) {
      SCOPED_TRACE(std::to_string(P) + " Pa " + std::to_string(T) + " K");
      auto in = stream("IN", type);
      auto out = stream("OUT", type);
      setState(*in, P, 300.0, 0.01, {1.0});
      ASSERT_TRUE(in->errors.value.empty()) << in->errors.value.front();
      auto d = drum();
      connect(*d, *in, "in1");
      connect(*d, *out, "out1");
      d->P = Value(P, "Pa");
      d->T = Value(T, "K");
      d->calculate(0);
      auto alone = stream("ALONE", type);
      setState(*alone, P, T, 0.01, {1.0});
      const bool drumOk = d->errors.value.empty(), aloneOk = alone->errors.value.empty();
      if (drumOk && aloneOk &&
          std::fabs(total(*out).H.toDouble() - total(*alone).H.toDouble()) <=
              1e-7 * std::fabs(total(*alone).H.toDouble())) {
        ++agreed;
      } else {
        ADD_FAILURE() << "drum " << (drumOk ? "succeeds" : d->errors.value.front()) << ", alone "
                      << (aloneOk ? "succeeds" : alone->errors.value.front()) << ": H "
                      << total(*out).H.toDouble() << " against " << total(*alone).H.toDouble();
        ++wrong;
      }
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(agreed, 10);
  components.clear();
}

// An adiabatic burner whose outlet also holds the water-gas shift at equilibrium: its flame
// lies beyond the streams' bound, and the drum refuses it as the stream's own flash does,
// with the equilibrium rate among its unknowns as without it.
TEST_F(DrumWithoutFeed, BurnerWithAnEquilibriumBeyondTheBoundIsRefused) {
  for (int equilibria : {0, 1}) {
    SCOPED_TRACE(equilibria);
    auto in = stream("IN");
    auto out = stream("OUT");
    const double air = 1.0 - 0.095;
    setState(*in, 1e5, 300.0, 0.01, {0.0, 0.095, 0.0, 0.79 * air, 0.21 * air, 0.0, 0.0});
    Defaults options = Defaults("B", "burner")("nReactions", 1 + equilibria)(
        "embeddedTypeReactions[0]", "ReactionOxidationCH4");
    if (equilibria == 1) options("embeddedTypeReactions[1]", "ReactionWaterGasShiftEquilibrium");
    auto d = drum(options);
    connect(*d, *in, "in1");
    connect(*d, *out, "out1");
    d->option = std::string("PH");
    d->P = Value(1e5, "Pa");
    d->duty = Value(0.0, "W");
    d->reactions_[0]->z = Value(1.0);
    d->calculate(0);
    ASSERT_FALSE(out->clipError().empty()) << "outlet at " << out->T.toDouble() << " K";
    EXPECT_EQ(std::count(d->errors.value.begin(), d->errors.value.end(), out->clipError()), 1);
    EXPECT_LE(out->T.toDouble(), 1500.0);
  }
}
