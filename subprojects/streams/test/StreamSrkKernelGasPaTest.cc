// The kernel gas in SRK splits at 200 K and 10 kPa with a vapour fraction of 0.942; a PA
// flash at that fraction, started 10 K above as the flash group's grid starts it, ends at
// the state: 200 K within 1e-4 K.
//
// The Newton polish from the judge's split (at 199.99934 K, its largest residual 2.1e-8,
// twice the tolerance) takes a whole step on an exact Jacobian to 200.00000003 K, where one
// residual is left: the water-rich liquid's pressure row at -1.0e-6, the second-order
// remainder of a step that moves the row by 0.54 through T and by 0.54 back through the
// liquid's density; the next whole step ends at 200.0000000002 K with 7e-11. The sum of
// squares rises on that remainder: a line search on it alone takes 1/20 of each step, the
// largest residual falls by 5 % a step and the solve ends as no headway at the first one's
// 207.12 K. The whole step is taken where the next one contracts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"

namespace {

class SrkKernelGasPa : public teststreams::WithKernelComponents {};

std::unique_ptr<Stream> fresh(double P, double T) {
  auto s = teststreams::createStream<Stream>("StreamKwongRedlichSoaveLiquidVapor",
                                             Orvan::Persistency::Defaults("S", "SRK PA"));
  teststreams::setFeed(*s, P, T, 0.001);
  return s;
}

TEST_F(SrkKernelGasPa, EndsAtTheStateItsFractionWasReadFrom) {
  const double P = 1e4;  // Pa
  std::string thrown;
  auto pt = fresh(P, 200.0);
  ASSERT_TRUE(teststreams::runFlash(*pt, thrown) && pt->errors.value.empty()) << thrown;
  const double alfa = teststreams::vapourFraction(*pt);
  EXPECT_NEAR(alfa, 0.94201088, 1e-8);

  auto pa = fresh(P, 210.0);
  pa->flashoption = std::string("PA");
  dynamic_cast<Phase::Mass&>(pa->at("Vphase")).fraction = Value(alfa);
  ASSERT_TRUE(teststreams::runFlash(*pa, thrown)) << thrown;
  EXPECT_EQ(teststreams::recordedErrors(*pa), "");
  EXPECT_NEAR(pa->T.toDouble(), 200.0, 1e-4);
}

// The states around it, 199.95 to 200.05 K in 0.01 K steps, each flashed PA from 205 to
// 215 K in 1 K steps: right where the flash ends at the state within what the tolerance
// holds T to (1e-8 over the split row's 3.2e-5 a kelvin: 3e-4 K), wrong where it ends
// without an error elsewhere, failed where it records one.
TEST_F(SrkKernelGasPa, DISABLED_SweepAroundTheState) {
  const double P = 1e4;  // Pa
  int flashes = 0, right = 0, wrong = 0, failed = 0;
  std::string where;
  for (int k = -5; k <= 5; ++k) {
    const double T = 200.0 + 0.01 * k;
    std::string thrown;
    auto pt = fresh(P, T);
    ASSERT_TRUE(teststreams::runFlash(*pt, thrown) && pt->errors.value.empty()) << thrown;
    const double alfa = teststreams::vapourFraction(*pt);
    for (int start = 205; start <= 215; ++start) {
      auto pa = fresh(P, start);
      pa->flashoption = std::string("PA");
      dynamic_cast<Phase::Mass&>(pa->at("Vphase")).fraction = Value(alfa);
      ++flashes;
      if (!teststreams::runFlash(*pa, thrown) || !pa->errors.value.empty()) {
        ++failed;
      } else if (std::fabs(pa->T.toDouble() - T) <= 3e-4) {
        ++right;
      } else {
        ++wrong;
        where += " " + teststreams::number(T) + " K from " + std::to_string(start) +
                 " K: " + teststreams::number(pa->T.toDouble()) + " K;";
      }
    }
  }
  EXPECT_EQ(flashes, 121);
  EXPECT_EQ(wrong, 0) << where;
  EXPECT_EQ(right, 121);
  EXPECT_EQ(failed, 0);
}

}  // namespace
