// The stable roots of a cubic equation of one component just below its critical
// temperature (EosInterface::stableRoots): the van der Waals loop there is narrower than an
// interval of the scan of the reduced density, and both roots lie within a few intervals of
// betac. At a pressure midway between the loop's lowest and highest raw pressure, the scan
// gives the light and the dense root, each to 1e-9 of the root found here by bisection on
// its own branch (from the loop's ends, found on a fine grid of their own).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CubicForms.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/PhaseCubic.h"
#include "orvan/value/Value.h"

namespace {

using namespace Phase::EosCubic;

using testphases::CubicForm;
using testphases::cubicForms;

// The root of p(beta) = P between a and b, where p - P changes sign, by bisection.
template <class F>
double bisect(F p, double P, double a, double b) {
  const bool rising = p(b) > p(a);
  for (int k = 0; k < 200 && b - a > 1e-15 * b; ++k) {
    const double m = 0.5 * (a + b);
    ((p(m) < P) == rising ? a : b) = m;
  }
  return 0.5 * (a + b);
}

TEST(StableRootsNearCritical, BothRootsOfANarrowLoop) {
  int found = 0, cases = 0;
  for (bool co2 : {true, false}) {
    orvantesting::ScopedComponents scoped{
        co2 ? static_cast<ComponentGeneric*>(new purecomps::CO2("CO2", false))
            : new purecomps::methane("methane")};
    const double Tc = components[0]->Tc().toDouble();
    const std::vector<Value> one = {Value(1.0)};
    const Vector x(one);
    for (const CubicForm& f : cubicForms)
      for (double below : {1e-2, 1e-3, 1e-4}) {
        SCOPED_TRACE(std::string(co2 ? "CO2 " : "CH4 ") + f.name + " T/Tc = 1 - " +
                     std::to_string(below));
        auto e = f.make();
        const double T = Tc * (1.0 - below);
        const Value t(T, "K");
        e->precompute(t, x);
        auto p = [&](double beta) { return e->eos(t, Value(beta), One).toDouble(); };
        // The loop's highest (light side) and lowest (dense side) raw pressure on a grid of
        // 1e-5 in beta over 0.1-0.5.
        double bMax = 0.0, pMax = -INFINITY, bMin = 0.0, pMin = INFINITY;
        bool falling = false;
        for (double b = 0.1; b < 0.5; b += 1e-5) {
          const double rise = p(b + 1e-5) - p(b);
          if (!falling && rise < 0.0) {
            falling = true;
            bMax = b;
            pMax = p(b);
          } else if (falling && rise > 0.0) {
            bMin = b;
            pMin = p(b);
            break;
          }
        }
        ASSERT_TRUE(falling && bMin > bMax);
        const double P = 0.5 * (pMax + pMin);
        const double light = bisect(p, P, 1e-6, bMax), dense = bisect(p, P, bMin, 0.9);
        const std::vector<double> roots = e->stableRoots(P, T, x);
        ++cases;
        ASSERT_EQ(roots.size(), 2u) << "light " << light << " dense " << dense;
        EXPECT_NEAR(roots.front(), light, 1e-9 * light);
        EXPECT_NEAR(roots.back(), dense, 1e-9 * dense);
        ++found;
      }
  }
  EXPECT_EQ(cases, 2 * 2 * 3);
  EXPECT_EQ(found, cases);
}

}  // namespace
