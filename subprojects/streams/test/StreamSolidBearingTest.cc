// Two fluids beside an inert solid at states where the split is delicate: pure methane at
// and around its critical point with the Soave-Redlich-Kwong phases, and pure water in RT
// at and above its liquid's density with the ideal phases. A success ends on densities
// that are roots of their own equation and, in RT, on the pressure whose density was given;
// a state the flash cannot meet is a recorded error, never a success.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../phases/test/CubicReference.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/StreamTwoSolid.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseIndex;
using teststreams::setFeed;
using teststreams::total;

namespace {

class SolidBearing : public testing::Test {
protected:
  void SetUp() override {
    orvantesting::ScopedComponents::install(
        {new purecomps::methane("CH4"), new purecomps::water("H2O")});
  }
  orvantesting::ScopedComponents scoped_;
};

std::unique_ptr<Stream> create(const std::string& type) {
  return teststreams::createStream<Stream>(type, Defaults("S", "solid-bearing"));
}

// The Soave-Redlich-Kwong pressure of pure methane (component 0) at molar volume v
// (m3/kmol) and T, worked out apart from the library.
double srkPressure(double T, double v) {
  const cubicref::Form f = cubicref::soaveRedlichKwong();
  const std::vector<cubicref::Pure> pure = {{components[0]->Tc().toDouble(),
                                             components[0]->Pc().toDouble(),
                                             components[0]->omega().toDouble()}};
  const cubicref::Mixture m = cubicref::mix(f, pure, {1.0}, T);
  return cubicref::pressure(f, T, v, m.am, m.bm);
}

struct Outcome {
  bool success = false;
  bool error = false;
  double miss = 0.0;  // how far the success is from right, in its own measure
};

// PT of pure methane: the largest |P_eos(v, T) / P - 1| over the fluid phases present.
Outcome methanePt(double T, double P,
                  const char* type = "StreamKwongRedlichSoaveLiquidSolidVapor") {
  std::unique_ptr<Stream> s = create(type);
  EXPECT_NE(s, nullptr);
  if (s == nullptr) return {};
  setFeed(*s, P, T, 0.001, {1.0, 0.0});
  s->go(Calculatable::sequential, 0);
  Outcome o;
  o.error = !s->errors.value.empty();
  o.success = !o.error;
  for (PhaseIndex index : {PhaseIndex::vapor, PhaseIndex::liquid1}) {
    if (!(s->Fraction(index, false).toDouble() > 0.0)) continue;
    Phase::Mass* phase = index == PhaseIndex::vapor ? s->phases()[0] : s->phases()[1];
    const double v = dynamic_cast<Phase::MassMolarProperties&>(*phase).v.toDouble();
    o.miss = std::max(o.miss, std::fabs(srkPressure(T, v) / P - 1.0));
  }
  return o;
}

// Pure water flashed PT at (Ppt, T), then RT from a fresh stream started at away * Ppt on
// the molar volume of that state over denser: a success comes back to Ppt (where denser
// is 1) with the volume asked for; above the liquid's own density no state exists.
Outcome waterRt(double T, double Ppt, double denser, double away) {
  const char* type = "StreamIdealLiquidSolidVapor";
  std::unique_ptr<Stream> pt = create(type);
  EXPECT_NE(pt, nullptr);
  if (pt == nullptr) return {};
  setFeed(*pt, Ppt, T, 0.001, {0.0, 1.0});
  pt->go(Calculatable::sequential, 0);
  EXPECT_TRUE(pt->errors.value.empty());
  const double v = total(*pt).v.toDouble() / denser;
  std::unique_ptr<Stream> s = create(type);
  setFeed(*s, away * Ppt, T, 0.001, {0.0, 1.0});
  total(*s).v = Value(v, "m3/kmol");
  s->flashoption = std::string("RT");
  s->go(Calculatable::sequential, 0);
  Outcome o;
  o.error = !s->errors.value.empty();
  o.success = !o.error;
  const double dv = std::fabs(total(*s).v.toDouble() / v - 1.0);
  o.miss = denser == 1.0 ? std::max(std::fabs(s->P.toDouble() / Ppt - 1.0), dv) : INFINITY;
  return o;
}

// At methane's critical point (190.56 K, 45.99 bar) the two phases once ended where the
// pressure rows hold only on the equation's substitute past the ends of its branches: raw
// pressures 0.28 % below and above the stream's, reported as a success.
TEST_F(SolidBearing, MethaneAtItsCriticalPointEndsOnRootsOrFails) {
  struct Case {
    double T, P;
  } const cases[] = {{190.56, 45.99e5}, {190.0, 45.99e5}, {191.0, 45.0e5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K " + std::to_string(c.P) + " Pa");
    const Outcome o = methanePt(c.T, c.P);
    EXPECT_TRUE(o.success != o.error);
    if (o.success) {
      EXPECT_LT(o.miss, 1e-8);
    }
  }
}

// The ideal liquid's density does not follow P: given exactly the compressed liquid's,
// no pressure is fixed, and given more, none exists. The split once ended on a vapour of
// 1e-8 beside the liquid, whose volume fixed a pressure 0.37 % (and 11 %) above the state.
TEST_F(SolidBearing, WaterRtAtItsLiquidDensityIsNoWrongState) {
  struct Case {
    double T, P, denser, away;
  } const cases[] = {{647.1, 220.64e5, 1.0, 0.7},
                     {647.1, 220.64e5, 1.01, 0.7},
                     {450.0, 9.31e5, 1.0, 1.3},
                     {450.0, 9.31e5, 1.0, 0.7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K x" + std::to_string(c.denser) + " from x" +
                 std::to_string(c.away));
    const Outcome o = waterRt(c.T, c.P, c.denser, c.away);
    EXPECT_TRUE(o.success != o.error);
    if (o.success) {
      EXPECT_LT(o.miss, 1e-6);
    }
  }
}

// The molar volume of pure methane's PT state in the stream of the type; NaN where it
// records an error.
double methaneVolume(double T, double P, const char* type) {
  std::unique_ptr<Stream> s = create(type);
  setFeed(*s, P, T, 0.001, {1.0, 0.0});
  s->go(Calculatable::sequential, 0);
  return s->errors.value.empty() ? total(*s).v.toDouble() : NAN;
}

// Around the critical point: every success on roots and on the state of the solid-free
// stream (its split judged), every other end an error.
TEST_F(SolidBearing, MethaneNearItsCriticalPointSweep) {
  int wrong = 0, successes = 0, errors = 0;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      const double T = 185.0 + i, P = (40.0 + j) * 1e5;
      const Outcome o = methanePt(T, P);
      if (o.success && !(o.miss < 1e-8)) {
        ++wrong;
        ADD_FAILURE() << T << " K " << P << " Pa: P_eos/P - 1 = " << o.miss;
      }
      if (o.success) {
        const double v = methaneVolume(T, P, "StreamKwongRedlichSoaveLiquidSolidVapor");
        const double ref = methaneVolume(T, P, "StreamKwongRedlichSoaveLiquidVapor");
        if (!(std::fabs(v / ref - 1.0) < 1e-8)) {
          ++wrong;
          ADD_FAILURE() << T << " K " << P << " Pa: v " << v << " against " << ref;
        }
      }
      successes += o.success;
      errors += o.error;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(successes + errors, 121);
  // Where the flash ends on the substitute of a branch it says so; 67 of the states find
  // their phase (the solid-free stream, whose absent phase is held at its branch's end,
  // finds all 121). The compressed liquid at 185-190 K and 40-50 bar is the rest.
  EXPECT_EQ(successes, 67);
}

// RT of water at 1 to 1.5 times its compressed liquid's density from 300 to 640 K,
// started below and above: no success on a wrong pressure or none that exists.
TEST_F(SolidBearing, WaterRtDenseSweep) {
  int wrong = 0, total = 0, errors = 0;
  for (double T = 300.0; T <= 640.0; T += 20.0) {
    const double Psat = components[1]->kvli(Value(T, "K"), Value(1e5, "Pa")).toDouble() * 1e5;
    for (const double denser : {1.0, 1.01, 1.1, 1.5})
      for (const double away : {0.7, 1.3}) {
        const Outcome o = waterRt(T, 1.01 * Psat, denser, away);
        ++total;
        errors += o.error;
        if (o.success && !(o.miss < 1e-6)) {
          ++wrong;
          ADD_FAILURE() << T << " K x" << denser << " from x" << away << ": miss " << o.miss;
        }
      }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(total, 18 * 8);
  EXPECT_EQ(errors, total);
}

// The kernel's feed (CO2, CH4, H2O, N2, O2) with no solid: the stream is the liquid-vapour
// one of the same equation, and a flash of it ends on the same split. Its Newton flash took
// any end its residuals met: at 400 K and 100 bar, where 1.8 % of the feed condenses (mostly
// water), PT ended all vapour (vapour fraction 1, H 6.4e5 J/kmol above the split's), and a
// PH on the split's enthalpy came back at 406.695 K from either side as a success.
class SolidBearingKernelFeed : public teststreams::WithKernelComponents {};

TEST_F(SolidBearingKernelFeed, EndsOnTheSplitOfTheStreamWithoutSolid) {
  const char* const lsv = "StreamKwongRedlichSoaveLiquidSolidVapor";
  const char* const lv = "StreamKwongRedlichSoaveLiquidVapor";
  struct Case {
    double P, T;
  } const cases[] = {{100e5, 400.0}, {40e5, 320.0}, {10e5, 400.0}, {100e5, 550.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.P) + " Pa " + std::to_string(c.T) + " K");
    auto ref = teststreams::pt(lv, c.P, c.T, teststreams::kernelFeed);
    ASSERT_EQ(teststreams::messages(*ref), "");
    auto s = teststreams::pt(lsv, c.P, c.T, teststreams::kernelFeed);
    ASSERT_EQ(teststreams::messages(*s), "");
    const auto fraction = [](Stream& x) {
      return dynamic_cast<Phase::Mass&>(x.at("Vphase")).fraction.toDouble();
    };
    EXPECT_NEAR(fraction(*s), fraction(*ref), 1e-8);
    EXPECT_NEAR(total(*s).H.toDouble() / total(*ref).H.toDouble(), 1.0, 1e-9);
    for (const double T0 : {c.T - 100.0, c.T + 100.0}) {
      auto f = teststreams::from(lsv, "PH", *ref, c.P, T0, teststreams::kernelFeed);
      EXPECT_EQ(teststreams::messages(*f), "") << "from " << T0;
      EXPECT_NEAR(f->T.toDouble(), c.T, 1e-4) << "from " << T0;
    }
  }
}

}  // namespace

namespace {

// At a vapour fraction of 0 and 100 bar the kernel's feed has no bubble point near 230 K:
// the flash ended at 278.18 K with both phases the feed on one root (every K-value 1) as a
// success, and a PH on its enthalpy came back at 292.57 K. A success is a split of two
// distinct phases; anything else an error.
TEST_F(SolidBearingKernelFeed, SpecifiedFractionIsNoSplitOfOnePhaseWithItself) {
  for (const double alfa : {0.0, 1.0}) {
    SCOPED_TRACE("vapour fraction " + std::to_string(alfa));
    auto s = teststreams::createStream<StreamSolidVlTx>("StreamKwongRedlichSoaveLiquidSolidVapor",
                                                        Defaults("S", "solid-bearing"));
    setFeed(*s, 100e5, 230.0, 0.001, teststreams::kernelFeed);
    s->Vphase->fraction = Value(alfa);
    s->flashoption = std::string("PA");
    s->go(Calculatable::sequential, 0);
    if (!s->errors.value.empty()) continue;
    double largest = 0.0;
    for (int i = 0; i < NCOMPONENTS; ++i)
      largest = std::max(largest, std::fabs(std::log(s->kvalues()[i].toDouble())));
    EXPECT_GT(largest, 1e-3);
  }
}

}  // namespace
