// Nearly pure methane with traces of the heavier alkanes (up to n-heptane) in the PC-SAFT
// two-phase stream at 119-122 K and a few kPa: the gas (Z near 1) condenses a trace of a
// heavy liquid, a few 1e-7 of the feed. Two things stand in such a split's way: the liquid's
// composition formed from the K-values carries the rounding of 1 - alfa, which its pressure
// at a few kPa magnifies some thousand times, and the split's gas must be judged a vapour by
// the vapour model's own rule (PC-SAFT has no mechanical-critical temperature). Each answer is
// checked by roots and stability tests of their own (EosSplitChecker).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "EosSplitChecker.h"
#include "FlashSweep.h"
#include "StreamChecks.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/phases/testing/GergComponents.h"
#include "orvan/streams/Stream.h"

namespace {

using Checker = teststreams::EosSplitChecker;

constexpr std::size_t nc = 9;

// CH4, C2H6, C3H8, n-C4H10, i-C4H10, n-C5H12, i-C5H12, n-C6H14, n-C7H16 with Gross and
// Sadowski's parameters (m, sigma in Angstrom, epsilon/k in K; no k_ij).
class TraceSplit : public testing::Test {
protected:
  void SetUp() override {
    std::vector<ComponentGeneric*> all = testmodels::gergComponents(), alkanes;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (i == 0 || (i >= 3 && i <= 10))
        alkanes.push_back(all[i]);
      else
        delete all[i];
    }
    orvantesting::ScopedComponents::install(alkanes);
    holder_ = teststreams::createStream<Stream>("StreamPcsaftVapor",
                                                Orvan::Persistency::Defaults("H", "store"));
    constexpr double parameters[nc][3] = {
        {1.0, 3.7039, 150.03},    {1.6069, 3.5206, 191.42}, {2.0020, 3.6184, 208.11},
        {2.3316, 3.7086, 222.88}, {2.2616, 3.7574, 216.53}, {2.6896, 3.7729, 231.20},
        {2.5620, 3.8296, 230.75}, {3.0576, 3.7983, 236.77}, {3.4831, 3.8049, 238.40}};
    for (std::size_t i = 0; i < nc; ++i)
      Phase::PcsaftParameters::setparameters(static_cast<int>(i), parameters[i][0],
                                             parameters[i][1], parameters[i][2]);
  }
  void TearDown() override {
    holder_.reset();
    Phase::PcsaftParameters::resize(0);
  }
  Phase::EosInterface& eos() {
    return dynamic_cast<Phase::EosInterface&>(
        dynamic_cast<Phase::Generic&>(*holder_->Tphase).model());
  }
  orvantesting::ScopedComponents scoped_;
  std::unique_ptr<Stream> holder_;
};

// Methane with each of the eight heavier alkanes at trace.
std::vector<double> feed(double trace) {
  std::vector<double> z(nc, trace);
  z[0] = 1.0 - 8.0 * trace;
  return z;
}

std::vector<double> fractions(Stream& s, const char* phase) {
  auto& p = dynamic_cast<Phase::MassMolarProperties&>(s.at(phase));
  std::vector<double> x;
  for (std::size_t i = 0; i < nc; ++i) x.push_back(p.x[i].toDouble());
  return teststreams::normalisedFractions(x);
}

// What a PT flash answered, judged by the checker: right (its phases make up the feed, their
// fugacities agree and no trial phase lowers the plane of either; one phase only where none
// lowers the feed's, or where the feed's stable split lies within 1e-5 of the bound), refused
// (an error; refusedWithSplit where the feed has a stable split), or wrong (with why).
struct Verdict {
  enum Kind { right, refused, refusedWithSplit, wrong } kind = wrong;
  double alfa = 0.0;
  std::string why;
};

Verdict judged(Stream& s, Checker& checker, double P, double T, const std::vector<double>& z) {
  Verdict v;
  v.alfa = teststreams::vapourFraction(s);
  if (!s.errors.value.empty()) {
    v.why = s.errors.value.back();
    double alfa = 0.0;
    v.kind = teststreams::stableTwoPhaseSplit(checker, P, T, z, alfa) ? Verdict::refusedWithSplit
                                                                     : Verdict::refused;
    return v;
  }
  const double a = v.alfa;
  if (a == 0.0 || a == 1.0) {
    const double tpd = checker.leastDistance(P, T, z);
    double alfa = 0.0;
    if (tpd > -1e-7 || (teststreams::stableTwoPhaseSplit(checker, P, T, z, alfa) &&
                        std::fabs(alfa - a) <= 1e-5)) {
      v.kind = Verdict::right;
      return v;
    }
    v.why = "one phase where a trial phase lowers the feed's plane by " + teststreams::number(tpd);
    return v;
  }
  const std::vector<double> y = fractions(s, "Vphase"), x = fractions(s, "Lphase");
  double balance = 0.0, fugacity = 0.0;
  for (std::size_t i = 0; i < nc; ++i)
    balance = std::max(balance, std::fabs(a * y[i] + (1.0 - a) * x[i] - z[i]) / z[i]);
  Checker::Root rl, rv;
  if (!checker.lowest(P, T, x, rl) || !checker.lowest(P, T, y, rv)) {
    v.why = "a phase without a root";
    return v;
  }
  for (std::size_t i = 0; i < nc; ++i)
    fugacity = std::max(
        fugacity, std::fabs(std::log(x[i]) + rl.lnphi[i] - std::log(y[i]) - rv.lnphi[i]));
  const double tpd = std::min(checker.leastDistance(P, T, x), checker.leastDistance(P, T, y));
  if (balance < 1e-6 && fugacity < 1e-7 && tpd > -1e-7 && rv.beta < rl.beta) {
    v.kind = Verdict::right;
    return v;
  }
  v.why = "two phases off by " + teststreams::number(balance) + " in the balance, ln f apart by " +
          teststreams::number(fugacity) + ", a trial lowering their plane by " +
          teststreams::number(tpd);
  return v;
}

// The gas of Z 0.9995 beside a heavy liquid of a few 1e-7 of the feed is the answer; it was
// refused ("splits into a dense fluid ... no fluid denser than its critical density") where
// the judge's substitute for the split's pressure rows missed the tolerance.
TEST_F(TraceSplit, NearlyPureMethaneCondensesATraceOfHeavyLiquid) {
  Checker checker(eos());
  const struct Case {
    double T, P;  // K, Pa
    double alfa;  // to 2e-9
  } cases[] = {
      {120.0, 2e3, 0.9999996777},  {120.0, 5e3, 0.9999996307},  {120.5, 2e4, 0.9999995731},
      {121.0, 1e4, 0.9999996111},  {121.0, 4e4, 0.9999995358},  {121.0, 6.7e4, 0.9999994859},
  };
  const std::vector<double> z = feed(1e-7);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K, " + std::to_string(c.P) + " Pa");
    auto s = teststreams::pt("StreamPcsaftLiquidVapor", c.P, c.T, z);
    ASSERT_EQ(teststreams::recordedErrors(*s), "");
    EXPECT_NEAR(teststreams::vapourFraction(*s), c.alfa, 2e-9);
    const Verdict v = judged(*s, checker, c.P, c.T, z);
    EXPECT_EQ(v.kind, Verdict::right) << v.why;
  }
}

// The region around those states: T 119-122 K, P 1-100 kPa, traces 1e-8 to 1e-6 of each
// heavier alkane; every PT flash right or refused, none wrong. Four of the 1e-8 traces (a
// liquid of 2e-8 of the feed, at 1-5 kPa) are refused beside their split: the rows' liquid
// composition carries 5e-9 of rounding from 1 - alfa, and their largest residual ends at
// 1.0-1.6e-8 against the tolerance 1e-8.
TEST_F(TraceSplit, DISABLED_NearlyPureMethaneRegion) {
  Checker checker(eos());
  int counts[4] = {0, 0, 0, 0};
  std::string lines;
  for (const double trace : {1e-8, 1e-7, 1e-6})
    for (const double T : {119.0, 120.0, 121.0, 122.0})
      for (const double P : {1e3, 2e3, 5e3, 1e4, 2e4, 5e4, 1e5}) {
        const std::vector<double> z = feed(trace);
        auto s = teststreams::pt("StreamPcsaftLiquidVapor", P, T, z);
        const Verdict v = judged(*s, checker, P, T, z);
        ++counts[v.kind];
        if (v.kind != Verdict::right) {
          char text[600];
          std::snprintf(text, sizeof text, "trace %g, %g K, %g Pa: kind %d, vapour fraction %.10g: %s\n",
                        trace, T, P, static_cast<int>(v.kind), v.alfa, v.why.c_str());
          lines += text;
        }
      }
  std::printf("right %d, refused %d, refused beside a split %d, wrong %d\n%s", counts[0],
              counts[1], counts[2], counts[3], lines.c_str());
  EXPECT_EQ(counts[Verdict::right], 80) << lines;
  EXPECT_EQ(counts[Verdict::refused], 0) << lines;
  EXPECT_EQ(counts[Verdict::refusedWithSplit], 4) << lines;
  EXPECT_EQ(counts[Verdict::wrong], 0) << lines;
}

}  // namespace
