// The cubic liquid-vapour streams of one component at a specified vapour fraction (PA at 0
// and 1) end on the equation's own saturation: the temperature at which the liquid and
// vapour roots of the same equation have equal fugacities at the pressure given. The
// reference is found here from the model's roots and fugacity coefficients alone, by
// bisection on ln(phiL / phiV), to 1e-10 K.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestStreams.h"
#include "TwoFluidTesting.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/Stream.h"
#include "orvan/streams/StreamTwo.h"
#include "StreamChecks.h"

using teststreams::messages;

using Orvan::Persistency::Defaults;

namespace {

const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";
const char* const pr = "StreamPengRobinsonLiquidVapor";

std::unique_ptr<StreamVlTx> paStream(const char* type, double P, double T0, double alfa) {
  auto s = teststreams::createStream<StreamVlTx>(type, Defaults("S", "saturation"));
  if (s == nullptr) return s;
  s->P = Value(P, "Pa");
  s->T = Value(T0, "K");
  auto& t = dynamic_cast<Phase::MassMolarProperties&>(*s->Tphase);
  t.ndot = Value(0.001, "kmol/s");
  t.x[0] = Value(1.0);
  s->Vphase->fraction = Value(alfa);
  s->flashoption = std::string("PA");
  return s;
}

// The mechanically stable roots of the equation's pressure at (P, T), lightest first, from a
// fine scan of the reduced density closed by bisection: the library's own root search is
// not what is checked here.
std::vector<double> roots(Phase::EosInterface& eos, double P, double T, const Vector& x) {
  const Value t(T, "K");
  eos.precompute(t, x);
  auto excess = [&](double beta) { return eos.eos(t, Value(beta), One).toDouble() - P; };
  std::vector<double> found;
  constexpr int points = 2000;
  double b0 = 1e-9, f0 = excess(b0);
  for (int k = 1; k < points; ++k) {
    const double b1 = static_cast<double>(k) / points, f1 = excess(b1);
    if (f0 < 0.0 && f1 >= 0.0) {
      double a = b0, b = b1;
      while (b - a > 1e-15 * b) {
        const double m = 0.5 * (a + b);
        (excess(m) < 0.0 ? a : b) = m;
      }
      found.push_back(0.5 * (a + b));
    }
    b0 = b1;
    f0 = f1;
  }
  return found;
}

// ln(phiL / phiV) of the pure component at (P, T) over the lightest and densest stable
// roots; false where the equation has fewer than two.
bool lnFugacityRatio(Phase::EosInterface& eos, double P, double T, double& out) {
  const std::vector<Value> one = {Value(1.0)};
  const Vector x(one);
  const std::vector<double> r = roots(eos, P, T, x);
  if (r.size() < 2) return false;
  std::vector<double> lnV(1), lnL(1);
  eos.lnphiAt(P, T, x, r.front(), lnV, Orvan::Utility::PhaseType::vapor);
  eos.lnphiAt(P, T, x, r.back(), lnL, Orvan::Utility::PhaseType::liquid);
  out = lnL[0] - lnV[0];
  return std::isfinite(out);
}

// The equation's saturation temperature at P: a scan in T over [Tlow, Thigh] for a change of
// sign between two points that both have two roots, closed by bisection; where the points
// with two roots show none (near the critical point their range is narrow), the scan is
// repeated ten times finer around them (or near the top of the range where it found none).
// NaN where none is found.
double saturationTemperature(Phase::EosInterface& eos, double P, double Tlow, double Thigh,
                             int depth = 0) {
  const double step = (Thigh - Tlow) / 200.0;
  double Tprev = NAN, fprev = 0.0, first = NAN, last = NAN;
  for (double T = Tlow; T <= Thigh; T += step) {
    double f = 0.0;
    if (!lnFugacityRatio(eos, P, T, f)) {
      Tprev = NAN;
      continue;
    }
    if (std::isnan(first)) first = T;
    last = T;
    if (!std::isnan(Tprev) && (f > 0.0) != (fprev > 0.0)) {
      double a = Tprev, b = T, fa = fprev;
      while (b - a > 1e-10) {
        const double m = 0.5 * (a + b);
        double fm = 0.0;
        if (!lnFugacityRatio(eos, P, m, fm)) return NAN;
        if ((fm > 0.0) == (fa > 0.0)) {
          a = m;
          fa = fm;
        } else {
          b = m;
        }
      }
      return 0.5 * (a + b);
    }
    Tprev = T;
    fprev = f;
  }
  if (depth >= 3) return NAN;
  // None: a narrow range near the critical point, between two points of the scan.
  if (std::isnan(first)) return saturationTemperature(eos, P, Thigh - 20.0 * step, Thigh, depth + 1);
  return saturationTemperature(eos, P, first - step, last + step, depth + 1);
}

struct Fluid {
  const char* name;
  ComponentGeneric* (*make)();
};

ComponentGeneric* makeCO2() { return new purecomps::CO2("CO2", true); }
ComponentGeneric* makeMethane() { return new purecomps::methane("CH4"); }
ComponentGeneric* makeWater() { return new purecomps::water("H2O"); }

// PA at vapour fractions 0 and 1 over the whole saturation line, from 1 % to 99 % of the
// critical pressure (and CO2 at 4 and 6 MPa), each flash started at 300 K and at 20 % above
// the saturation temperature: the temperature is the equation's saturation (the flash's
// tolerance on ln(fL/fV), 1e-8, stands for well below 1e-5 K), with neither an error nor a
// warning, not another state the phase-split judge's refusal leaves (CO2 at 4 MPa at
// 284.62 K with PR and 283.76 K with SRK, against 278.516 K and 278.130 K).
TEST(CubicSaturation, SpecifiedVapourFractionEndsOnTheEquationsSaturation) {
  const Fluid fluids[] = {{"CO2", makeCO2}, {"CH4", makeMethane}, {"H2O", makeWater}};
  int flashes = 0, wrong = 0;
  for (const Fluid& fluid : fluids) {
    orvantesting::ScopedComponents scoped;
    orvantesting::ScopedComponents::install({fluid.make()});
    const double Pc = components[0]->Pc().toDouble(), Tc = components[0]->Tc().toDouble();
    std::vector<double> pressures;
    for (double r : {0.01, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95, 0.99})
      pressures.push_back(r * Pc);
    if (std::string(fluid.name) == "CO2") {
      pressures.push_back(4e6);
      pressures.push_back(6e6);
    }
    for (const char* type : {pr, srk}) {
      for (double P : pressures) {
        auto probe = paStream(type, P, 300.0, 0.0);
        ASSERT_NE(probe, nullptr);
        auto* eos = dynamic_cast<Phase::EosInterface*>(&probe->VphaseGeneric->model());
        ASSERT_NE(eos, nullptr);
        const double Tsat = saturationTemperature(*eos, P, 0.3 * Tc, Tc);
        ASSERT_TRUE(std::isfinite(Tsat)) << fluid.name << " " << type << " P " << P;
        for (double T0 : {300.0, 1.2 * Tsat})
          for (double alfa : {0.0, 1.0}) {
            SCOPED_TRACE(std::string(fluid.name) + " " + type + " P " + std::to_string(P) +
                         " from " + std::to_string(T0) + " alfa " + std::to_string(alfa) +
                         " Tsat " + std::to_string(Tsat));
            auto s = paStream(type, P, T0, alfa);
            s->go(Calculatable::sequential, 0);
            ++flashes;
            const bool right = messages(*s).empty() && std::fabs(s->T.toDouble() - Tsat) < 1e-5;
            if (!right) ++wrong;
            EXPECT_EQ(messages(*s), "");
            EXPECT_NEAR(s->T.toDouble(), Tsat, 1e-5);
            EXPECT_EQ(s->Vphase->fraction.toDouble(), alfa);
          }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << flashes;
}

}  // namespace

