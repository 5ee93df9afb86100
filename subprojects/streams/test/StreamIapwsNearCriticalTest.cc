// The water-steam stream just below its critical point, where the formulation's pressure
// at a fixed T has several loops between the saturated densities: at 631.27 K and
// 18.469 MPa it has a mechanically stable root at 344.45 kg/m3, whose Helmholtz Gibbs
// energy lies 5.5 kJ/kmol below the liquid's, inside the dome (the saturated densities at
// 631.27 K are about 135 and 537 kg/m3). No single phase exists there; the state is the
// liquid on its own branch (541.33 kg/m3), below the model's saturation temperature at that
// pressure (632.27 K), and PH and PS of its H and S come back to it from any start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "KernelGas.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Iapws.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/StreamIapwsLiquidVapor.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseType;
using teststreams::setFeed;
using teststreams::total;

namespace {

class NearCriticalWater : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::water("H2O"));
  }
  void TearDown() override { components.clear(); }

  static std::unique_ptr<StreamIapwsLiquidVapor> flashed(double P, double T, const char* mode,
                                                         double H = 0.0, double S = 0.0) {
    std::unique_ptr<Node> node(NodeFactory().create(
        "StreamIapwsLiquidVapor", Defaults("W", "water"), 0, nullptr, nullptr, nullptr));
    std::unique_ptr<StreamIapwsLiquidVapor> s(
        dynamic_cast<StreamIapwsLiquidVapor*>(node.release()));
    setFeed(*s, P, T, 0.01, {1.0});
    if (std::string(mode) != "PT") {
      total(*s).H = Value(H, "J/kmol");
      total(*s).S = Value(S, "J/(kmol*K)");
      s->flashoption = std::string(mode);
    }
    s->go(Calculatable::sequential, 0);
    return s;
  }
};

}  // namespace

TEST_F(NearCriticalWater, LiquidNotTheLoopRootInsideTheDome) {
  auto s = flashed(18.469e6, 631.27, "PT");
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  const auto& water = dynamic_cast<const Phase::Iapws&>(s->Lphase->model());
  const double rhoc = Phase::Iapws::data_.rhoc;
  EXPECT_NEAR(water.saturationTemperature(18.469e6), 632.27, 0.01);
  // The loop root: a root of the pressure with a positive slope and a lower Gibbs energy.
  const double loop = 344.45 / rhoc, liquid = 541.332 / rhoc;
  EXPECT_NEAR(water.pressureAt(loop, 631.27) / 18.469e6, 1.0, 1e-4);
  EXPECT_GT(water.slopeAt(loop, 631.27), 0.0);
  auto g = [&](double d) {
    return water.enthalpyAt(d, 631.27) - 631.27 * water.entropyAt(d, 631.27);
  };
  EXPECT_LT(g(loop), g(liquid));
  // It lies between the saturated densities at 631.27 K.
  const double Psat = Phase::Iapws::saturatedLiquidPressure(631.27);
  EXPECT_GT(loop, water.branchDensity(Psat, 631.27, PhaseType::vapor));
  EXPECT_LT(loop, water.branchDensity(Psat, 631.27, PhaseType::liquid));
  // The state is the liquid.
  EXPECT_EQ(s->Vphase->fraction.toDouble(), 0.0);
  EXPECT_NEAR(total(*s).rho.toDouble(), 541.33, 0.01);
  const double H = total(*s).H.toDouble(), S = total(*s).S.toDouble();
  for (const char* mode : {"PH", "PS"})
    for (double T0 : {300.0, 531.27, 731.27, 1000.0}) {
      SCOPED_TRACE(std::string(mode) + " from " + std::to_string(T0));
      auto f = flashed(18.469e6, T0, mode, H, S);
      ASSERT_TRUE(f->errors.value.empty()) << f->errors.value.front();
      EXPECT_NEAR(f->T.toDouble(), 631.27, 1e-4);
      EXPECT_NEAR(total(*f).rho.toDouble(), 541.33, 0.01);
    }
}

// Around that state, 629-635 K and 18.2-18.8 MPa: each PT state is one phase on the side of
// the model's saturation temperature with the density of that phase's own branch, and PH and
// PS from 100 K off come back to it.
TEST_F(NearCriticalWater, SweepAroundTheLoops) {
  int states = 0, onSide = 0, back = 0;
  for (double T = 629.0; T <= 635.0; T += 2.0)
    for (double P = 18.2e6; P <= 18.8e6 + 1.0; P += 0.2e6) {
      auto s = flashed(P, T, "PT");
      ++states;
      if (!s->errors.value.empty()) continue;
      const auto& water = dynamic_cast<const Phase::Iapws&>(s->Lphase->model());
      const double Ts = water.saturationTemperature(P);
      const double a = s->Vphase->fraction.toDouble(), rho = total(*s).rho.toDouble();
      // The density of the phase's own branch at (P, T), which no loop inside the dome is.
      const double own =
          water.branchDensity(P, T, a == 1.0 ? PhaseType::vapor : PhaseType::liquid) *
          Phase::Iapws::data_.rhoc;
      if ((T < Ts ? a == 0.0 : a == 1.0) && std::fabs(rho / own - 1.0) <= 1e-4) ++onSide;
      const double H = total(*s).H.toDouble(), S = total(*s).S.toDouble();
      bool both = true;
      for (const char* mode : {"PH", "PS"}) {
        auto f = flashed(P, T + 100.0, mode, H, S);
        both = both && f->errors.value.empty() && std::fabs(f->T.toDouble() - T) <= 1e-4;
      }
      if (both) ++back;
    }
  std::printf("%d states, %d one phase on its branch on the side of saturation, %d back\n", states,
              onSide, back);
  EXPECT_EQ(states, 16);
  EXPECT_EQ(onSide, 16);
  EXPECT_EQ(back, 16);
}
