// "StreamUnifacLiquidVapor" of water, methanol and ethanol far below their dew point: the
// flash holds the liquid as the absent phase beside the vapour, at fractions that do not sum
// to 1; the UNIFAC coefficients do not move with their sum (the combinatorial part), which
// would change the split residual's K-values with every step and keep the Newton solve of
// a plain vapour from converging.
// Every state of the sweep is a vapour: no error, vapour fraction 1, the enthalpy the ideal
// gas's of the feed (the components' vapour correlations, 1e-9), and PH of that enthalpy from
// 30 K below comes back (1e-4 K).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "StreamChecks.h"
#include "WaterAlcohols.h"
#include "orvan/phases/Mass.h"

namespace {

class UnifacVapour : public testing::Test {
protected:
  UnifacVapour() { teststreams::installWaterAlcohols(); }
  orvantesting::ScopedComponents scoped_;
};

TEST_F(UnifacVapour, LowPressureVapoursAreVapours) {
  const char* const type = "StreamUnifacLiquidVapor";
  // H2O, MeOH, EtOH.
  const std::vector<std::vector<double>> feeds = {{0.466, 0.106, 0.428}, {0.8, 0.1, 0.1}};
  int states = 0, wrong = 0;
  for (const std::vector<double>& z : feeds)
    for (double T : {320.0, 340.0})
      for (double P : {500.0, 1000.0, 1500.0, 2000.0, 2500.0, 3000.0, 3500.0, 4000.0, 4500.0,
                       5000.0, 6000.0}) {
        SCOPED_TRACE("z[H2O] " + std::to_string(z[0]) + " at " + std::to_string(T) + " K, " +
                     std::to_string(P) + " Pa");
        ++states;
        auto s = teststreams::pt(type, P, T, z);
        double ideal = 0.0;
        for (std::size_t i = 0; i < z.size(); ++i)
          ideal +=
              z[i] * components[static_cast<int>(i)]->hv(Value(T, "K"), Value(P, "Pa")).toDouble();
        const double H = teststreams::total(*s).H.toDouble();
        const double alfa = dynamic_cast<Phase::Mass&>(s->at("Vphase")).fraction.toDouble();
        if (!s->errors.value.empty() || alfa != 1.0 ||
            !(std::fabs(H - ideal) <= 1e-9 * std::fabs(ideal))) {
          ++wrong;
          ADD_FAILURE() << "vapour fraction " << alfa << ", H " << H << " against " << ideal << "\n"
                        << teststreams::messages(*s);
          continue;
        }
        auto back = teststreams::from(type, "PH", *s, P, T - 30.0, z);
        if (!back->errors.value.empty() || !(std::fabs(back->T.toDouble() - T) <= 1e-4)) {
          ++wrong;
          ADD_FAILURE() << "PH back at " << back->T.toDouble() << " K\n"
                        << teststreams::messages(*back);
        }
      }
  EXPECT_EQ(states, 44);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
