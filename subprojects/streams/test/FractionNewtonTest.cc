// The Newton search in 1/T for the temperature of a split's vapour fraction, as the SA check
// walks it along the pressure: each point starts from the last one's temperature and slope and
// takes secants, one split a step, where a difference of 1e-7 T costs two a step. The fraction
// is the ideal split's of methane, CO2 and water (0.6, 0.34, 0.06) with Wilson's K-values, at
// 0.947 as the kernel gas's is; each point's root is the plain search's within the tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "twophase/TwoFluidSteps.h"

namespace {

// The ideal split's fraction at (P, T) less the target.
double fractionOff(double P, double T, double target) {
  const double Tc[] = {190.6, 304.1, 647.1}, Pc[] = {4.6e6, 7.38e6, 22.06e6};
  const double omega[] = {0.011, 0.225, 0.344};
  std::vector<double> K(3);
  for (std::size_t i = 0; i < K.size(); ++i)
    K[i] = Pc[i] / P * std::exp(5.373 * (1.0 + omega[i]) * (1.0 - Tc[i] / T));
  return twofluid::rachfordRice(K, {0.6, 0.34, 0.06}) - target;
}

TEST(FractionNewton, AWalkCarriesItsSlopeAndFindsThePlainSearchsRoots) {
  const double target = 0.947, enough = 1e-7;
  struct Count {
    int splits = 0;
    double T = 300.0, slope = NAN;
  };
  Count plain, carried;
  std::vector<double> pressures;
  for (double P = 1e5; P < 2e6; P *= 1.25) pressures.push_back(P);
  for (const double P : pressures) {
    SCOPED_TRACE(P);
    auto g = [&](Count& c) {
      return [&, P](double T, double& out) {
        ++c.splits;
        out = fractionOff(P, T, target);
        return std::isfinite(out);
      };
    };
    plain.T = twofluid::newtonInInverseT(g(plain), plain.T, 50.0, 1500.0, enough);
    carried.T =
        twofluid::newtonInInverseT(g(carried), carried.T, 50.0, 1500.0, enough, &carried.slope);
    ASSERT_TRUE(std::isfinite(plain.T));
    ASSERT_TRUE(std::isfinite(carried.T));
    EXPECT_LT(std::fabs(fractionOff(P, carried.T, target)), enough);
    // Both meet the fraction within 1e-7: they lie within twice that over its slope in T.
    ASSERT_LT(carried.slope, 0.0);
    EXPECT_NEAR(carried.T, plain.T, 2.0 * enough * carried.T * carried.T / -carried.slope);
  }
  EXPECT_EQ(pressures.size(), 14u);
  // Fourteen points, each from the last one's temperature: 102 splits by differences, 73
  // carrying the slope.
  EXPECT_EQ(plain.splits, 102);
  EXPECT_EQ(carried.splits, 73);
}

}  // namespace
