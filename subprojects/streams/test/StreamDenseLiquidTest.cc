// One component compressed far above its vapour pressure below its critical temperature
// (CO2 at 10-50 MPa) through the two-fluid streams of the cubic equations and GERG-2004,
// which reaches its split through SRK: the vapour has no root there and is held at the end
// of its branch, where its raw pressure is far below the stream's. Held so, its fugacity
// is that of its own pressure raised to the stream's, and the state is the compressed
// liquid: vapour fraction 0, the liquid's density a root of the equation at P (1e-6), the
// heats and density those of the one-phase liquid stream of the same model at the same
// state (1e-9, 1e-8).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "StreamChecks.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/phases/testing/GergComponents.h"
#include "orvan/streams/StreamTwo.h"

namespace {

class DenseLiquid : public testing::Test {
protected:
  DenseLiquid() { orvantesting::ScopedComponents::install(testmodels::gergComponents()); }
  orvantesting::ScopedComponents scoped_;
};

// CO2 alone in the 18 GERG-2004 components (index 2).
std::vector<double> co2() {
  std::vector<double> z(18, 0.0);
  z[2] = 1.0;
  return z;
}

// The raw pressure of the equation over the pressure asked, minus 1, at the density the
// stream's phase holds.
double rootMiss(Stream& s, Phase::Generic& phase) {
  auto& eos = dynamic_cast<Phase::EosInterface&>(phase.model());
  const Value T(s.T.toDouble(), "K");
  eos.precompute(T, Vector(phase.x));
  return eos.eos(T, eos.beta_, One).toDouble() / s.P.toDouble() - 1.0;
}

TEST_F(DenseLiquid, OneComponentBelowItsCriticalTemperatureIsTheCompressedLiquid) {
  struct Family {
    const char* two;
    const char* liquid;
  };
  const Family families[] = {
      {"StreamPengRobinsonLiquidVapor", "StreamPengRobinsonLiquid"},
      {"StreamKwongRedlichSoaveLiquidVapor", "StreamKwongRedlichSoaveLiquid"},
      {"StreamGerg2004LiquidVapor", "StreamGerg2004Liquid"}};
  int states = 0, failed = 0, wrong = 0;
  for (const Family& f : families)
    for (double P : {10e6, 20e6, 30e6, 50e6})
      for (double T : {230.0, 260.0, 284.21, 295.0, 300.0}) {
        SCOPED_TRACE(std::string(f.two) + " at " + std::to_string(P) + " Pa, " +
                     std::to_string(T) + " K");
        ++states;
        auto s = teststreams::pt(f.two, P, T, co2());
        if (!s->errors.value.empty()) {
          ++failed;
          ADD_FAILURE() << teststreams::messages(*s);
          continue;
        }
        auto& two = dynamic_cast<StreamVlTx&>(*s);
        const double alfa = two.Vphase->fraction.toDouble();
        const double miss = rootMiss(*s, *two.LphaseGeneric);
        auto lone = teststreams::pt(f.liquid, P, T, co2());
        const double H = teststreams::total(*s).H.toDouble();
        const double Hlone = teststreams::total(*lone).H.toDouble();
        const double rho = teststreams::total(*s).rho.toDouble();
        const double rhoLone = teststreams::total(*lone).rho.toDouble();
        if (alfa != 0.0 || !(std::fabs(miss) <= 1e-6) || !lone->errors.value.empty() ||
            !(std::fabs(H - Hlone) <= 1e-9 * std::fabs(Hlone)) ||
            !(std::fabs(rho - rhoLone) <= 1e-8 * rhoLone)) {
          ++wrong;
          ADD_FAILURE() << "vapour fraction " << alfa << ", liquid's P_eos/P - 1 " << miss
                        << ", H " << H << " against " << Hlone << ", rho " << rho << " against "
                        << rhoLone << "\n"
                        << teststreams::messages(*lone);
        }
      }
  EXPECT_EQ(states, 60);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
