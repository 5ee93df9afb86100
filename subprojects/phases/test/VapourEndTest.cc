// The end of a cubic vapour's branch near the mechanical-critical temperature Tcm of its
// composition, where dP/dbeta at betac passes 0: the slope there (endMargin) is the pressure
// row's margin, 2 % of R T rho(beta = 1), from where the slope at betac has fallen to -0.3 of
// it, none from Tcm up, a smoothstep between. So the end meets its value above Tcm, betac,
// as T rises to it, where at the whole margin up to Tcm it jumps (from about 0.22 to 0.25992
// in SRK). A liquid's end keeps the whole margin.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CubicForms.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/PhaseCubic.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

using Orvan::Utility::PhaseType;
using namespace Phase::EosCubic;

// CO2, methane and N2 for the test's lifetime.
class VapourEnd : public testing::Test {
protected:
  orvantesting::ScopedComponents scoped_{new purecomps::CO2("CO2", false),
                                         new purecomps::methane("methane"),
                                         new purecomps::N2("N2", false)};
};

using testphases::CubicForm;
using testphases::cubicForms;

// Incipient vapours of the methane liquids with 5 % CO2 or N2 near 186-194 K and 46-54 bar.
const std::vector<double> compositions[] = {{0.02, 0.98, 0.0}, {0.0, 0.8, 0.2}};

std::vector<Value> amounts(const std::vector<double>& n) {
  std::vector<Value> v;
  for (double k : n) v.emplace_back(k);
  return v;
}

// dP/dbeta at betac at T.
double slopeAtCritical(Phase::EosInterface& e, double T, const Vector& x) {
  const Value t(T, "K");
  e.precompute(t, x);
  return e.deosdbeta(t, e.betac(One), One).toDouble();
}

// Tcm: where the slope at betac passes 0, by bisection from 100-400 K to 1e-9 K.
double mechanicalCritical(Phase::EosInterface& e, const Vector& x) {
  double a = 100.0, b = 400.0;
  while (b - a > 1e-9) {
    const double m = 0.5 * (a + b);
    (slopeAtCritical(e, m, x) < 0.0 ? a : b) = m;
  }
  return 0.5 * (a + b);
}

// Below Tcm by dT, the vapour's end lies within 0.04 sqrt(dT / K) of the equation's critical
// density (as the spinodal does), which is betac in SRK and 1.4e-4 below PR's betac
// (0.2532171 against 0.2530766): within 3e-4 more of betac. At the whole margin it lies
// about 0.03 below. The liquid's end margin is the whole margin.
TEST_F(VapourEnd, MeetsTheCriticalDensityAtTheMechanicalCriticalTemperature) {
  int checked = 0;
  for (const CubicForm& f : cubicForms)
    for (const std::vector<double>& n : compositions) {
      SCOPED_TRACE(std::string(f.name) + " CO2 " + std::to_string(n[0]) + " N2 " +
                   std::to_string(n[2]));
      auto e = f.make();
      const std::vector<Value> xv = amounts(n);
      const Vector x(xv);
      const double Tcm = mechanicalCritical(*e, x);
      const double betac = e->betac(One).toDouble();
      for (double dT : {1e-2, 1e-4, 1e-6}) {
        SCOPED_TRACE("dT " + std::to_string(dT));
        const Value below(Tcm - dT, "K");
        const double end = e->branchEnd(below, x, One, PhaseType::vapor).toDouble();
        EXPECT_LT(end, betac);
        EXPECT_LT(betac - end, 0.04 * std::sqrt(dT) + 3e-4);
        e->precompute(below, x);
        EXPECT_EQ(e->endMargin(below, One, PhaseType::liquid).toDouble(),
                  e->slopeMargin(below, One).toDouble());
        ++checked;
      }
    }
  EXPECT_EQ(checked, 2 * 2 * 3);
}

// The vapour's end margin against the slope at betac, u = -dP/dbeta(betac) / slopeMargin: the
// whole margin from u = 0.3 up (here 10 K below Tcm and colder), none at and above Tcm, and
// between them its derivative in T that of a central difference of the margin itself.
TEST_F(VapourEnd, MarginFollowsTheSlopeAtTheCriticalDensity) {
  for (const CubicForm& f : cubicForms)
    for (const std::vector<double>& n : compositions) {
      SCOPED_TRACE(std::string(f.name) + " CO2 " + std::to_string(n[0]));
      auto e = f.make();
      const std::vector<Value> xv = amounts(n);
      const Vector x(xv);
      const double Tcm = mechanicalCritical(*e, x);
      auto margin = [&](double T) {
        const Value t(T, "K");
        e->precompute(t, x);
        return e->endMargin(t, One, PhaseType::vapor);
      };
      auto full = [&](double T) {
        const Value t(T, "K");
        e->precompute(t, x);
        return e->slopeMargin(t, One).toDouble();
      };
      for (double T : {Tcm - 30.0, Tcm - 10.0}) EXPECT_EQ(margin(T).toDouble(), full(T));
      for (double T : {Tcm + 1e-6, Tcm + 1e-3, Tcm + 5.0}) EXPECT_EQ(margin(T).toDouble(), 0.0);
      // Inside the band: between none and the whole, and its slope in T.
      double inside = Tcm - 0.5;
      for (double T = Tcm - 0.05; T > Tcm - 10.0; T -= 0.05)
        if (margin(T).toDouble() < full(T)) inside = T;
      const double m = margin(inside).toDouble();
      EXPECT_GT(m, 0.0);
      EXPECT_LT(m, full(inside));
      BaseActive::rollContext(1);
      Value t(inside, "K");
      t.value_rw().setActive(0);
      e->precompute(t, x);
      const double slope = e->endMargin(t, One, PhaseType::vapor).value().der(0);
      BaseActive::unRollContext();
      const double h = 1e-4;
      const double fd = (margin(inside + h).toDouble() - margin(inside - h).toDouble()) / (2 * h);
      EXPECT_NEAR(slope, fd, 1e-5 * std::fabs(fd) + 1e-9 * full(inside));
    }
}

}  // namespace
