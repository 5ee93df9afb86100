// PC-SAFT's kernel mixtures where a split's lighter phase is a dense fluid below its
// pseudo-critical temperature, which the stream's vapour phase does not hold: a PT there is
// refused naming the split, and a PH or PS of a compressed liquid is not refused as met by
// such a split too.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "EosSplitChecker.h"
#include "FlashSweep.h"
#include "StreamChecks.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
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

// CO2/CH4 30/70 at 98,506 Pa below 112.82 K splits into two liquids, each far above the
// critical packing fraction (0.14) and below its pseudo-critical temperature (the CH4-rich
// one's 205 K at 100 K), lowering the feed liquid's Gibbs energy by 0.817 RT at 50 K, 0.035 RT
// at 97.1 K and 5e-8 RT at 112.8 K: no liquid-vapour state. The PT is refused naming the split
// (the independent checker finds it stable at the same fraction, to 1e-6) rather than the
// vapour phase's packing fraction alone.
TEST_F(PcsaftKernelSplits, TwoLiquidsAreRefusedAsSuch) {
  const std::vector<double> z2 = {0.3, 0.7, 0, 0, 0};
  const double P = 98506.1205;
  const struct Case {
    double T, alfa;  // K, the CH4-rich liquid's fraction
  } cases[] = {{50.0, 0.70012962}, {100.0, 0.75362074}, {112.8, 0.99846566}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K");
    auto s = fresh(z2, P, c.T);
    std::string thrown;
    ASSERT_TRUE(teststreams::runFlash(*s, thrown)) << thrown;
    EXPECT_TRUE(teststreams::recordedError(*s, "splits into a dense fluid of"))
        << teststreams::messages(*s);
    EXPECT_NEAR(teststreams::vapourFraction(*s), c.alfa, 1e-6);
    auto& eos =
        dynamic_cast<Phase::EosInterface&>(dynamic_cast<Phase::Generic&>(s->at("Vphase")).model());
    teststreams::EosSplitChecker checker(eos);
    double alfa = 0.0;
    ASSERT_TRUE(teststreams::stableTwoPhaseSplit(checker, P, c.T, z2, alfa));
    EXPECT_NEAR(alfa, c.alfa, 1e-6);
  }
}

// The region below the bubble points of CO2/CH4 5/95, 30/70 and 70/30 at 56 kPa to 309 kPa,
// 50 K to 140 K by 22.5 K: each success agrees with the independent checker (a liquid where it
// finds no stable split, else its fraction to 1e-6), each refusal of two liquids is a split it
// finds stable.
TEST_F(PcsaftKernelSplits, BelowTheBubblePoint) {
  int liquids = 0, splits = 0, twoLiquids = 0, errors = 0, wrong = 0;
  std::string wrongs;
  for (const std::vector<double>& z :
       {z4, std::vector<double>{0.3, 0.7, 0, 0, 0}, std::vector<double>{0.7, 0.3, 0, 0, 0}})
    for (double P : {55602.896, 98506.1205, 309168.204})
      for (double T = 50.0; T <= 140.0; T += 22.5) {
        auto s = fresh(z, P, T);
        std::string thrown;
        const bool done = teststreams::runFlash(*s, thrown);
        auto& eos = dynamic_cast<Phase::EosInterface&>(
            dynamic_cast<Phase::Generic&>(s->at("Vphase")).model());
        teststreams::EosSplitChecker checker(eos);
        double alfa = 0.0;
        const bool split = teststreams::stableTwoPhaseSplit(checker, P, T, z, alfa);
        const double a = teststreams::vapourFraction(*s);
        bool right = true;
        if (done && s->errors.value.empty()) {
          ++(a == 0.0 ? liquids : splits);
          right = split ? std::fabs(a - alfa) <= 1e-6 : a == 0.0 || a == 1.0;
        } else if (teststreams::recordedError(*s, "splits into a dense fluid of")) {
          ++twoLiquids;
          right = split && std::fabs(a - alfa) <= 1e-6;
        } else {
          ++errors;
        }
        if (!right) {
          ++wrong;
          wrongs += std::to_string(z[0]) + " CO2, " + std::to_string(P) + " Pa, " +
                    std::to_string(T) + " K; ";
        }
      }
  EXPECT_EQ(wrong, 0) << wrongs;
  EXPECT_EQ(liquids, 6);
  EXPECT_EQ(splits, 15);
  EXPECT_EQ(twoLiquids, 24);
  EXPECT_EQ(errors, 0);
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
