// The water-steam stream's bubble point at 2,165.9115 Pa and at the same pressure to seven
// decimals (2,165.911537 Pa), 291.91264 K on IAPWS-95's saturation: the PH flash of the
// bubble point's enthalpy, from fresh streams 5 and 100 K below and above it, comes back to
// it within 1e-4 K as a success, from every start and at both pressures. At 2,165.9115 Pa its
// residuals end within the flash's tolerance of 1e-8; at 2,165.911537 Pa the largest ends at
// 1.13e-8, a success the solver takes on the rounding floor of its evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "FlashSweep.h"
#include "IapwsTesting.h"
#include "StreamChecks.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/StreamIapwsLiquidVapor.h"

using iapwstesting::water;
using teststreams::total;

namespace {

class IapwsKnifeEdge : public iapwstesting::WaterOnly {};

}  // namespace

TEST_F(IapwsKnifeEdge, BubblePointsEnthalpyComesBackFromEveryStart) {
  int back = 0;
  struct Row {
    double P;         // Pa
    bool withinTolf;  // the PH's largest residual within the flash's tolerance
  };
  for (const Row& r : {Row{2165.9115, true}, Row{2165.911537, false}}) {
    const double P = r.P;
    SCOPED_TRACE(testing::Message() << "P " << P);
    auto a = water(P, 291.9126);
    ASSERT_NE(a, nullptr);
    dynamic_cast<Phase::Mass&>(a->at("Vphase")).fraction = Value(0.0);
    a->flashoption = std::string("PA");
    a->go(Calculatable::sequential, 0);
    ASSERT_TRUE(a->errors.value.empty()) << a->errors.value.front();
    const double Ta = a->T.toDouble();
    EXPECT_NEAR(Ta, 291.91264, 1e-4);
    for (const double off : {-100.0, -5.0, 5.0, 100.0}) {
      SCOPED_TRACE(testing::Message() << "PH from " << off << " K");
      auto b = water(P, Ta + off);
      total(*b).H = total(*a).H;
      b->flashoption = std::string("PH");
      b->go(Calculatable::sequential, 0);
      EXPECT_TRUE(b->errors.value.empty()) << teststreams::messages(*b);
      EXPECT_TRUE(b->outcome().succeeded());
      EXPECT_NEAR(b->T.toDouble(), Ta, 1e-4);
      const double residual = teststreams::largestResidual(*b);
      if (r.withinTolf)
        EXPECT_LT(residual, teststreams::flashTolerance(*b));
      else
        EXPECT_NEAR(residual, 1.13e-8, 0.01e-8);
      if (b->errors.value.empty() && std::fabs(b->T.toDouble() - Ta) <= 1e-4) ++back;
    }
  }
  EXPECT_EQ(back, 8);
}
