// A stream with a solid fed none is its two-fluid twin also where the vapour fraction is set
// (PA, SA): its split starts at the set fraction, not at a liquid fraction stored by an
// earlier calculation or by the stream's construction, so both end alike, fresh or repeated
// (a repeat within the solver's tolerance of the fresh stream's end).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "SaBack.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"

using teststreams::total;

namespace {

class SolidTwinFraction : public teststreams::WithKernelComponents {};

const std::vector<double> kernelGas = {0.34, 0.6, 0.058, 0.001, 0.001};

struct Ended {
  double T, P;
  std::string error;
};

// The stream s flashed at the fraction a in mode, S its entropy where mode is SA.
Ended flashed(Stream& s, const char* mode, double a, double S) {
  dynamic_cast<Phase::Mass&>(s.at("Vphase")).fraction = Value(a);
  total(s).S = Value(S, "J/kmol/K");
  s.flashoption = std::string(mode);
  std::string thrown;
  teststreams::runFlash(s, thrown);
  return {s.T.toDouble(), s.P.toDouble(),
          thrown + (s.errors.value.empty() ? "" : s.errors.value.front())};
}

// The kernel gas splits at 300 K and 6.5 bar; PA at its fraction from 303 K, SA at its
// entropy and fraction from 303 K and 7.15 bar, fresh and after a PT flash of a liquid-rich
// state (270 K, 20 bar), in each twin and in the stream without a solid.
TEST_F(SolidTwinFraction, FedNoSolidEndsAsTheStreamWithoutASolid) {
  const struct {
    const char *fluid, *twin;
  } pairs[] = {{"StreamIdealLiquidVapor", "StreamIdealLiquidSolidVapor"},
               {"StreamKwongRedlichSoaveLiquidVapor", "StreamKwongRedlichSoaveLiquidSolidVapor"}};
  for (const auto& pair : pairs) {
    auto pt = sa::fresh(pair.fluid, kernelGas, 6.5e5, 300.0);
    std::string thrown;
    ASSERT_TRUE(teststreams::runFlash(*pt, thrown) && pt->errors.value.empty()) << pair.fluid;
    const double a = pt->Fraction(Orvan::Utility::PhaseIndex::vapor, true).toDouble();
    const double S = total(*pt).S.toDouble();
    ASSERT_GT(a, 0.9);
    ASSERT_LT(a, 1.0);
    for (const char* mode : {"PA", "SA"}) {
      const double P0 = std::string(mode) == "SA" ? 7.15e5 : 6.5e5;
      for (const char* type : {pair.fluid, pair.twin}) {
        SCOPED_TRACE(std::string(type) + " " + mode);
        auto fresh = sa::fresh(type, kernelGas, P0, 303.0);
        const Ended f = flashed(*fresh, mode, a, S);
        EXPECT_EQ(f.error, "");
        EXPECT_NEAR(f.T, 300.0, 1e-6);
        EXPECT_NEAR(f.P / 6.5e5, 1.0, 1e-8);
        auto again = sa::fresh(type, kernelGas, 20e5, 270.0);
        ASSERT_TRUE(teststreams::runFlash(*again, thrown) && again->errors.value.empty())
            << (again->errors.value.empty() ? thrown : again->errors.value.front());
        again->P = Value(P0, "Pa");
        again->T = Value(303.0, "K");
        const Ended r = flashed(*again, mode, a, S);
        EXPECT_EQ(r.error, f.error);
        EXPECT_NEAR(r.T, f.T, 1e-6);
        EXPECT_NEAR(r.P / f.P, 1.0, 1e-8);
      }
    }
  }
}

}  // namespace
