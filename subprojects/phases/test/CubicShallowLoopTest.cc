// The pressure row of a cubic component just below its critical temperature, where the
// loop of P against beta is shallow: the raw pressure at betac, Pcm, is met on either side of
// betac by a root whose slope is about twice the loss of slope at betac, and near the critical
// point that is less than the whole margin of 2 % of R T rho(beta = 1) (CO2 0.5 K below Tc:
// 0.5 of it). Each such root is a root of the row, raw, for the phase of its side, so that a
// saturation near the critical pressure is the equation's own; a trial density inside the loop
// is still pushed out of it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CubicForms.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/value/Value.h"

namespace {

using Orvan::Utility::PhaseType;

class CubicShallowLoop : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::CO2("CO2", false));
  }
  void TearDown() override { components.clear(); }
};

// The root of the raw pressure equal to p between a and b, where it rises, by bisection.
double rootBetween(Phase::EosInterface& eos, const Value& T, double p, double a, double b) {
  auto f = [&](double beta) { return eos.eos(T, Value(beta), One).toDouble() - p; };
  const double fa = f(a);
  for (int k = 0; k < 200 && b - a > 1e-15; ++k) {
    const double m = 0.5 * (a + b);
    ((f(m) < 0.0) == (fa < 0.0) ? a : b) = m;
  }
  return 0.5 * (a + b);
}

double row(Phase::EosInterface& eos, const Value& T, const Vector& x, double beta,
           PhaseType type) {
  eos.unknown() = Value(beta);
  Value P;
  eos.calculatePressureEos_(T, x, One, type, P);
  return P.toDouble();
}

}  // namespace

TEST_F(CubicShallowLoop, RootsBesideTheCriticalDensityAreTheRows) {
  const std::vector<Value> one = {Value(1.0)};
  const Vector x(one);
  int kept = 0;
  for (const testphases::CubicForm& form : testphases::cubicForms)
    for (double below : {0.05, 0.2, 0.5}) {
      SCOPED_TRACE(std::string(form.name) + " " + std::to_string(below) + " K below Tc");
      auto eos = form.make();
      const Value T(components[0]->Tc().toDouble() - below, "K");
      eos->precompute(T, x);
      const double betac = eos->betac(One).toDouble();
      const double Pcm = eos->eos(T, Value(betac), One).toDouble();
      const double sc = eos->deosdbeta(T, Value(betac), One).toDouble();
      const double full = eos->slopeMargin(T, One).toDouble();
      ASSERT_LT(sc, 0.0);
      // Pcm is met once on either side: the raw pressure falls through it at betac.
      const double light = rootBetween(*eos, T, Pcm, 0.05, betac * (1.0 - 1e-9));
      const double dense = rootBetween(*eos, T, Pcm, betac * (1.0 + 1e-9), 0.6);
      for (const auto& [beta, type] : {std::pair{light, PhaseType::vapor},
                                       std::pair{dense, PhaseType::liquid}}) {
        eos->precompute(T, x);
        const double slope = eos->deosdbeta(T, Value(beta), One).toDouble();
        EXPECT_GT(slope, 1.5 * -sc);
        EXPECT_LT(slope, full);
        EXPECT_NEAR(row(*eos, T, x, beta, type), Pcm, 1e-12 * Pcm);
        ++kept;
      }
      // Inside the loop, at betac, the vapour's row stands above the raw pressure and the
      // liquid's below it.
      EXPECT_GT(row(*eos, T, x, betac, PhaseType::vapor), Pcm);
      EXPECT_LT(row(*eos, T, x, betac + 1e-3, PhaseType::liquid),
                eos->eos(T, Value(betac + 1e-3), One).toDouble());
    }
  EXPECT_EQ(kept, 12);
}
