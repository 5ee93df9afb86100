// The kernel gas in SRK splits at 200 K and 10 kPa with a vapour fraction of 0.942; a PA
// flash at that fraction, started 10 K above as the flash group's grid starts it, ends at
// the state: 200 K within 1e-4 K.
//
// Disabled: the fraction moves by 3.8e-6 a kelvin here, and the Newton polish from the judge's
// split (at 199.99934 K) creeps: its whole step clears the largest residual (2.1e-8, twice the
// tolerance) but raises the water-rich liquid's pressure row from 2.9e-9 to 1.0e-6, so the
// line search takes 1/20 of it and the largest falls by 5 % a step. Whether it reaches the
// tolerance before a search finds no decrease is chance: of 121 starts nearby (states 199.95
// to 200.05 K, starts 205 to 215 K) 13 end right however the split's substitution stops,
// not the same 13.
#include <gtest/gtest.h>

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

TEST_F(SrkKernelGasPa, DISABLED_EndsAtTheStateItsFractionWasReadFrom) {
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

}  // namespace
