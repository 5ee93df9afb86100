// PC-SAFT's kernel mixtures where a split's lighter phase is a dense fluid below its
// pseudo-critical temperature, which the stream's vapour phase does not hold: a PH or PS of
// a compressed liquid is not refused as met by such a split too.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "FlashSweep.h"
#include "StreamChecks.h"
#include "orvan/streams/Stream.h"

using teststreams::total;

namespace {

class PcsaftKernelSplits : public teststreams::WithPcsaftKernel {};

const std::vector<double> z0 = {0.34, 0.6, 0.058, 0.001, 0.001}, z4 = {0.05, 0.95, 0, 0, 0};

std::unique_ptr<Stream> fresh(const std::vector<double>& z, double P, double T) {
  auto s = teststreams::createStream<Stream>("StreamPcsaftLiquidVapor",
                                             Orvan::Persistency::Defaults("S", "kernel"));
  teststreams::setFeed(*s, P, T, 0.001, z);
  return s;
}

// The PH or PS of the PT state at (P, T) from a fresh stream 10 K above; its error, if any.
std::string backFlash(const std::vector<double>& z, double P, double T, const char* mode,
                      double& Tback) {
  auto s = fresh(z, P, T);
  std::string thrown;
  if (!teststreams::runFlash(*s, thrown)) return "PT threw " + thrown;
  if (!s->errors.value.empty()) return "PT " + teststreams::messages(*s);
  auto b = fresh(z, P, T + 10.0);
  total(*b).H = total(*s).H;
  total(*b).S = total(*s).S;
  b->flashoption = std::string(mode);
  if (!teststreams::runFlash(*b, thrown)) return thrown;
  Tback = b->T.toDouble();
  return teststreams::recordedErrors(*b);
}

// Liquids of the grid once refused as met by a split too (at 159.555 K, vapour fraction
// 0.9812, packing fraction 0.396; at 81.489 K and 80.758 K, 0.465 and 0.468): each such split's
// vapour lies far above the critical packing fraction below its pseudo-critical temperature.
// The liquid is the answer, to 1e-4 K.
TEST_F(PcsaftKernelSplits, LiquidBesideNoSplitComesBack) {
  const struct Case {
    const std::vector<double>& z;
    double P, T;  // Pa, K
    const char* mode;
  } cases[] = {{z0, 16933839.95, 292.1052632, "PH"},
               {z4, 5395402.427, 200.0, "PS"},
               {z4, 9558497.852, 218.4210526, "PH"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " at " + std::to_string(c.P) + " Pa");
    double T = NAN;
    EXPECT_EQ(backFlash(c.z, c.P, c.T, c.mode, T), "");
    EXPECT_NEAR(T, c.T, 1e-4);
  }
}

// Around them: the liquids one grid step (18.42 K) below and above each at its pressure, PH
// and PS: none ends elsewhere as a success.
TEST_F(PcsaftKernelSplits, AroundTheLiquids) {
  int back = 0, errors = 0, elsewhere = 0;
  std::string errorLines;
  for (const auto& [z, P, T0] : {std::tuple{z0, 16933839.95, 292.1052632},
                                 {z4, 5395402.427, 200.0},
                                 {z4, 9558497.852, 218.4210526}})
    for (const double T : {T0 - 18.42105263, T0, T0 + 18.42105263})
      for (const char* mode : {"PH", "PS"}) {
        double Tback = NAN;
        const std::string why = backFlash(z, P, T, mode, Tback);
        if (!why.empty()) {
          ++errors;
          errorLines += why.substr(0, 120) + "\n";
        } else {
          ++(std::fabs(Tback - T) <= 1e-4 ? back : elsewhere);
        }
      }
  EXPECT_EQ(elsewhere, 0);
  EXPECT_EQ(back, 18);
  EXPECT_EQ(errors, 0) << errorLines;
}

}  // namespace
