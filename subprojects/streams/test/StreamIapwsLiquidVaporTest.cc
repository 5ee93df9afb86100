// The water-steam stream: its phases, the K-value of water alone among the kernel's
// components, the write-back of a vapour fraction outside [0, 1], and at 450 K on the
// saturation line (published IAPWS-95 pressure 932203.564 Pa) a PH flash between the
// saturated liquid and vapour enthalpies giving the lever-rule vapour fraction, and a
// PT then PH round trip 20 % off the saturation pressure; and the states where a flash can
// go wrong (superheated steam that must not end on the line, splits near saturation, the
// starts a unit gives, failed flashes that must not count as calculated, the incipient
// phase's values).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/core/SolverNleInterface.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Iapws.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/StreamIapwsLiquidVapor.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::FlashMode;
using Orvan::Utility::PhaseIndex;
using Orvan::Utility::PhaseType;
using teststreams::setFeed;
using teststreams::total;

namespace {

template <class S>
std::unique_ptr<S> create(const std::string& type) {
  std::unique_ptr<Node> node(
      NodeFactory().create(type, Defaults("W", "water"), 0, nullptr, nullptr, nullptr));
  auto* stream = dynamic_cast<S*>(node.get());
  if (stream == nullptr) return nullptr;
  node.release();
  return std::unique_ptr<S>(stream);
}

constexpr double Tsat = 450.0;       // K
constexpr double Psat = 932203.564;  // Pa

class WaterSteam : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::water("H2O"));
  }
  void TearDown() override { components.clear(); }

  // The molar enthalpy of one phase alone at (P, T), by its single-phase stream.
  static double enthalpy(const char* type, double P, double T) {
    auto s = create<Stream>(type);
    setFeed(*s, P, T, 0.01, {1.0});
    s->go(Calculatable::sequential, 0);
    EXPECT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    return total(*s).H.toDouble();
  }

  static std::unique_ptr<StreamIapwsLiquidVapor> ph(double P, double T0, double H) {
    auto s = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
    setFeed(*s, P, T0, 0.01, {1.0});
    total(*s).H = Value(H, "J/kmol");
    s->flashoption = std::string("PH");
    s->go(Calculatable::sequential, 0);
    return s;
  }
};

TEST_F(WaterSteam, PhasesAndRegistration) {
  auto s = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->type(), "StreamIapwsLiquidVapor");
  ASSERT_EQ(s->phases().size(), 2u);
  EXPECT_EQ(s->phases()[0]->tag(), "Vphase");
  EXPECT_EQ(s->phases()[1]->tag(), "Lphase");
  EXPECT_EQ(s->Vphase->phaseType(), PhaseType::vapor);
  EXPECT_EQ(s->Lphase->phaseType(), PhaseType::liquid);
  EXPECT_EQ(s->Vphase->phaseIndex(), PhaseIndex::vapor);
  EXPECT_EQ(s->Lphase->phaseIndex(), PhaseIndex::liquid1);
  const std::string path = "/StreamIapwsLiquidVapor:" + s->fullTag();
  const std::string& tag = s->tagof();
  ASSERT_GE(tag.size(), path.size());
  EXPECT_EQ(tag.substr(tag.size() - path.size()), path);
  std::unique_ptr<Node> node = s->clone();
  auto* copy = dynamic_cast<StreamIapwsLiquidVapor*>(node.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->tag(), "W");
  EXPECT_EQ(copy->id(), 0u);
}

// Between the saturated liquid and vapour enthalpies at 450 K the PH flash lands on 450 K
// with alfa = (H - hL) / (hV - hL).
TEST_F(WaterSteam, PhFlashOnTheSaturationLine) {
  const double hL = enthalpy("StreamIapwsLiquid", Psat, Tsat);
  const double hV = enthalpy("StreamIapwsVapor", Psat, Tsat);
  // About 40.6 MJ/kmol of evaporation at 450 K.
  ASSERT_NEAR((hV - hL) / 1e6, 18.015 * (2774.41078 - 749.161585) / 1e3, 0.05);
  for (double alfa : {0.3, 0.8}) {
    SCOPED_TRACE(alfa);
    auto s = ph(Psat, 440.0, hL + alfa * (hV - hL));
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    // The equilibrium residual is quadratic in K - 1 near saturation: the Newton stop
    // leaves K within about 3e-5 of 1, the temperature within a few mK.
    EXPECT_NEAR(s->T.toDouble(), Tsat, 5e-3);
    EXPECT_NEAR(s->Vphase->fraction.toDouble(), alfa, 1e-4);
    EXPECT_NEAR(s->Lphase->fraction.toDouble(), 1.0 - alfa, 1e-4);
    EXPECT_NEAR(s->kvalues()[0].toDouble(), 1.0, 1e-4);
  }
}

// 20 % above the saturation pressure the water is liquid, 20 % below it steam; the PH flash
// at the enthalpy found comes back to 450 K.
TEST_F(WaterSteam, PtThenPhRoundTripNearSaturation) {
  struct Case {
    double P;
    double alfa;
  };
  for (const Case& c : {Case{1.2 * Psat, 0.0}, Case{0.8 * Psat, 1.0}}) {
    SCOPED_TRACE(c.P);
    auto s = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
    setFeed(*s, c.P, Tsat, 0.01, {1.0});
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    EXPECT_NEAR(s->Vphase->fraction.toDouble(), c.alfa, 1e-6);
    const double H = total(*s).H.toDouble();
    auto back = ph(c.P, Tsat - 5.0, H);
    ASSERT_TRUE(back->errors.value.empty()) << back->errors.value.front();
    EXPECT_NEAR(back->T.toDouble(), Tsat, 1e-4);
    EXPECT_NEAR(back->Vphase->fraction.toDouble(), c.alfa, 1e-6);
  }
}

// On the model's own saturation line, where PT leaves the split to the solver.
TEST_F(WaterSteam, OutOfRangeVaporFractionIsWrittenClipped) {
  auto s = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
  const auto& water = dynamic_cast<const Phase::Iapws&>(s->Lphase->model());
  setFeed(*s, Psat, water.saturationTemperature(Psat), 0.01, {1.0});
  s->setFlash(FlashMode::PT);
  const double cases[][2] = {
      {-0.2, 0.0}, {1.3, 1.0}, {std::numeric_limits<double>::quiet_NaN(), 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    s->flashAlfa() = Value(c[0]);
    s->updateFlash();
    EXPECT_EQ(s->Vphase->fraction.toDouble(), c[1]);
    EXPECT_EQ(s->Lphase->fraction.toDouble(), 1.0 - c[1]);
  }
  // In PA the vapour fraction is the specification and stays.
  s->Vphase->fraction = Value(0.25);
  s->setFlash(FlashMode::PA);
  s->flashAlfa() = Value(0.9);
  s->updateFlash();
  EXPECT_EQ(s->Vphase->fraction.toDouble(), 0.25);
  EXPECT_EQ(s->Lphase->fraction.toDouble(), 0.75);
}

// The stream written to the store and created again from it, initialised as a loaded
// case's streams are; null where it does not come back as a water-steam stream.
std::unique_ptr<StreamIapwsLiquidVapor> restoredFrom(MemoryPersistency& store, Stream& s) {
  const uint32_t id = s.insert(&store);
  std::unique_ptr<Node> back(
      NodeFactory().create(s.type(), Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<StreamIapwsLiquidVapor*>(back.get());
  if (restored == nullptr) return nullptr;
  back.release();
  restored->initializeNonPersistents();
  return std::unique_ptr<StreamIapwsLiquidVapor>(restored);
}

// The stored split comes back; the restored stream calculates to the same state.
TEST_F(WaterSteam, RestoredStreamKeepsItsSplit) {
  const double hL = enthalpy("StreamIapwsLiquid", Psat, Tsat);
  const double hV = enthalpy("StreamIapwsVapor", Psat, Tsat);
  auto s = ph(Psat, 440.0, hL + 0.5 * (hV - hL));
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  MemoryPersistency store;
  auto restored = restoredFrom(store, *s);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->flashAlfa().toDouble(), s->Vphase->fraction.toDouble());
  EXPECT_EQ(restored->flashoption.value, "PH");
  restored->go(Calculatable::sequential, 0);
  ASSERT_TRUE(restored->errors.value.empty()) << restored->errors.value.front();
  EXPECT_NEAR(restored->T.toDouble(), Tsat, 5e-3);
  EXPECT_NEAR(restored->Vphase->fraction.toDouble(), 0.5, 1e-4);
}

// Saturation from 1 kPa to 22 MPa by a PA flash started on the stream's own saturation
// fit ends on the saturation at every pressure: at 3, 5 and 10 MPa from a liquid start
// outside the dome, at 15 MPa with the vapour beside the stable liquid root, not the unstable
// one at 614.5952 K where the equations also hold. References: the
// formulation evaluated independently by the Maxwell criterion in 40 digits, which gives
// the release's two-phase check values (IAPWS R6-95, Table 8: 275, 450, 625 K) to 1e-9.
TEST_F(WaterSteam, SaturationOverTheWholeLine) {
  struct Sat {
    double P, T, rhoL, rhoV, hvap;  // Pa, K, kg/m3, kg/m3, kJ/kg
  } table[] = {
      {1e3, 280.1195702, 999.8569007, 0.007741236026, 2484.36857},
      {1e5, 372.7559289, 958.6315058, 0.5903439801, 2257.443767},
      {1e6, 453.0280079, 887.129266, 5.14504078, 2014.593534},
      {3e6, 507.0031067, 821.9004215, 15.00051863, 1794.808483},
      {5e6, 537.090722, 777.368954, 25.35119837, 1639.56378},
      {10e6, 584.147147, 688.4236923, 55.46308524, 1317.428513},
      {15e6, 615.3053922, 603.51798, 96.72710123, 1000.496721},
      {20e6, 638.8992556, 490.1878353, 170.4966915, 585.1329481},
      {22e6, 646.8553974, 369.7725726, 274.1604049, 161.7471761},
  };
  for (const Sat& c : table) {
    SCOPED_TRACE(c.P);
    auto s = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
    setFeed(*s, c.P, 400.0, 0.01, {1.0});
    s->Vphase->fraction = Value(0.4);
    s->flashoption = std::string("PA");
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    auto& vapour = dynamic_cast<Phase::Iapws&>(s->Vphase->model());
    auto& liquid = dynamic_cast<Phase::Iapws&>(s->Lphase->model());
    EXPECT_NEAR(s->T.toDouble(), c.T, 1e-9 * c.T);
    EXPECT_NEAR(liquid.delta_.toDouble() * 322, c.rhoL, 1e-8 * c.rhoL);
    EXPECT_NEAR(vapour.delta_.toDouble() * 322, c.rhoV, 1e-8 * c.rhoV);
    // At the returned point: both pressures met, ln(fL/fV) at its tolerance (not the liquid
    // at 1 kPa 3.9 % off its pressure, ln(fL/fV) -3.8e-7). There the liquid's
    // pressure is 1 + delta*phir_delta = 7.7e-6 of rho*R*T: doubles leave 2e-8 of it.
    for (Phase::Generic* p : {s->Vphase, s->Lphase}) {
      const double Pm = p->model().calculate_P_(One, s->T, Vector(p->x), One).toDouble();
      EXPECT_NEAR(Pm / c.P, 1.0, 5e-8);
      p->model().preparefugacity(s->P, s->T, Vector(p->x), One);
    }
    EXPECT_NEAR(s->Lphase->fugacity(0).toDouble() - s->Vphase->fugacity(0).toDouble(), 0.0, 5e-8);
    const double hV = s->Vphase->model().calculate_H_(s->P, s->T, Vector(s->Vphase->x)).toDouble();
    const double hL = s->Lphase->model().calculate_H_(s->P, s->T, Vector(s->Lphase->x)).toDouble();
    const double hvap = c.hvap * 18.015268e3;  // J/kmol
    EXPECT_NEAR(hV - hL, hvap, 1e-8 * hvap);
  }
}

// PT on the line at the release's two-phase check values (IAPWS R6-95, Table 8): each phase
// ends on its saturated density.
TEST_F(WaterSteam, PtOnTheSaturationLine) {
  struct Sat {
    double P, T, rhoL, rhoV;  // Pa, K, kg/m3, kg/m3
  } table[] = {
      {698.451167, 275, 999.887406, 0.00550664919},
      {932203.564, 450, 890.341250, 4.81200360},
      {16.9082693e6, 625, 567.090385, 118.290280},
  };
  for (const Sat& c : table) {
    SCOPED_TRACE(c.T);
    auto s = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
    setFeed(*s, c.P, c.T, 0.01, {1.0});
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    auto& vapour = dynamic_cast<Phase::Iapws&>(s->Vphase->model());
    auto& liquid = dynamic_cast<Phase::Iapws&>(s->Lphase->model());
    EXPECT_NEAR(liquid.delta_.toDouble() * 322, c.rhoL, 1e-8 * c.rhoL);
    EXPECT_NEAR(vapour.delta_.toDouble() * 322, c.rhoV, 1e-7 * c.rhoV);
  }
}

// Single-phase states are single-phase: a vapour fraction of exactly 0 or 1, not a trace
// beside it (liquid at 360 K and 1 bar, steam at 500 K and 10 bar, and steam 2 K above
// saturation at 21 MPa, where the liquid's branch ends above the pressure and K is near 1),
// and the density of the phase alone.
TEST_F(WaterSteam, SinglePhaseSplitIsExact) {
  struct Case {
    double P, T, alfa;
    const char* alone;
  } cases[] = {{1e5, 360, 0.0, "StreamIapwsLiquid"},
               {1e6, 500, 1.0, "StreamIapwsVapor"},
               {21e6, 645, 1.0, "StreamIapwsVapor"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.T);
    auto s = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
    setFeed(*s, c.P, c.T, 0.01, {1.0});
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    EXPECT_EQ(s->Vphase->fraction.toDouble(), c.alfa);
    EXPECT_EQ(s->Lphase->fraction.toDouble(), 1.0 - c.alfa);
    auto one = create<Stream>(c.alone);
    setFeed(*one, c.P, c.T, 0.01, {1.0});
    one->go(Calculatable::sequential, 0);
    ASSERT_TRUE(one->errors.value.empty());
    // The absent phase adds nothing to v (a vapour fraction taken into it would move v by
    // 6.4e-5 at 360 K).
    EXPECT_NEAR(total(*s).v.toDouble(), total(*one).v.toDouble(), 1e-9 * total(*one).v.toDouble());
  }
}

// Where the absent phase has no root at all at the pressure (no vapour beyond its spinodal
// in liquid at 300 K, no liquid below its spinodal in steam at 640 K and 1 MPa) the state
// is still the phase alone, in PT and back in PH and PS. Above the critical temperature the
// one fluid is reported as vapour (fraction 1, not 0.5). Low-pressure steam (1 to 100 kPa,
// 500 and 550 K) started 5 K off in PH and PS comes back: a start split that mixed in a
// liquid would throw T off at its first step. The two-phase row keeps its lever-rule split.
// References: the single-phase streams.
TEST_F(WaterSteam, SinglePhaseWithoutARootOfTheOtherPhase) {
  struct Case {
    double P, T, alfa;  // Pa, K, vapour fraction
    const char* alone;
  } cases[] = {
      {2e5, 300, 0.0, "StreamIapwsLiquid"}, {10e6, 300, 0.0, "StreamIapwsLiquid"},
      {1e6, 640, 1.0, "StreamIapwsVapor"},  {25e6, 700, 1.0, "StreamIapwsVapor"},
      {1e3, 500, 1.0, "StreamIapwsVapor"},  {1e3, 550, 1.0, "StreamIapwsVapor"},
      {1e4, 500, 1.0, "StreamIapwsVapor"},  {1e4, 550, 1.0, "StreamIapwsVapor"},
      {1e5, 550, 1.0, "StreamIapwsVapor"},  {Psat, Tsat, 0.3, nullptr},
  };
  constexpr double tol = 1e-8;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P << " Pa, " << c.T << " K");
    double h = 0.0, sm = 0.0, v = 0.0;
    if (c.alone != nullptr) {
      auto one = create<Stream>(c.alone);
      setFeed(*one, c.P, c.T, 0.01, {1.0});
      one->go(Calculatable::sequential, 0);
      ASSERT_TRUE(one->errors.value.empty()) << one->errors.value.front();
      h = total(*one).H.toDouble();
      sm = total(*one).S.toDouble();
      v = total(*one).v.toDouble();
    } else {
      const double hL = enthalpy("StreamIapwsLiquid", c.P, c.T);
      h = hL + c.alfa * (enthalpy("StreamIapwsVapor", c.P, c.T) - hL);
    }
    struct Spec {
      const char* mode;
      double T0;
    } specs[] = {{"PT", c.T}, {"PH", c.T - 5.0}, {"PS", c.T + 5.0}};
    for (const Spec& f : specs) {
      // The two-phase row's temperature is the saturation PT cannot pick a split at.
      if (c.alone == nullptr && std::string(f.mode) == "PT") continue;
      SCOPED_TRACE(f.mode);
      auto s = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
      setFeed(*s, c.P, f.T0, 0.01, {1.0});
      total(*s).H = Value(h, "J/kmol");
      total(*s).S = Value(sm, "J/(kmol*K)");
      if (c.alone == nullptr && std::string(f.mode) == "PS") continue;
      s->flashoption = std::string(f.mode);
      s->go(Calculatable::sequential, 0);
      if (!s->errors.value.empty()) {
        ADD_FAILURE() << s->errors.value.front();
        continue;
      }
      EXPECT_EQ(s->nCalculations.value, 1);
      if (c.alone == nullptr) {
        EXPECT_NEAR(s->T.toDouble(), c.T, 5e-3);
        EXPECT_NEAR(s->Vphase->fraction.toDouble(), c.alfa, 1e-4);
        continue;
      }
      EXPECT_NEAR(s->T.toDouble(), c.T, tol * c.T);
      EXPECT_EQ(s->Vphase->fraction.toDouble(), c.alfa);
      EXPECT_EQ(s->Lphase->fraction.toDouble(), 1.0 - c.alfa);
      EXPECT_NEAR(total(*s).H.toDouble(), h, tol * std::fabs(h));
      EXPECT_NEAR(total(*s).S.toDouble(), sm, tol * std::fabs(sm));
      EXPECT_NEAR(total(*s).v.toDouble(), v, tol * v);
    }
  }
}

// A stream of one kind flashed at (P, T), or with H, S or the molar volume v as the
// specification, from the start T0.
std::unique_ptr<Stream> flashed(const char* type, const char* mode, double P, double T0,
                                double H = 0.0, double S = 0.0, double v = 0.0) {
  auto s = create<Stream>(type);
  setFeed(*s, P, T0, 0.01, {1.0});
  total(*s).H = Value(H, "J/kmol");
  total(*s).S = Value(S, "J/(kmol*K)");
  if (v > 0.0) total(*s).v = Value(v, "m3/kmol");
  s->flashoption = std::string(mode);
  s->go(Calculatable::sequential, 0);
  return s;
}

// A success is the state asked for: no error, counted once, the specification met, and a
// single-phase state exactly that phase (total and phase agree).
void expectState(Stream& s, double T, double alfa, double tolT) {
  ASSERT_TRUE(s.errors.value.empty()) << s.errors.value.front();
  auto& lv = dynamic_cast<StreamIapwsLiquidVapor&>(s);
  EXPECT_EQ(s.nCalculations.value, 1);
  EXPECT_NEAR(s.T.toDouble(), T, tolT);
  EXPECT_EQ(lv.Vphase->fraction.toDouble(), alfa);
  Phase::Generic* alone = alfa == 1.0 ? lv.Vphase : lv.Lphase;
  auto& phase = dynamic_cast<Phase::MassMolarProperties&>(*alone);
  EXPECT_NEAR(phase.H.toDouble(), total(s).H.toDouble(), 1e-9 * std::fabs(total(s).H.toDouble()));
  EXPECT_NEAR(phase.v.toDouble(), total(s).v.toDouble(), 1e-9 * total(s).v.toDouble());
}

// A flash that fails is not calculated, says so (its outcome "not converged", an error
// recorded), and leaves the specified enthalpy and density as the user gave them, not the
// last iterate's. Forced
// here by a calculated stream of liquid at 373 K asked in RH, which starts from the state it
// holds, for steam at 400 K with a solver allowed no iteration (PH and PS start from their
// specification, where no iteration is left to do).
TEST_F(WaterSteam, FailedFlashIsNotCalculatedAndKeepsItsSpecification) {
  auto steam = flashed("StreamIapwsLiquidVapor", "PT", 1e5, 400.0);
  const double H = total(*steam).H.toDouble(), v = total(*steam).v.toDouble();
  auto s = flashed("StreamIapwsLiquidVapor", "PT", 1e5, 373.0);
  ASSERT_EQ(s->nCalculations.value, 1);
  total(*s).H = Value(H, "J/kmol");
  total(*s).v = Value(v, "m3/kmol");
  s->flashoption = std::string("RH");
  s->solver()->setMaximumIterations(0);
  s->go(Calculatable::sequential, 0);
  EXPECT_EQ(s->nCalculations.value, 1);
  EXPECT_EQ(s->outcome().kind, FlashOutcome::Kind::notConverged) << s->outcome().message;
  EXPECT_FALSE(s->errors.value.empty());
  EXPECT_EQ(total(*s).H.toDouble(), H);
  EXPECT_EQ(total(*s).v.toDouble(), v);
  // With its iterations the flash from the same start ends at 400 K.
  expectState(*flashed("StreamIapwsLiquidVapor", "PH", 1e5, 373.0, H), 400.0, 1.0, 1e-7);
}

// Superheated steam in PH and PS ends on the state asked for, not on the saturation line
// (424.405 K for 426.98 K; 293.73 K for 298.80 K with the total off its one phase; 345.53 K
// for 350.07 K; 447.96 K for 452.62 K; 10.9 K and 24.5 K low at 873.7 K and 1 kPa from
// 300 K; 591.6 K and a vapour fraction of 0.999 for 494.7 K). The specification is the PT
// state's own enthalpy or entropy.
TEST_F(WaterSteam, SuperheatedSteamEndsOnItsState) {
  struct Case {
    double P, T, T0;  // Pa, K, K
    const char* mode;
  } cases[] = {
      {492388.26, 426.98, 421.98, "PH"}, {2424.46, 298.80, 293.80, "PH"},
      {34550, 350.07, 345.07, "PS"},     {888600, 452.62, 447.62, "PS"},
      {1000, 873.7, 300, "PH"},          {1000, 873.7, 300, "PS"},
      {1000, 494.7, 300, "PS"},          {4700, 494.7, 489.7, "PS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.P << " Pa, " << c.T << " K");
    auto pt = flashed("StreamIapwsLiquidVapor", "PT", c.P, c.T);
    ASSERT_TRUE(pt->errors.value.empty()) << pt->errors.value.front();
    const double H = total(*pt).H.toDouble(), S = total(*pt).S.toDouble();
    auto s = flashed("StreamIapwsLiquidVapor", c.mode, c.P, c.T0, H, S);
    expectState(*s, c.T, 1.0, 1e-7 * c.T);
    EXPECT_NEAR(total(*s).H.toDouble(), H, 1e-8 * std::fabs(H));
    EXPECT_NEAR(total(*s).S.toDouble(), S, 1e-8 * std::fabs(S));
  }
}

// The start a unit hands over (300 K) does not decide the outcome: steam, water and the
// two-phase states over a coarse grid come back in PH and PS from 300 K (at 5 to 150 kPa,
// not "maximum iterations").
TEST_F(WaterSteam, PhAndPsConvergeFromAUnitsStart) {
  for (double P : {1e3, 5e3, 2e4, 5e4, 1.5e5, 1e6, 1e7}) {
    for (double T : {310.0, 450.0, 600.0, 900.0}) {
      SCOPED_TRACE(testing::Message() << P << " Pa, " << T << " K");
      auto pt = flashed("StreamIapwsLiquidVapor", "PT", P, T);
      ASSERT_TRUE(pt->errors.value.empty()) << pt->errors.value.front();
      const double alfa = dynamic_cast<StreamIapwsLiquidVapor&>(*pt).Vphase->fraction.toDouble();
      for (const char* mode : {"PH", "PS"}) {
        SCOPED_TRACE(mode);
        auto s = flashed("StreamIapwsLiquidVapor", mode, P, 300.0, total(*pt).H.toDouble(),
                         total(*pt).S.toDouble());
        expectState(*s, T, alfa, 1e-7 * T);
      }
    }
  }
}

// The model's own saturation decides the phase: a vapour fraction of exactly 0 or 1 and the
// phase's density, for liquid 0.5 K below saturation and steam 0.03 K above it, and the PH,
// PS and RT round trips come back to the PT state (within 1e-7 of T, not 0.03 K below it;
// within 1e-7 of P, not 1.15e-4 above it). References: the single-phase streams.
TEST_F(WaterSteam, SaturationDecidesThePhaseExactly) {
  struct Case {
    double P, T, alfa;  // Pa, K
  } cases[] = {
      {112533.558, 375.70769, 0.0}, {272800, 401.34, 0.0},   {3257, 298.80, 1.0},
      {101316.6, 373.15, 1.0},      {101519.4, 373.15, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P << " Pa, " << c.T << " K");
    auto pt = flashed("StreamIapwsLiquidVapor", "PT", c.P, c.T);
    expectState(*pt, c.T, c.alfa, 0.0);
    auto one = flashed(c.alfa == 1.0 ? "StreamIapwsVapor" : "StreamIapwsLiquid", "PT", c.P, c.T);
    ASSERT_TRUE(one->errors.value.empty()) << one->errors.value.front();
    const double H = total(*pt).H.toDouble(), S = total(*pt).S.toDouble();
    const double v = total(*pt).v.toDouble();
    EXPECT_NEAR(v, total(*one).v.toDouble(), 1e-9 * v);
    for (const char* mode : {"PH", "PS"}) {
      SCOPED_TRACE(mode);
      expectState(*flashed("StreamIapwsLiquidVapor", mode, c.P, c.T - 5.0, H, S), c.T, c.alfa,
                  1e-7 * c.T);
    }
    if (c.alfa == 1.0) {
      auto rt = flashed("StreamIapwsLiquidVapor", "RT", 0.9 * c.P, c.T, 0.0, 0.0, v);
      ASSERT_TRUE(rt->errors.value.empty()) << rt->errors.value.front();
      EXPECT_NEAR(rt->P.toDouble(), c.P, 1e-7 * c.P);
    }
  }
  // IAPWS-95 at 401.34 K and 272.8 kPa: 936.37 kg/m3 (the liquid, not a mix beside steam).
  auto s = flashed("StreamIapwsLiquidVapor", "PT", 272800, 401.34);
  EXPECT_NEAR(18.015268 / total(*s).v.toDouble(), 936.37, 0.01);
}

// RH (a unit's vessel of given volume and energy) from 0.9 P and 5 K below or from 300 K
// ends on the state whose density and enthalpy it was given: steam 0.3 K superheated at
// 2.634 MPa, not 0.12 K low on the saturation line with its vapour's own pressure 2.7e-4 off
// the stream's; at 600 K on its T; compressed water from every start. A liquid's P is
// judged by the density it stands for (1e-7 of it, by the phase's dP/drho). Also where the sweep of
// the boiler range found errors: water at 525-575 K and 8-25 MPa from 300 K (its density's H has a
// second root inside the dome, near 321 K at 1.5 GPa), and steam at 600 K and 3.8-11.8 MPa
// ("dubious convergence" where the liquid's branch is judged at the start's pressure). RT too, at T
// from 0.9 P and 1.1 P (liquids one phase, not two phases inside the dome).
TEST_F(WaterSteam, RhAndRtEndOnTheirState) {
  struct Case {
    double P, T, T0;  // Pa, K, K
  } cases[] = {{2.63403e6, 500, 495}, {277524, 600, 595},    {587589, 600, 595},
               {131077, 450, 445},    {1e3, 873.7, 300},     {25e6, 700, 695},
               {131077, 300, 295},    {1.81023e6, 300, 300}, {25e6, 500, 495},
               {1.18077e7, 525, 300}, {1.71812e7, 575, 300}, {25e6, 550, 300},
               {3.83272e6, 600, 595}, {1.18077e7, 600, 595}, {3.83272e6, 325, 300},
               {4482.77, 300, 300},   {9491.18, 300, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P << " Pa, " << c.T << " K from " << c.T0 << " K");
    auto pt = flashed("StreamIapwsLiquidVapor", "PT", c.P, c.T);
    ASSERT_TRUE(pt->errors.value.empty()) << pt->errors.value.front();
    auto& lv = dynamic_cast<StreamIapwsLiquidVapor&>(*pt);
    const double alfa = lv.Vphase->fraction.toDouble();
    const auto& water =
        dynamic_cast<const Phase::Iapws&>((alfa == 1.0 ? lv.Vphase : lv.Lphase)->model());
    const double d = water.delta_.toDouble();
    const double dP = std::max(1e-7 * c.P, 1e-7 * d * water.slopeAt(d, c.T));
    const double H = total(*pt).H.toDouble(), v = total(*pt).v.toDouble();
    auto s = flashed("StreamIapwsLiquidVapor", "RH", 0.9 * c.P, c.T0, H, 0.0, v);
    expectState(*s, c.T, alfa, 1e-7 * c.T);
    EXPECT_NEAR(s->P.toDouble(), c.P, dP);
    EXPECT_NEAR(total(*s).v.toDouble(), v, 1e-9 * v);
    for (double f : {0.9, 1.1}) {
      SCOPED_TRACE(testing::Message() << "RT from " << f << " P");
      auto rt = flashed("StreamIapwsLiquidVapor", "RT", f * c.P, c.T, 0.0, 0.0, v);
      expectState(*rt, c.T, alfa, 0.0);
      EXPECT_NEAR(rt->P.toDouble(), c.P, dP);
      EXPECT_NEAR(total(*rt).v.toDouble(), v, 1e-9 * v);
    }
  }
}

// RT inside the dome is the saturation at T, whatever the start: a split whose equilibrium
// row is held loose ends from 0.9 P and 1.1 P at pressures 1.2e-4 apart (3536 Pa at 300 K).
// Reference: IAPWS-95's own table of the saturation state, and half the mass in each phase by the
// saturated densities.
TEST_F(WaterSteam, RtInsideTheDomeIsTheSaturation) {
  struct Case {
    double T, Ps, rhoL, rhoV;  // K, Pa, kg/m3, kg/m3
  } cases[] = {{275, 698.451167, 999.887406, 0.00550664919},
               {450, 932203.564, 890.341250, 4.81200360},
               {625, 16908269.3, 567.090385, 118.290280}};
  const double M = 18.015268;  // kg/kmol
  for (const Case& c : cases) {
    const double v = M * (0.5 / c.rhoL + 0.5 / c.rhoV);
    for (double f : {0.9, 1.1}) {
      SCOPED_TRACE(testing::Message() << c.T << " K from " << f << " P");
      auto s = flashed("StreamIapwsLiquidVapor", "RT", f * c.Ps, c.T, 0.0, 0.0, v);
      ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
      EXPECT_EQ(s->nCalculations.value, 1);
      EXPECT_NEAR(s->P.toDouble(), c.Ps, 1e-7 * c.Ps);
      EXPECT_NEAR(dynamic_cast<StreamIapwsLiquidVapor&>(*s).Vphase->fraction.toDouble(), 0.5, 1e-6);
      // Within the flash's tolerance on its density row.
      EXPECT_NEAR(total(*s).v.toDouble(), v, 1e-8 * v);
    }
  }
}

// RH between the saturated phases ends on the saturation or with an error, never as a
// success off the line (1e5 Pa with 1 % vapour from 300 K: 7.8e-5 high in P; 3 kPa from 5 K
// below: 5.6e-6), which a split held loose gives. The state is the PA state at P with the
// vapour fraction given.
TEST_F(WaterSteam, RhBetweenTheSaturatedPhasesIsOnTheLine) {
  struct Case {
    double P, alfa, dT0;  // Pa, -, K below the saturation (or the start 300 K where 0)
  } cases[] = {{3e3, 0.01, 5}, {1e5, 0.01, 0}, {1e5, 0.5, 5}, {5e6, 0.5, 5}, {1.5e7, 0.5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P << " Pa, " << c.alfa << " vapour");
    auto pa = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
    setFeed(*pa, c.P, 400.0, 0.01, {1.0});
    pa->Vphase->fraction = Value(c.alfa);
    pa->flashoption = std::string("PA");
    pa->go(Calculatable::sequential, 0);
    ASSERT_TRUE(pa->errors.value.empty()) << pa->errors.value.front();
    const double T = pa->T.toDouble(), H = total(*pa).H.toDouble(), v = total(*pa).v.toDouble();
    auto s = flashed("StreamIapwsLiquidVapor", "RH", 0.9 * c.P, c.dT0 > 0.0 ? T - c.dT0 : 300.0, H,
                     0.0, v);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    EXPECT_EQ(s->nCalculations.value, 1);
    EXPECT_NEAR(s->P.toDouble(), c.P, 1e-8 * c.P);
    EXPECT_NEAR(s->T.toDouble(), T, 1e-8 * T);
    EXPECT_NEAR(dynamic_cast<StreamIapwsLiquidVapor&>(*s).Vphase->fraction.toDouble(), c.alfa,
                1e-7);
  }
}

// At a vapour fraction of 0 or 1 in PA the phase about to form holds its saturated state,
// not the placeholders 0.018 m3/kmol and 1 J/kmol. Reference: 1 bar on the saturation
// line (the Maxwell criterion): 0.5903439801 kg/m3 and 2257.443767 kJ/kg of evaporation.
TEST_F(WaterSteam, IncipientPhaseHoldsItsSaturatedState) {
  for (double alfa : {0.0, 1.0}) {
    SCOPED_TRACE(alfa);
    auto s = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
    setFeed(*s, 1e5, 373.0, 0.01, {1.0});
    s->Vphase->fraction = Value(alfa);
    s->flashoption = std::string("PA");
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    auto& V = dynamic_cast<Phase::MassMolarProperties&>(*s->Vphase);
    auto& L = dynamic_cast<Phase::MassMolarProperties&>(*s->Lphase);
    const double vV = 18.015268 / 0.5903439801, hvap = 2257.443767 * 18.015268e3;
    EXPECT_NEAR(V.v.toDouble(), vV, 1e-7 * vV);
    EXPECT_NEAR(V.H.toDouble() - L.H.toDouble(), hvap, 1e-7 * hvap);
  }
}

// Away from saturation the absent phase has no state at the stream's P and T: its
// properties are cleared (zero, never NaN), not the placeholders 0.018 m3/kmol and 1 J/kmol
// of a new stream, nor an earlier state's (steam's 41.4 m3/kmol beside liquid at 300 K), in
// PT, PH, PS and RT alike, also above the critical pressure where no saturation exists.
// Stored and restored, the stream calculates again to its state from the cleared density.
TEST_F(WaterSteam, AbsentPhaseHoldsNoPlaceholders) {
  struct Case {
    double P, T, alfa;  // Pa, K
  } cases[] = {{1e5, 300, 0.0}, {1e5, 500, 1.0}, {25e6, 500, 0.0}, {25e6, 700, 1.0}};
  const auto expectCleared = [](StreamIapwsLiquidVapor& s, double alfa) {
    Phase::Generic* absent = alfa == 1.0 ? s.Lphase : s.Vphase;
    auto& a = dynamic_cast<Phase::MassMolarProperties&>(*absent);
    EXPECT_EQ(absent->fraction.toDouble(), 0.0);
    EXPECT_EQ(a.ndot.toDouble(), 0.0);
    for (const Quantity* q : {&a.rho, &a.v, &a.vdot, &a.H, &a.h, &a.S, &a.s, &a.g, &a.Cp, &a.cp})
      EXPECT_EQ(q->toDouble(), 0.0) << q->tag();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.P << " Pa, " << c.T << " K");
    auto pt = flashed("StreamIapwsLiquidVapor", "PT", c.P, c.T);
    expectState(*pt, c.T, c.alfa, 0.0);
    expectCleared(dynamic_cast<StreamIapwsLiquidVapor&>(*pt), c.alfa);
    const double H = total(*pt).H.toDouble(), S = total(*pt).S.toDouble();
    const double v = total(*pt).v.toDouble();
    for (const char* mode : {"PH", "PS", "RT"}) {
      SCOPED_TRACE(mode);
      // PH and PS from the other phase's side, the stream holding that phase alone before;
      // RT new, from 0.9 P.
      const bool rt = std::string(mode) == "RT";
      auto s = rt ? flashed("StreamIapwsLiquidVapor", "PT", 0.9 * c.P, c.T)
                  : flashed("StreamIapwsLiquidVapor", "PT", c.P, c.alfa == 1.0 ? 300.0 : 700.0);
      ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
      if (rt) s->nCalculations = 0;
      total(*s).H = Value(H, "J/kmol");
      total(*s).S = Value(S, "J/(kmol*K)");
      total(*s).v = Value(v, "m3/kmol");
      s->flashoption = std::string(mode);
      s->go(Calculatable::sequential, 0);
      ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
      EXPECT_NEAR(s->T.toDouble(), c.T, 1e-7 * c.T);
      EXPECT_EQ(dynamic_cast<StreamIapwsLiquidVapor&>(*s).Vphase->fraction.toDouble(), c.alfa);
      expectCleared(dynamic_cast<StreamIapwsLiquidVapor&>(*s), c.alfa);
    }
    MemoryPersistency store;
    auto restored = restoredFrom(store, *pt);
    ASSERT_NE(restored, nullptr);
    restored->go(Calculatable::sequential, 0);
    ASSERT_TRUE(restored->errors.value.empty()) << restored->errors.value.front();
    EXPECT_NEAR(restored->T.toDouble(), c.T, 1e-9 * c.T);
    EXPECT_EQ(restored->Vphase->fraction.toDouble(), c.alfa);
    EXPECT_NEAR(total(*restored).v.toDouble(), v, 1e-9 * v);
    expectCleared(*restored, c.alfa);
  }
}

// The sweep of the boiler range, run by hand (--gtest_also_run_disabled_tests): PT over
// 300-900 K x 1 kPa-25 MPa against the single-phase streams and the model's saturation,
// then PH and PS on each PT state's H and S from 5 K off and from 300 K, RH on its density
// and H from 5 K off and from 300 K at 0.9 P (or the factor ORVAN_WATER_SWEEP_RHP gives), and
// RT on its density at T from 0.9 P and from 1.1 P (ORVAN_WATER_SWEEP_DENSITY: these two
// alone). Every flash succeeds on the state it was given: no error, no success on a wrong
// state. A liquid's density hardly follows P: the pressure of RH and RT is judged by the
// density it stands for (1e-7).
TEST_F(WaterSteam, DISABLED_SweepOfTheBoilerRange) {
  struct Count {
    int ok = 0, error = 0, wrong = 0;
  };
  Count pt, ph, ps, rh, rt;
  double rhStart = 0.9;
  if (const char* f = std::getenv("ORVAN_WATER_SWEEP_RHP")) rhStart = std::atof(f);
  const auto& model = dynamic_cast<const Phase::Iapws&>(
      create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor")->Lphase->model());
  // 25 temperatures by 28 pressures, or as ORVAN_WATER_SWEEP="nTxnP" asks.
  int nT = 25, nP = 28;
  if (const char* grid = std::getenv("ORVAN_WATER_SWEEP")) std::sscanf(grid, "%dx%d", &nT, &nP);
  for (int iT = 0; iT < nT; ++iT) {
    const double T = 300.0 + 600.0 * iT / (nT - 1);
    for (int iP = 0; iP < nP; ++iP) {
      const double P = 1e3 * std::pow(2.5e4, iP / (nP - 1.0));
      auto s = flashed("StreamIapwsLiquidVapor", "PT", P, T);
      if (!s->errors.value.empty()) {
        ++pt.error;
        std::printf("PT error %.6g Pa %.6g K: %s\n", P, T, s->errors.value.front().c_str());
        continue;
      }
      const double alfa = dynamic_cast<StreamIapwsLiquidVapor&>(*s).Vphase->fraction.toDouble();
      const bool belowTc = T < Phase::Iapws::data_.Tc && P < 22e6;
      const double Ts = belowTc ? model.saturationTemperature(P) : 0.0;
      // Above the critical pressure and below Tc the fluid is the liquid's.
      const double expected =
          (belowTc && T < Ts) || (!belowTc && T < Phase::Iapws::data_.Tc) ? 0.0 : 1.0;
      auto one = flashed(expected == 1.0 ? "StreamIapwsVapor" : "StreamIapwsLiquid", "PT", P, T);
      const double v = total(*s).v.toDouble();
      const bool right = alfa == expected && one->errors.value.empty() &&
                         std::fabs(total(*one).v.toDouble() / v - 1.0) < 1e-9;
      ++(right ? pt.ok : pt.wrong);
      if (!right) std::printf("PT wrong %.6g Pa %.6g K: alfa %.9g\n", P, T, alfa);
      const double H = total(*s).H.toDouble(), S = total(*s).S.toDouble();
      for (const char* mode : {"PH", "PS"}) {
        if (std::getenv("ORVAN_WATER_SWEEP_DENSITY")) break;
        Count& c = std::string(mode) == "PH" ? ph : ps;
        for (double T0 : {T - 5.0, 300.0}) {
          auto f = flashed("StreamIapwsLiquidVapor", mode, P, T0, H, S);
          if (!f->errors.value.empty()) {
            ++c.error;
            std::printf("%s error %.6g Pa %.6g K from %.6g K: %s\n", mode, P, T, T0,
                        f->errors.value.front().c_str());
            continue;
          }
          const double a = dynamic_cast<StreamIapwsLiquidVapor&>(*f).Vphase->fraction.toDouble();
          const bool same = std::fabs(f->T.toDouble() / T - 1.0) < 1e-7 && a == alfa &&
                            std::fabs(total(*f).v.toDouble() / v - 1.0) < 1e-6 &&
                            f->nCalculations.value == 1;
          ++(same ? c.ok : c.wrong);
          if (!same)
            std::printf("%s wrong %.6g Pa %.6g K from %.6g K: %.9g K alfa %.9g\n", mode, P, T, T0,
                        f->T.toDouble(), a);
        }
      }
      // The pressure a density miss of 1e-7 stands for, by the phase's own dP/ddelta.
      auto& phase = dynamic_cast<StreamIapwsLiquidVapor&>(*s);
      const auto& present =
          dynamic_cast<const Phase::Iapws&>((alfa == 0.0 ? phase.Lphase : phase.Vphase)->model());
      const double delta = present.delta_.toDouble();
      const double dP = std::max(1e-7 * P, 1e-7 * delta * present.slopeAt(delta, T));
      // RH from 5 K off and from 300 K at rhStart P; RT at T from 0.9 P and from 1.1 P.
      struct Start {
        const char* mode;
        double P0, T0;
      };
      const Start starts[] = {{"RH", rhStart * P, T - 5.0},
                              {"RH", rhStart * P, 300.0},
                              {"RT", 0.9 * P, T},
                              {"RT", 1.1 * P, T}};
      for (const Start& st : starts) {
        const bool isRh = std::string(st.mode) == "RH";
        Count& c = isRh ? rh : rt;
        auto f = flashed("StreamIapwsLiquidVapor", st.mode, st.P0, st.T0, H, S, v);
        if (!f->errors.value.empty()) {
          ++c.error;
          std::printf("%s error %.6g Pa %.6g K from %.6g Pa %.6g K: %s\n", st.mode, P, T, st.P0,
                      st.T0, f->errors.value.front().c_str());
          continue;
        }
        const double a = dynamic_cast<StreamIapwsLiquidVapor&>(*f).Vphase->fraction.toDouble();
        const bool same = std::fabs(f->T.toDouble() / T - 1.0) < 1e-7 && a == alfa &&
                          std::fabs(f->P.toDouble() - P) <= dP &&
                          std::fabs(total(*f).v.toDouble() / v - 1.0) < 1e-7 &&
                          (!isRh || std::fabs(total(*f).H.toDouble() - H) <= 1e-6 * std::fabs(H)) &&
                          f->nCalculations.value == 1;
        ++(same ? c.ok : c.wrong);
        if (!same)
          std::printf("%s wrong %.6g Pa %.6g K from %.6g Pa %.6g K: %.9g Pa %.9g K alfa %.9g\n",
                      st.mode, P, T, st.P0, st.T0, f->P.toDouble(), f->T.toDouble(), a);
      }
    }
  }
  std::printf(
      "PT: %d ok, %d errors, %d wrong\nPH: %d ok, %d errors, %d wrong\n"
      "PS: %d ok, %d errors, %d wrong\nRH: %d ok, %d errors, %d wrong\n"
      "RT: %d ok, %d errors, %d wrong\n",
      pt.ok, pt.error, pt.wrong, ph.ok, ph.error, ph.wrong, ps.ok, ps.error, ps.wrong, rh.ok,
      rh.error, rh.wrong, rt.ok, rt.error, rt.wrong);
  // Every flash answers, on the state it was given.
  const int states = nT * nP;
  const bool density = std::getenv("ORVAN_WATER_SWEEP_DENSITY") != nullptr;
  for (const Count* c : {&pt, &ph, &ps, &rh, &rt}) {
    EXPECT_EQ(c->wrong, 0);
    EXPECT_EQ(c->error, 0);
  }
  EXPECT_EQ(pt.ok, states);
  EXPECT_EQ(ph.ok, density ? 0 : 2 * states);
  EXPECT_EQ(ps.ok, density ? 0 : 2 * states);
  EXPECT_EQ(rh.ok, 2 * states);
  EXPECT_EQ(rt.ok, 2 * states);
}

// The IAPWS-95 phases hold water only: without a component "H2O" the stream is refused
// at construction with an Error, never built to report water for other material.
TEST(WaterSteamWithoutWater, IsRefusedAtConstruction) {
  components.clear();
  components.addcomp(new purecomps::water("water"));
  EXPECT_THROW(create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor"), Error);
  components.clear();
}

class WaterAmongKernelGases : public teststreams::WithKernelComponents {};

// Only "H2O" gets a K-value from the fugacities; every other component has K = 1.
TEST_F(WaterAmongKernelGases, OnlyWaterGetsAComputedKvalue) {
  auto s = create<StreamIapwsLiquidVapor>("StreamIapwsLiquidVapor");
  ASSERT_NE(s, nullptr);
  setFeed(*s, Psat, 440.0, 0.01);
  s->setFlash(FlashMode::PT);
  s->estimate(s->P, s->T);
  for (Phase::Generic* p : {s->Vphase, s->Lphase})
    p->model().calculate_P_(Value(1.0, "kg/m3"), s->T, Vector(p->x), One);
  std::vector<Value> r(3, Value(99.0));
  EXPECT_EQ(s->calculateResidualsEquilibrium(r, 1), 1);
  EXPECT_EQ(r[0].toDouble(), 99.0);
  EXPECT_EQ(r[2].toDouble(), 99.0);
  const int water = 2;
  EXPECT_EQ(components[water]->name(), "H2O");
  const double K =
      std::exp(s->Lphase->fugacity(water).toDouble() - s->Vphase->fugacity(water).toDouble());
  for (int i = 0; i < NCOMPONENTS; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(s->kvalues()[static_cast<std::size_t>(i)].toDouble(), i == water ? K : 1.0);
  }
  EXPECT_NE(K, 1.0);
  EXPECT_GT(K, 0.0);
}

}  // namespace
