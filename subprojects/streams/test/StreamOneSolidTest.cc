// The stream of one fluid and one ideal solid phase: its phases, the split of the total
// composition into solid and fluid before every residual evaluation, its phase queries,
// and PT and PH flashes against values formed by hand from the component data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RoutedComponents.h"
#include "StreamChecks.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamOneSolid.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::FlashMode;
using Orvan::Utility::PhaseIndex;
using Orvan::Utility::PhaseType;

namespace {

constexpr double Rgas = 8314.4;
// The placeholder solid routes: h = cp_w T with cp_w that of liquid water, 1000/18 kmol/m3.
constexpr double cpSolid = 18.0 * 4186.8;
constexpr double rhoSolid = 1000.0 / 18.0;

class OneSolid : public routedstreams::WithRoutedComponents {
protected:
  void SetUp() override {
    routedstreams::setComponents(
        {{"nitrogen", 28.013, 126.2}, {"methane", 16.043, 190.6}, {"sand", 60.08, 2000.0, true}});
  }

  static std::unique_ptr<StreamOneSolid> create(const std::string& type, const Defaults& options) {
    std::unique_ptr<Node> node(NodeFactory().create(type, options, 0, nullptr, nullptr, nullptr));
    auto* stream = dynamic_cast<StreamOneSolid*>(node.get());
    if (stream == nullptr) return nullptr;
    node.release();
    return std::unique_ptr<StreamOneSolid>(stream);
  }

  static Phase::MassMolarProperties& phase(Stream& s, const char* tag) {
    return dynamic_cast<Phase::MassMolarProperties&>(s.at(tag));
  }

  static void setTotal(Stream& s, double P, double T, double ndot, const std::vector<double>& x) {
    s.P = Value(P, "Pa");
    s.T = Value(T, "K");
    auto& t = dynamic_cast<Phase::MassMolarProperties&>(*s.Tphase);
    t.ndot = Value(ndot, "kmol/s");
    for (std::size_t i = 0; i < x.size(); ++i) t.x[i] = Value(x[i]);
  }
};

TEST_F(OneSolid, PhasesOfThePresets) {
  struct Case {
    const char* name;
    PhaseIndex fluid;
    const char* objective;
  } cases[] = {
      {"StreamIdealSolidVapor", PhaseIndex::vapor, "StreamOneSolid[vapor:PhaseIdeal<vapor>]:F"},
      {"StreamIdealLiquidSolid", PhaseIndex::liquid1,
       "StreamOneSolid[liquid:PhaseIdeal<liquid>]:F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<StreamOneSolid> s = create(c.name, Defaults("F", ""));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type(), "StreamOneSolid");
    EXPECT_EQ(s->Tphase->type(), "PhaseTotal");
    EXPECT_EQ(s->Tphase->tag(), "Tphase");
    ASSERT_EQ(s->phases().size(), 2u);
    EXPECT_EQ(s->phases()[0]->tag(), "Xphase");
    EXPECT_EQ(s->phases()[0]->phaseIndex(), c.fluid);
    EXPECT_EQ(s->phases()[1]->tag(), "Sphase");
    EXPECT_EQ(s->phases()[1]->phaseIndex(), PhaseIndex::solid1);
    EXPECT_EQ(s->numberOfPhases(PhaseType::solid), 1);
    EXPECT_EQ(s->size(), 2u);
    EXPECT_EQ(s->tagof(), std::string("single phase Flash objective function/") + c.objective);
  }
  try {
    StreamOneSolid bad(Defaults("B", "")("embeddedTypePhase", "PhaseTotal"), 0, nullptr, nullptr,
                       nullptr);
    ADD_FAILURE() << "PhaseTotal accepted as the fluid phase";
  } catch (Error& e) {
    EXPECT_NE(e.message().find("phase type PhaseTotal has no thermodynamic model"),
              std::string::npos)
        << e.message();
  }
}

// Solid 0.2 and fluids 0.8 in the total: the solid phase takes the solid whole with
// fraction 0.2, the fluid phase the rest renormalised with fraction 0.8; without a solid
// the solid phase is empty with fraction 0.
TEST_F(OneSolid, ResidualsSplitTheTotalComposition) {
  struct Case {
    std::vector<double> total, fluid, solid;
    double fluidFraction, solidFraction;
  } cases[] = {
      {{0.5, 0.3, 0.2}, {0.625, 0.375, 0.0}, {0.0, 0.0, 1.0}, 0.8, 0.2},
      {{0.6, 0.4, 0.0}, {0.6, 0.4, 0.0}, {0.0, 0.0, 0.0}, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<StreamOneSolid> s = create("StreamIdealSolidVapor", Defaults("F", ""));
    ASSERT_NE(s, nullptr);
    setTotal(*s, 2e5, 400.0, 1.0, c.total);
    s->setFlash(FlashMode::PT);
    std::vector<Value> residuals(2);
    s->calculateResiduals(residuals, 0);
    const auto& X = phase(*s, "Xphase");
    const auto& S = phase(*s, "Sphase");
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(X.x[i].toDouble(), c.fluid[i], 1e-15) << i;
      EXPECT_NEAR(S.x[i].toDouble(), c.solid[i], 1e-15) << i;
      EXPECT_NEAR(s->X(PhaseIndex::vapor)[static_cast<int>(i)].toDouble(), c.fluid[i], 1e-15);
      EXPECT_NEAR(s->X(PhaseIndex::solid1)[static_cast<int>(i)].toDouble(), c.solid[i], 1e-15);
    }
    EXPECT_NEAR(s->Fraction(PhaseIndex::vapor, false).toDouble(), c.fluidFraction, 1e-15);
    EXPECT_NEAR(s->Fraction(PhaseIndex::solid1, true).toDouble(), c.solidFraction, 1e-15);
    EXPECT_EQ(&s->Fraction(PhaseIndex::liquid1, false), &Zero);
    EXPECT_NEAR(s->Sumx(PhaseIndex::vapor).toDouble(), 1.0, 1e-15);
    EXPECT_THROW(s->X(PhaseIndex::liquid2), ErrorBrowsing);
    std::vector<Value> untouched(1, Value(3.0));
    EXPECT_EQ(s->calculateResidualsEquilibrium(untouched, 0), 0);
    EXPECT_EQ(untouched[0].toDouble(), 3.0);
  }
}

// Nitrogen 0.5, methane 0.3, sand 0.2 at 2 bar: the total is the phase-fraction-weighted
// combination of an ideal gas and the solid: H = 0.8 sum(y cp (T - T0)) + 0.2 cp_w T,
// v = 0.8 R T / P + 0.2 / rho_s. PT at 400 K, then PH back to 420 K from 400 K.
TEST_F(OneSolid, PtAndPhFlashes) {
  auto hand = [](double T, double P) {
    struct {
      double H, v;
    } r{0.8 * routedstreams::cpGas * (T - 298.15) + 0.2 * cpSolid * T,
        0.8 * Rgas * T / P + 0.2 / rhoSolid};
    return r;
  };
  std::unique_ptr<StreamOneSolid> s = create("StreamIdealSolidVapor", Defaults("F", ""));
  ASSERT_NE(s, nullptr);
  setTotal(*s, 2e5, 400.0, 1.0, {0.5, 0.3, 0.2});
  s->go(Calculatable::sequential, 0);
  EXPECT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  const auto& t = dynamic_cast<Phase::MassMolarProperties&>(*s->Tphase);
  EXPECT_NEAR(t.H.toDouble(), hand(400.0, 2e5).H, 1e-9 * std::fabs(hand(400.0, 2e5).H));
  EXPECT_NEAR(t.v.toDouble(), hand(400.0, 2e5).v, 1e-9 * hand(400.0, 2e5).v);
  EXPECT_NEAR(phase(*s, "Xphase").ndot.toDouble(), 0.8, 1e-12);
  EXPECT_NEAR(phase(*s, "Sphase").ndot.toDouble(), 0.2, 1e-12);
  EXPECT_NEAR(phase(*s, "Sphase").mdot.toDouble(), 0.2 * 60.08, 1e-9);

  std::unique_ptr<StreamOneSolid> h = create("StreamIdealSolidVapor", Defaults("H", ""));
  ASSERT_NE(h, nullptr);
  setTotal(*h, 2e5, 400.0, 1.0, {0.5, 0.3, 0.2});
  dynamic_cast<Phase::MassMolarProperties&>(*h->Tphase).H = Value(hand(420.0, 2e5).H, "J/kmol");
  h->flashoption = std::string("PH");
  h->go(Calculatable::sequential, 0);
  EXPECT_TRUE(h->errors.value.empty()) << h->errors.value.front();
  EXPECT_NEAR(h->T.toDouble(), 420.0, 1e-4);
  const auto& th = dynamic_cast<Phase::MassMolarProperties&>(*h->Tphase);
  EXPECT_NEAR(th.v.toDouble(), hand(420.0, 2e5).v, 1e-6 * hand(420.0, 2e5).v);
}

// A solid-bearing stream that carries only fluid, or only solid, is an ordinary state (the
// clean outlet of a filter, a dry cake): the empty phase has no composition to evaluate, so
// the stream is the other phase alone. Fluids at 2 bar and 400 K:
// H = sum(y cp (T - T0)), v = R T / P for the gas, 1/50 m3/kmol for the liquid; the solid
// alone: H = cp_w T, v = 1/rho_s.
TEST_F(OneSolid, EmptyPhaseLeavesTheOtherPhaseAlone) {
  const double T = 400.0, P = 2e5;
  struct Case {
    const char* name;
    std::vector<double> x;
    double H, v;
  } cases[] = {
      {"StreamIdealSolidVapor", {0.5, 0.5, 0.0}, routedstreams::cpGas * (T - 298.15), Rgas * T / P},
      {"StreamIdealLiquidSolid",
       {0.5, 0.5, 0.0},
       routedstreams::cpGas * (T - 298.15) - 4e7,
       1.0 / 50.0},
      {"StreamIdealSolidVapor", {0.0, 0.0, 1.0}, cpSolid * T, 1.0 / rhoSolid},
      {"StreamIdealLiquidSolid", {0.0, 0.0, 1.0}, cpSolid * T, 1.0 / rhoSolid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.x[2] > 0 ? " solid only" : " fluid only"));
    std::unique_ptr<StreamOneSolid> s = create(c.name, Defaults("F", ""));
    ASSERT_NE(s, nullptr);
    setTotal(*s, P, T, 1.0, c.x);
    ASSERT_NO_THROW(s->go(Calculatable::sequential, 0));
    EXPECT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    const auto& t = dynamic_cast<Phase::MassMolarProperties&>(*s->Tphase);
    EXPECT_NEAR(t.H.toDouble(), c.H, 1e-9 * std::fabs(c.H));
    EXPECT_NEAR(t.v.toDouble(), c.v, 1e-9 * c.v);
  }
}

// The cubic vapour with and without an inert solid: where the vapour's root does not exist
// at the state (CH4 0.2313 / H2O 0.7687 at 487.27 K, 117.26 bar lies below the mixture's
// dew point, where SRK's vapour branch ends), the density solved is the substitute
// pressure's; both streams say so in the same words, whatever mode reached the state.
class SolidBearingSubstitute : public teststreams::WithKernelComponents {
protected:
  // The fluid phase of either stream: "Xphase" beside a solid, else the stream's only one.
  static Phase::Generic& fluid(Stream& s) {
    for (Phase::Mass* p : s.phases())
      if (p->phaseType() != PhaseType::solid) return dynamic_cast<Phase::Generic&>(*p);
    return dynamic_cast<Phase::Generic&>(*s.Tphase);
  }
  // True where the fluid's density is no root of its own equation at the stream's state.
  static bool onSubstitute(Stream& s) {
    Phase::Generic& f = fluid(s);
    double sumx = 0.0;
    for (const Quantity& x : f.x) sumx += x.toDouble();
    const auto& eos = dynamic_cast<const Phase::EosInterface&>(f.model());
    return !eos.substituteAt(s.P, s.T, Vector(f.x), Value(sumx), f.phaseType()).empty();
  }
  static bool warnedOfSubstitute(const Stream& s) {
    return teststreams::recordedWarning(s, "the substitute pressure's");
  }
};

constexpr const char* withSolid = "StreamKwongRedlichSoaveSolidVapor";
constexpr const char* withoutSolid = "StreamKwongRedlichSoaveVapor";

TEST_F(SolidBearingSubstitute, BelowTheDewPointWarnsAsWithoutSolid) {
  const std::vector<double> z = {0.0, 0.23131648211010816, 0.76868351788989187, 0.0, 0.0};
  const double T = 487.27451472118531, P = 11725892.463708458;
  auto one = teststreams::pt(withoutSolid, P, T, z);
  auto solid = teststreams::pt(withSolid, P, T, z);
  for (Stream* s : {one.get(), solid.get()}) {
    ASSERT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
    EXPECT_TRUE(onSubstitute(*s));
    ASSERT_EQ(s->warnings.value.size(), 1u) << teststreams::messages(*s);
  }
  EXPECT_EQ(solid->warnings.value.front(),
            "S:Xphase: the vapor phase does not exist at T = 487.275 K, P = 1.17259e+07 Pa: the "
            "equation of state's own pressure at the density found is 1.13978e+07 Pa, the "
            "density is the substitute pressure's");
  EXPECT_NEAR(teststreams::total(*solid).H.toDouble(), teststreams::total(*one).H.toDouble(),
              1e-9 * 2.05e8);
  // RT from twice the pressure ends on the same substitute state, warned; PH from 100 K
  // above reaches the vapour's own root at 490.73 K, which is a state: no warning.
  auto rt = teststreams::from(withSolid, "RT", *solid, 2.0 * P, T, z);
  EXPECT_TRUE(rt->errors.value.empty()) << teststreams::messages(*rt);
  EXPECT_NEAR(rt->P.toDouble(), P, 1e-6 * P);
  EXPECT_TRUE(onSubstitute(*rt));
  EXPECT_TRUE(warnedOfSubstitute(*rt));
  auto ph = teststreams::from(withSolid, "PH", *solid, P, T + 100.0, z);
  EXPECT_TRUE(ph->errors.value.empty()) << teststreams::messages(*ph);
  EXPECT_NEAR(ph->T.toDouble(), 490.731781, 1e-5);
  EXPECT_FALSE(onSubstitute(*ph));
  EXPECT_TRUE(ph->warnings.value.empty()) << teststreams::messages(*ph);
}

// CH4/H2O at 440-540 K and 80-140 bar, PT in both streams, then PH, PS (from 100 K above)
// and RT (from twice P) in the solid-bearing one from each PT state: every success
// whose vapour is on the substitute says so, none is silent, and the two streams warn at the
// same PT states.
TEST_F(SolidBearingSubstitute, SweepAroundTheDewPointWarnsEverySubstitute) {
  int states = 0, errors = 0, substitutes = 0, silent = 0, disagree = 0, trips = 0,
      tripSubstitutes = 0, tripErrors = 0;
  for (const double methane : {0.1, 0.23131648211010816, 0.4})
    for (double T = 440.0; T <= 540.0; T += 20.0)
      for (const double P : {80e5, 100e5, 117.25892463708458e5, 140e5}) {
        const std::vector<double> z = {0.0, methane, 1.0 - methane, 0.0, 0.0};
        auto one = teststreams::pt(withoutSolid, P, T, z);
        auto solid = teststreams::pt(withSolid, P, T, z);
        ++states;
        if (one->errors.value.empty() != solid->errors.value.empty()) ++disagree;
        if (!solid->errors.value.empty()) {
          ++errors;
          continue;
        }
        if (onSubstitute(*solid)) ++substitutes;
        if (onSubstitute(*solid) != warnedOfSubstitute(*solid)) ++silent;
        if (warnedOfSubstitute(*one) != warnedOfSubstitute(*solid)) ++disagree;
        for (const char* mode : {"PH", "PS", "RT"}) {
          const bool rt = std::string(mode) == "RT";
          auto s =
              teststreams::from(withSolid, mode, *solid, rt ? 2.0 * P : P, rt ? T : T + 100.0, z);
          ++trips;
          if (!s->errors.value.empty()) {
            ++tripErrors;
            continue;
          }
          if (onSubstitute(*s)) ++tripSubstitutes;
          if (onSubstitute(*s) != warnedOfSubstitute(*s)) ++silent;
        }
      }
  std::printf(
      "%d PT states, %d errors, %d on the substitute; %d round trips: %d on the "
      "substitute, %d errors; %d silent, %d disagree\n",
      states, errors, substitutes, trips, tripSubstitutes, tripErrors, silent, disagree);
  EXPECT_EQ(states, 72);
  EXPECT_EQ(silent, 0);
  EXPECT_EQ(disagree, 0);
  EXPECT_EQ(errors, 19);
  EXPECT_EQ(substitutes, 9);
  EXPECT_EQ(trips, 159);
  EXPECT_EQ(tripSubstitutes, 9);
  EXPECT_EQ(tripErrors, 12);
}

}  // namespace
