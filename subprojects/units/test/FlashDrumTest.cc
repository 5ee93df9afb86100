// The flash drum and its engine: the defaults and the reaction children, the Raoult flash of
// propane and n-butane against a Rachford-Rice split worked out here, the energy balance,
// each flash specification, the pressure options with the clipping, the refusals, the
// mixing of the inlets ("Tavg"), the empty and unconnected inlets, and the embedded
// reactions (series, parallel, equilibrium).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/H2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/Mass.h"
#include "orvan/units/FlashDrum.h"
#include "orvan/units/Reaction.h"
#include "orvan/units/ReactionEquilibrium.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseIndex;
using testrouting::connect;
using testrouting::enthalpyFlow;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

// sum z_i (K_i - 1) / (1 + a (K_i - 1)) = 0 by bisection on (0, 1).
double rachfordRice(const std::vector<double>& z, const std::vector<double>& K) {
  auto f = [&](double a) {
    double s = 0.0;
    for (std::size_t i = 0; i < z.size(); ++i) s += z[i] * (K[i] - 1.0) / (1.0 + a * (K[i] - 1.0));
    return s;
  };
  double lo = 0.0, hi = 1.0;
  for (int n = 0; n < 200; ++n) {
    const double mid = 0.5 * (lo + hi);
    (f(mid) > 0.0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

std::vector<double> idealK(double P, double T) {
  std::vector<double> K;
  for (int i = 0; i < NCOMPONENTS; ++i)
    K.push_back(components[i]->kvli(Value(T, "K"), Value(P, "Pa")).toDouble());
  return K;
}

bool has(const StringVector& list, const std::string& text) {
  return std::find(list.value.begin(), list.value.end(), text) != list.value.end();
}

std::unique_ptr<FlashDrum> drum(const Defaults& d = Defaults("D", "drum")) {
  std::unique_ptr<Node> node(NodeFactory().create("FlashDrum", d, 0, nullptr, nullptr, nullptr));
  return std::unique_ptr<FlashDrum>(dynamic_cast<FlashDrum*>(node.release()));
}

double entropyFlow(Stream& s) { return total(s).ndot.toDouble() * total(s).S.toDouble(); }

// Propane and n-butane, ideal vapour and liquid: one feed of 0.01 kmol/s, 50/50, at 5 bar
// and 300 K, flashed by a drum onto an outlet of the same stream class.
class PropaneButaneDrum : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::propane("C3H8"));
    components.addcomp(new purecomps::butane("C4H10"));
    in = stream("IN", "StreamIdealLiquidVapor");
    out = stream("OUT", "StreamIdealLiquidVapor");
    setState(*in, 5e5, 300.0, 0.01, z);
    ASSERT_TRUE(in->errors.value.empty());
    d = drum();
    connect(*d, *in, "in1");
    connect(*d, *out, "out1");
  }
  void TearDown() override {
    d.reset();
    in.reset();
    out.reset();
    components.clear();
  }
  double vapourFraction() { return out->findPhase(PhaseIndex::vapor)->fraction.toDouble(); }

  const std::vector<double> z = {0.5, 0.5};
  std::unique_ptr<Stream> in, out;
  std::unique_ptr<FlashDrum> d;
};

}  // namespace

TEST_F(PropaneButaneDrum, DefaultsAndRegistration) {
  EXPECT_EQ(d->type(), "FlashDrum");
  EXPECT_EQ(d->option.value, "PT");
  EXPECT_EQ(d->reactionMode.value, "series");
  EXPECT_EQ(d->nReactions.value, 0);
  EXPECT_EQ(d->nreactionEquilibriums.value, 0);
  EXPECT_EQ(d->NITER.value, -1);
  EXPECT_DOUBLE_EQ(d->alfa.toDouble(), 0.5);
  EXPECT_DOUBLE_EQ(d->flowcoefficient.toDouble(), 1000.0);
  EXPECT_DOUBLE_EQ(d->beta.toDouble(), 0.9);
  EXPECT_DOUBLE_EQ(d->Tavg.toDouble(), 298.15);
  EXPECT_TRUE(d->T.output());
  EXPECT_FALSE(d->deltaPMax.output());
  EXPECT_EQ(d->maxNIn.value, -1);
  EXPECT_EQ(d->maxNOut.value, 1);
  EXPECT_EQ(d->objectiveFunction(), static_cast<ObjectiveNleAd*>(d.get()));
  EXPECT_EQ(d->internalStream(), nullptr);
  EXPECT_EQ(d->solver()->maximumIterations(), 200);

  // A reaction count without its types: the child's tag in the message.
  const std::string message = errorOf([] { drum(Defaults("D", "drum")("nReactions", 1)); });
  EXPECT_NE(message.find("type unspecified for reactions[0]"), std::string::npos) << message;
}

// PT at 4.5 bar and 300 K (between the dew and bubble pressures, about 4.1 and 6.3 bar):
// the split is Rachford-Rice's with the ideal K-values, the drop is 0.5 bar, the duty is the
// inlet minus the outlet enthalpy flow.
TEST_F(PropaneButaneDrum, PtFlashMatchesRachfordRice) {
  d->P = Value(4.5e5, "Pa");
  d->T = Value(300.0, "K");
  d->calculate(0);
  ASSERT_TRUE(d->errors.value.empty()) << d->errors.value.front();
  const std::vector<double> K = idealK(4.5e5, 300.0);
  const double a = rachfordRice(z, K);
  ASSERT_GT(a, 0.05);
  ASSERT_LT(a, 0.95);
  EXPECT_NEAR(d->alfa.toDouble(), a, 1e-7);
  EXPECT_NEAR(vapourFraction(), a, 1e-7);
  auto& l = *out->findPhase(PhaseIndex::liquid1);
  for (int i = 0; i < 2; ++i) {
    const double x =
        z[static_cast<std::size_t>(i)] / (1.0 + a * (K[static_cast<std::size_t>(i)] - 1.0));
    EXPECT_NEAR(l.frac(i).toDouble(), x, 1e-7) << i;
  }
  EXPECT_DOUBLE_EQ(out->P.toDouble(), 4.5e5);
  EXPECT_DOUBLE_EQ(d->deltaP.toDouble(), 0.5e5);
  EXPECT_DOUBLE_EQ(d->deltaPMax.toDouble(), 5e5);
  EXPECT_DOUBLE_EQ(d->Tavg.toDouble(), 300.0);
  const double duty = enthalpyFlow(*in) - enthalpyFlow(*out);
  EXPECT_NEAR(d->duty.toDouble(), duty, 1e-6 * std::fabs(enthalpyFlow(*in)));
  EXPECT_NEAR(d->energyBalance().toDouble(), d->duty.toDouble(), 1e-12);
  EXPECT_NEAR(d->deltas.toDouble(), entropyFlow(*in) - entropyFlow(*out),
              1e-6 * std::fabs(entropyFlow(*in)));
  EXPECT_GE(d->NITER.value, 0);
  EXPECT_EQ(d->nCalculations.value, 2);  // the engine's count and the unit's
}

// Each second letter: the flash holds its specification and the free variables follow.
TEST_F(PropaneButaneDrum, EachFlashSpecification) {
  // Reference: the PT state at 4.5 bar and 295 K gives the set points of the other letters.
  d->P = Value(4.5e5, "Pa");
  d->T = Value(295.0, "K");
  d->calculate(0);
  ASSERT_TRUE(d->errors.value.empty());
  const double T0 = 295.0, a0 = d->alfa.toDouble(), duty0 = d->duty.toDouble(),
               deltas0 = d->deltas.toDouble();
  ASSERT_GT(a0, 0.02);
  ASSERT_LT(a0, 0.98);
  struct Case {
    const char* option;
  };
  for (const Case c : {Case{"PA"}, Case{"PH"}, Case{"PS"}}) {
    SCOPED_TRACE(c.option);
    auto u = drum(Defaults("U", "drum"));
    auto o = stream("O", "StreamIdealLiquidVapor");
    connect(*u, *in, "in1");
    connect(*u, *o, "out1");
    u->option = std::string(c.option);
    u->P = Value(4.5e5, "Pa");
    u->T = Value(T0 + 3.0, "K");  // a start off the answer
    u->alfa = Value(a0);
    u->duty = Value(duty0, "W");
    u->deltas = Value(deltas0, "W/K");
    u->calculate(0);
    ASSERT_TRUE(u->errors.value.empty()) << u->errors.value.front();
    EXPECT_FALSE(has(u->warnings, "Dubious duty convergence"));
    EXPECT_FALSE(has(u->warnings, "Dubious deltas convergence"));
    EXPECT_NEAR(u->T.toDouble(), T0, 1e-4);
    EXPECT_NEAR(u->alfa.toDouble(), a0, 1e-6);
    EXPECT_NEAR(u->duty.toDouble(), duty0, 1e-5 * std::fabs(enthalpyFlow(*in)) + 1e-3);
    EXPECT_NEAR(rachfordRice(z, idealK(4.5e5, u->T.toDouble())), a0, 1e-6);
    u.reset();
  }
}

// "DA" asking for more than 0.9 of the inlet pressure: the outlet gets exactly 0.1 of it.
TEST_F(PropaneButaneDrum, PressureDropClippedAtBeta) {
  d->option = std::string("DA");
  d->deltaP = Value(4.75e5, "Pa");
  d->alfa = Value(0.5);
  d->calculate(0);
  EXPECT_TRUE(has(d->warnings, "DeltaP clipped"));
  EXPECT_DOUBLE_EQ(d->P.toDouble(), 0.1 * 5e5);
  EXPECT_DOUBLE_EQ(out->P.toDouble(), 0.1 * 5e5);
  EXPECT_DOUBLE_EQ(d->deltaP.toDouble(), 4.75e5);
  EXPECT_NEAR(vapourFraction(), 0.5, 1e-9);

  // "K": the drop follows the flow coefficient and the inlet's volume flow.
  auto k = drum(Defaults("K", "drum"));
  auto o = stream("O", "StreamIdealLiquidVapor");
  connect(*k, *in, "in1");
  connect(*k, *o, "out1");
  k->option = std::string("KT");
  k->T = Value(300.0, "K");
  const double vdot = total(*in).vdot.toDouble();
  k->flowcoefficient = Value(1e5 / (vdot * vdot), "kg/m7");  // 1 bar at this flow
  k->calculate(0);
  EXPECT_FALSE(has(k->warnings, "DeltaP clipped"));
  EXPECT_NEAR(k->deltaP.toDouble(), 1e5, 1e-6);
  EXPECT_NEAR(o->P.toDouble(), 4e5, 1e-6);
}

// A bad configuration is refused before anything changes.
TEST_F(PropaneButaneDrum, UnknownOptionsChangeNothing) {
  out->P = Value(123456.0, "Pa");
  for (const char* option : {"PX", "", "P", "XT"}) {
    SCOPED_TRACE(option);
    d->option = std::string(option);
    const std::string message = errorOf([&] { d->calculate(0); });
    EXPECT_NE(message, "no error");
    const std::string first = std::string(option).substr(0, 1);
    EXPECT_NE(
        message.find(first == "X" || first.empty() ? "pressure option" : "Flash configuration"),
        std::string::npos)
        << message;
    EXPECT_DOUBLE_EQ(out->P.toDouble(), 123456.0);
    EXPECT_EQ(d->nCalculations.value, 0);
    EXPECT_DOUBLE_EQ(d->Tavg.toDouble(), 298.15);
  }
  // A reaction count written through the variable no longer matches the children.
  d->option = std::string("PT");
  d->nReactions = 1;
  EXPECT_NE(errorOf([&] { d->calculate(0); }).find("reaction counts"), std::string::npos);
  d->nReactions = -1;
  EXPECT_NE(errorOf([&] { d->calculate(0); }), "no error");
  EXPECT_EQ(d->nCalculations.value, 0);
}

// Pure propane at 1 bar: 1 kg/s at 300 K and 3 kg/s at 400 K mix to 375 K; the lower
// pressure limits the drop; a non-flowing inlet takes no part.
TEST_F(PropaneButaneDrum, MixedInletTemperatureAndPressure) {
  const double M = components[0]->MW().toDouble();
  auto a = stream("A", "StreamIdealLiquidVapor");
  auto b = stream("B", "StreamIdealLiquidVapor");
  auto c = stream("C", "StreamIdealLiquidVapor");
  setState(*a, 1.2e5, 300.0, 1.0 / M, {1.0, 0.0});
  setState(*b, 1.0e5, 400.0, 3.0 / M, {1.0, 0.0});
  setState(*c, 0.5e5, 500.0, 0.0, {1.0, 0.0});
  auto u = drum(Defaults("U", "drum"));
  auto o = stream("O", "StreamIdealLiquidVapor");
  connect(*u, *a, "in1");
  connect(*u, *b, "in2");
  connect(*u, *c, "in3");
  connect(*u, *o, "out1");
  u->option = std::string("DH");  // adiabatic, no drop
  u->calculate(0);
  ASSERT_TRUE(u->errors.value.empty()) << u->errors.value.front();
  EXPECT_NEAR(u->Tavg.toDouble(), 375.0, 1e-9);
  EXPECT_DOUBLE_EQ(u->deltaPMax.toDouble(), 1.0e5);
  EXPECT_DOUBLE_EQ(o->P.toDouble(), 1.0e5);
  EXPECT_NEAR(enthalpyFlow(*o), enthalpyFlow(*a) + enthalpyFlow(*b),
              1e-7 * std::fabs(enthalpyFlow(*b)) + 1e-3);
}

// Nothing flows: no flash, the warning, the published defaults, the counter by one. No
// inlet at all: the error only, nothing changed.
TEST_F(PropaneButaneDrum, EmptyAndMissingInlets) {
  setState(*in, 5e5, 300.0, 0.0, z);
  d->calculate(0);
  EXPECT_TRUE(has(d->warnings, "Empty inlet stream"));
  EXPECT_DOUBLE_EQ(d->Tavg.toDouble(), 298.15);
  EXPECT_DOUBLE_EQ(d->deltaPMax.toDouble(), 101325.0);
  EXPECT_EQ(d->nCalculations.value, 1);
  EXPECT_DOUBLE_EQ(total(*out).ndot.toDouble(), 0.0);

  auto lonely = drum(Defaults("L", "drum"));
  auto o = stream("O", "StreamIdealLiquidVapor");
  connect(*lonely, *o, "out1");
  lonely->calculate(0);
  ASSERT_EQ(lonely->errors.value.size(), 1u);
  EXPECT_EQ(lonely->errors.value[0], "no inlet connected, nothing to do");
  EXPECT_TRUE(lonely->warnings.value.empty());
  EXPECT_EQ(lonely->nCalculations.value, 0);

  // An unconnected outlet is an error of the binding, not a crash.
  auto open = drum(Defaults("N", "drum"));
  connect(*open, *in, "in1");
  EXPECT_NE(errorOf([&] { open->calculate(0); }).find("out1"), std::string::npos);
}

// In the simultaneous mode the drum only evaluates its residuals: "NITER" stays.
TEST_F(PropaneButaneDrum, SimultaneousModeOnlyEvaluates) {
  d->P = Value(4.5e5, "Pa");
  d->calculate(0);
  const int niter = d->NITER.value;
  d->go(Calculatable::simultaneous, 0);
  EXPECT_EQ(d->NITER.value, niter);
  ASSERT_EQ(static_cast<int>(d->size()), d->streamResidualCount());
  for (unsigned i = 0; i < d->size(); ++i) EXPECT_NEAR(d->residuals[i].toDouble(), 0.0, 1e-6) << i;
}

namespace {

// The kernel's gas list with CO and H2 behind it, ideal vapour streams.
class ReactiveDrum : public testing::Test {
protected:
  void SetUp() override { testrouting::setReactiveComponents(); }
  void TearDown() override { components.clear(); }
};

}  // namespace

// Two methane combustions at full conversion on 1 kmol/s of methane: in parallel each is
// scaled by 0.5 and the methane is used up with one warning; in series the first takes all.
TEST_F(ReactiveDrum, ParallelReactionsShareTheLimitingComponent) {
  const std::vector<double> feed = {0.0, 1.0, 0.0, 0.0, 10.0, 0.0, 0.0};  // kmol/s
  for (const char* mode : {"parallel", "series"}) {
    SCOPED_TRACE(mode);
    auto in = stream("IN");
    auto out = stream("OUT");
    std::vector<double> x;
    for (double f : feed) x.push_back(f / 11.0);
    setState(*in, 1e5, 1500.0, 11.0, x);
    auto u = drum(
        Defaults("R", "drum")("nReactions", 2)("embeddedTypeReactions[0]", "ReactionOxidationCH4")(
            "embeddedTypeReactions[1]", "ReactionOxidationCH4"));
    ASSERT_EQ(u->reactions_.size(), 2u);
    connect(*u, *in, "in1");
    connect(*u, *out, "out1");
    u->reactionMode = std::string(mode);
    u->T = Value(1500.0, "K");
    for (Reaction* r : u->reactions_) r->z = Value(1.0);
    u->calculate(0);
    ASSERT_TRUE(u->errors.value.empty()) << u->errors.value.front();
    EXPECT_NEAR(testrouting::componentFlow(*out, 1), 0.0, 1e-12);  // CH4 used up
    EXPECT_NEAR(testrouting::componentFlow(*out, 0), 1.0, 1e-12);  // CO2
    EXPECT_NEAR(testrouting::componentFlow(*out, 2), 2.0, 1e-12);  // H2O
    EXPECT_NEAR(testrouting::componentFlow(*out, 4), 8.0, 1e-12);  // O2
    if (std::string(mode) == "parallel") {
      for (Reaction* r : u->reactions_) EXPECT_NEAR(r->actconv.toDouble(), 0.5, 1e-12);
      EXPECT_EQ(std::count(u->warnings.value.begin(), u->warnings.value.end(),
                           "Conversion too high for component CH4 in FlashDrum"),
                1);
    } else {
      EXPECT_NEAR(u->reactions_[0]->actconv.toDouble(), 1.0, 1e-12);
      EXPECT_NEAR(u->reactions_[1]->actconv.toDouble(), 0.0, 1e-12);
    }
    EXPECT_FALSE(has(u->warnings, "unbalanced reactions"));
  }
  // The mode is compared exactly.
  auto in = stream("IN");
  auto out = stream("OUT");
  setState(*in, 1e5, 1500.0, 1.0, {0.0, 0.1, 0.0, 0.0, 0.9, 0.0, 0.0});
  auto u = drum(
      Defaults("R", "drum")("nReactions", 1)("embeddedTypeReactions[0]", "ReactionOxidationCH4"));
  connect(*u, *in, "in1");
  connect(*u, *out, "out1");
  u->reactionMode = std::string("Series");
  const std::string message = errorOf([&] { u->calculate(0); });
  EXPECT_NE(message.find("Reaction processing mode"), std::string::npos) << message;
}

// Combustions of methane and CO that together ask for more oxygen than the feed holds: in
// parallel each is scaled back so that the oxygen is used up, in series the first takes what
// there is (cut back by a relative 2.2e-15). No outlet flow is negative, and in parallel the
// oxygen is exactly zero, not the rounding of the cancellation on either side of it (a later
// flash refuses a negative composition), over a sweep of feeds.
TEST_F(ReactiveDrum, CombustionsShortOfOxygenLeaveNoNegativeFlow) {
  for (const char* mode : {"parallel", "series"}) {
    SCOPED_TRACE(mode);
    const bool parallel = std::string(mode) == "parallel";
    auto in = stream("IN");
    auto out = stream("OUT");
    auto u = drum(
        Defaults("R", "drum")("nReactions", 2)("embeddedTypeReactions[0]", "ReactionOxidationCH4")(
            "embeddedTypeReactions[1]", "ReactionOxidationCO"));
    connect(*u, *in, "in1");
    connect(*u, *out, "out1");
    u->reactionMode = std::string(mode);
    u->T = Value(1500.0, "K");
    for (Reaction* r : u->reactions_) r->z = Value(1.0);
    int cases = 0, negative = 0, unbalanced = 0, oxygenLeft = 0;
    std::uint64_t seed = 12345;
    auto uniform = [&seed] {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    for (int k = 0; k < 300; ++k) {
      // CO2, CH4, H2O, N2, O2, CO, H2: oxygen short of what both combustions need.
      const double ch4 = 0.01 + uniform(), co = 0.01 + uniform();
      const double o2 = (2.0 * ch4 + 0.5 * co) * (0.05 + 0.9 * uniform());
      const double n2 = 3.76 * o2;
      const double sum = ch4 + co + o2 + n2;
      setState(*in, 1e5, 1500.0, 1e-3 * sum,
               {0.0, ch4 / sum, 0.0, n2 / sum, o2 / sum, co / sum, 0.0});
      u->calculate(0);
      ++cases;
      if (!u->errors.value.empty()) ++unbalanced;
      for (int i = 0; i < NCOMPONENTS; ++i)
        if (testrouting::componentFlow(*out, i) < 0.0) ++negative;
      const double left = testrouting::componentFlow(*out, 4);
      if (parallel ? left != 0.0 : !(left <= 1e-14 * 1e-3 * o2)) ++oxygenLeft;
    }
    EXPECT_EQ(cases, 300);
    EXPECT_EQ(negative, 0);
    EXPECT_EQ(oxygenLeft, 0);
    EXPECT_EQ(unbalanced, 0);
  }
}

// A fixed conversion and the water-gas-shift equilibrium at 1000 K: the rate of the
// equilibrium is the one extra unknown, and the solve brings "Kist" to "K" = 0.692736.
TEST_F(ReactiveDrum, WaterGasShiftEquilibriumInTheDrum) {
  auto in = stream("IN");
  auto out = stream("OUT");
  // CO 0.4, H2O 0.4, N2 0.1, CH4 0.05, O2 0.05 (kmol/s); the methane burns completely first.
  setState(*in, 1e5, 1000.0, 1.0, {0.0, 0.05, 0.4, 0.1, 0.05, 0.4, 0.0});
  auto u = drum(
      Defaults("W", "drum")("nReactions", 2)("embeddedTypeReactions[0]", "ReactionOxidationCH4")(
          "embeddedTypeReactions[1]", "ReactionWaterGasShiftEquilibrium"));
  ASSERT_EQ(u->nreactionEquilibriums.value, 1);
  EXPECT_EQ(u->reactionEquilibria_[0], nullptr);
  ASSERT_NE(u->reactionEquilibria_[1], nullptr);
  EXPECT_EQ(u->reactions_[0]->tag(), "reactions[0]");
  EXPECT_EQ(u->reactions_[1]->description(), "embedded Reaction");
  connect(*u, *in, "in1");
  connect(*u, *out, "out1");
  u->reactions_[0]->z = Value(0.5);
  u->T = Value(1000.0, "K");
  u->calculate(0);
  ASSERT_TRUE(u->errors.value.empty()) << u->errors.value.front();
  EXPECT_EQ(static_cast<int>(u->size()), u->streamResidualCount() + 1);
  EXPECT_EQ(u->calculateResidualsLocal(), u->streamResidualCount() + 1);
  EXPECT_NE(u->tagof().find("FlashDrumBase"), std::string::npos);
  ReactionEquilibrium& w = *u->reactionEquilibria_[1];
  EXPECT_NEAR(w.K.toDouble(), 0.692736, 1e-5);
  EXPECT_NEAR(w.Kist.toDouble(), w.K.toDouble(), 1e-6);
  // Hand check of the mass action: CO + H2O = CO2 + H2 with the outlet's flows.
  auto f = [&](int i) { return testrouting::componentFlow(*out, i); };
  const double lhs = (f(0) * f(6)) / (f(5) * f(2));
  EXPECT_NEAR(std::min(lhs, 1.0 / lhs), 0.692736, 1e-4);
  EXPECT_NEAR(f(1), 0.025, 1e-9);  // half the methane burnt

  // Simultaneous mode: the residuals at the solution are zero and "NITER" stays.
  const int niter = u->NITER.value;
  u->go(Calculatable::simultaneous, 0);
  EXPECT_EQ(u->NITER.value, niter);
  for (unsigned i = 0; i < u->size(); ++i) EXPECT_NEAR(u->residuals[i].toDouble(), 0.0, 1e-6) << i;

  // Nothing flowing in: the equilibrium rate is pinned to zero by its residual.
  setState(*in, 1e5, 1000.0, 0.0, {0.0, 0.05, 0.4, 0.1, 0.05, 0.4, 0.0});
  u->reactions_[1]->conv = Value(0.125, "kmol/s");
  u->go(Calculatable::simultaneous, 0);
  EXPECT_TRUE(has(u->warnings, "Empty inlet stream"));
  EXPECT_NEAR(u->residuals[static_cast<std::size_t>(u->streamResidualCount())].toDouble(), 0.125,
              1e-12);
}

// A pristine sequential calculation starts an equilibrium rate with a non-zero "z" at
// -outflow(key) z / coeff(key).
TEST_F(ReactiveDrum, EstimateFromTheConversion) {
  auto in = stream("IN");
  auto out = stream("OUT");
  // The key component is CO2 (the class's coefficients run CO2 + H2 to CO + H2O).
  setState(*in, 1e5, 1000.0, 1.0, {0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.5});
  auto u = drum(Defaults("W", "drum")("nReactions", 1)("embeddedTypeReactions[0]",
                                                       "ReactionWaterGasShiftEquilibrium"));
  connect(*u, *in, "in1");
  connect(*u, *out, "out1");
  u->T = Value(1000.0, "K");
  u->setup_of();
  u->pin = *in->Tphase;
  Reaction& r = *u->reactions_[0];
  r.z = Value(0.2);
  u->estimate_();
  const int k = r.keycomp.value;
  const double expected = -0.5 * 0.2 / r.coeff[static_cast<std::size_t>(k)].toDouble();
  EXPECT_NEAR(r.conv.toDouble(), expected, 1e-12);
}

// About 10000 kg/h of propane whose outlet differs by 1 kg/h: the warning (allowance about
// 0.2 kg/h), not the error (about 20 kg/h).
TEST_F(PropaneButaneDrum, SmallImbalanceIsAWarning) {
  const double M = components[0]->MW().toDouble();
  setState(*in, 5e5, 300.0, 10000.0 / 3600.0 / M, {1.0, 0.0});
  d->P = Value(5e5, "Pa");
  d->T = Value(350.0, "K");
  d->calculate(0);
  ASSERT_TRUE(d->errors.value.empty());
  d->resetErrors();
  d->pin.mdot = Value(d->pin.mdot.toDouble() + 1.0 / 3600.0, "kg/s");
  d->computeReactionConversions_();
  EXPECT_TRUE(has(d->warnings, "unbalanced reactions"));
  EXPECT_TRUE(d->errors.value.empty());
  d->pin.mdot = Value(d->pin.mdot.toDouble() + 30.0 / 3600.0, "kg/s");
  d->computeReactionConversions_();
  EXPECT_TRUE(has(d->errors, "unbalanced reactions"));
}

// The first sequential calculation starts the outlet from "T" when it was changed from
// 298.15 K, else from "Tavg"; later ones do not preset it. setup_of works once.
TEST_F(PropaneButaneDrum, StartTemperatureAndOneSetUp) {
  d->option = std::string("PH");
  d->P = Value(4.5e5, "Pa");
  d->setup_of();
  const unsigned unknowns = d->size();
  d->setup_of();
  EXPECT_EQ(d->size(), unknowns);
  d->calculate(0);
  ASSERT_TRUE(d->errors.value.empty()) << d->errors.value.front();
  // Adiabatic expansion from 5 to 4.5 bar: the outlet ends below the inlet, near it.
  EXPECT_LT(out->T.toDouble(), 300.0);
  EXPECT_GT(out->T.toDouble(), 290.0);
  EXPECT_NEAR(enthalpyFlow(*out), enthalpyFlow(*in), 1e-7 * std::fabs(enthalpyFlow(*in)));
  EXPECT_NEAR(d->duty.toDouble(), 0.0, 1e-9);
}

// Stored and restored: the configuration, the reactions in order with their kinds, and
// the count too large to allocate refused at construction.
TEST_F(ReactiveDrum, RestoredWithItsReactionsAndConfiguration) {
  Defaults d("W", "drum");
  d("nReactions", 2)("embeddedTypeReactions[0]", "ReactionOxidationCH4")(
      "embeddedTypeReactions[1]", "ReactionWaterGasShiftEquilibrium");
  auto u = drum(d);
  u->option = std::string("DH");
  u->reactionMode = std::string("parallel");
  u->deltaP = Value(2e4, "Pa");
  u->reactions_[0]->z = Value(0.25);
  MemoryPersistency store;
  const uint32_t id = u->insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create("FlashDrum", Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<FlashDrum*>(node.get());
  ASSERT_NE(restored, nullptr);
  ASSERT_EQ(restored->reactions_.size(), 2u);
  EXPECT_EQ(restored->reactions_[0]->tag(), "reactions[0]");
  EXPECT_DOUBLE_EQ(restored->reactions_[0]->z.toDouble(), 0.25);
  EXPECT_EQ(restored->reactionEquilibria_[0], nullptr);
  EXPECT_NE(restored->reactionEquilibria_[1], nullptr);
  EXPECT_EQ(restored->nreactionEquilibriums.value, 1);
  EXPECT_EQ(restored->option.value, "DH");
  EXPECT_EQ(restored->reactionMode.value, "parallel");
  EXPECT_DOUBLE_EQ(restored->deltaP.toDouble(), 2e4);

  EXPECT_NE(errorOf([] { drum(Defaults("D", "drum")("nReactions", 2147483646)); }), "no error");
}
