// The ideal two-fluid stream ("StreamIdealLiquidVapor") with gases dissolved on Henry's law:
// a state outside its bubble or dew point is one phase that carries the feed, with a vapour
// fraction of exactly 0 or 1, and its enthalpy is that phase's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "StreamChecks.h"
#include "KernelGas.h"
#include "TwoFluidTesting.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/streams/StreamTwo.h"

using Orvan::Persistency::Defaults;
using teststreams::setFeed;
using teststreams::total;

using teststreams::recordedErrors;

namespace {

std::unique_ptr<Stream> flash(const char* type, double P, double T, const std::vector<double>& z,
                              const char* mode = "PT", double H = 0.0) {
  auto s = teststreams::createStream<Stream>(type, Defaults("S", "ideal"));
  setFeed(*s, P, T, 0.001, z);
  if (std::string(mode) == "PS") {
    total(*s).S = Value(H, "J/(kmol*K)");
    s->flashoption = std::string(mode);
  } else if (std::string(mode) != "PT") {
    total(*s).H = Value(H, "J/kmol");
    s->flashoption = std::string(mode);
  }
  s->go(Calculatable::sequential, 0);
  return s;
}

Phase::MassMolarProperties& phase(Stream& s, int k) {
  return dynamic_cast<Phase::MassMolarProperties&>(*s.phases()[static_cast<std::size_t>(k)]);
}

// Largest |alfa y + (1 - alfa) x - z| over the components.
double balance(Stream& s, const std::vector<double>& z) {
  const double a = phase(s, 0).fraction.toDouble();
  double worst = 0.0;
  for (std::size_t i = 0; i < z.size(); ++i) {
    const double y = a > 0.0 ? phase(s, 0).x[i].toDouble() : 0.0;
    const double x = a < 1.0 ? phase(s, 1).x[i].toDouble() : 0.0;
    worst = std::max(worst, std::fabs(a * y + (1.0 - a) * x - z[i]));
  }
  return worst;
}

class IdealSplit : public testing::Test {
protected:
  void SetUp() override {
    orvantesting::ScopedComponents::install(
        {new purecomps::nhexane("C6"), new purecomps::propane("C3"),
         new purecomps::CO2("CO2", true), new purecomps::N2("N2", true),
         new purecomps::water("H2O")});
  }
  orvantesting::ScopedComponents scoped_;
};

const std::vector<double> hexane = {1.0 - 2.72e-5 - 4.23e-5 - 3.73e-6, 2.72e-5, 4.23e-5, 3.73e-6,
                                    0.0};

// n-hexane with traces of propane, CO2 and N2 at 315 K and 1 bar is liquid: the liquid is the
// feed (it held CO2 2.235e-4 and N2 -9.7e-8 of a negative flash), and at 280 K and 41.6 kPa
// its enthalpy is the single-phase liquid stream's, and PH on it comes back to 280 K.
TEST_F(IdealSplit, DissolvedGasesLeaveTheFeedInTheLiquid) {
  for (const double T : {315.0, 280.0}) {
    SCOPED_TRACE(T);
    const double P = T == 315.0 ? 1e5 : 41.6e3;
    auto s = flash("StreamIdealLiquidVapor", P, T, hexane);
    ASSERT_EQ(recordedErrors(*s), "");
    EXPECT_EQ(phase(*s, 0).fraction.toDouble(), 0.0);
    EXPECT_LT(balance(*s, hexane), 1e-12);
    auto liquid = flash("StreamLiquid", P, T, hexane);
    ASSERT_EQ(recordedErrors(*liquid), "");
    const double H = total(*liquid).H.toDouble();
    EXPECT_NEAR(total(*s).H.toDouble(), H, 1e-9 * std::fabs(H));
    auto ph = flash("StreamIdealLiquidVapor", P, T + 10.0, hexane, "PH", H);
    ASSERT_EQ(recordedErrors(*ph), "");
    EXPECT_NEAR(ph->T.toDouble(), T, 1e-4);
  }
}

// Water 0.9999 with CO2 and N2 5e-5 at 280 K, 1e-6 below its dew pressure, is vapour: the
// split residual's slope there is the gases' fraction, so it fixes the vapour fraction only
// to 1e-4, and a nominal rest of liquid would leave the total enthalpy 1.8e4 J/kmol off the
// vapour's (a PH on it 0.54 K high). The total is the vapour's, and PH on it, from 10 K
// above and below, comes back to 280 K.
TEST_F(IdealSplit, VapourWithTracesAtItsDewPoint) {
  const std::vector<double> z = {0.0, 0.0, 5e-5, 5e-5, 0.9999};
  const double T = 280.0;
  const std::vector<double> K = teststreams::idealK(1e5, T);
  double dew = 0.0;
  for (std::size_t i = 0; i < z.size(); ++i) dew += z[i] / (K[i] * 1e5);
  for (const double d : {1e-6, 1e-4}) {
    SCOPED_TRACE(d);
    const double P = (1.0 - d) / dew;
    auto s = flash("StreamIdealLiquidVapor", P, T, z);
    ASSERT_EQ(recordedErrors(*s), "");
    EXPECT_EQ(phase(*s, 0).fraction.toDouble(), 1.0);
    const double H = total(*s).H.toDouble();
    EXPECT_NEAR(H, phase(*s, 0).H.toDouble(), 1e-10 * std::fabs(H));
    for (const double start : {T + 10.0, T - 10.0}) {
      auto ph = flash("StreamIdealLiquidVapor", P, start, z, "PH", H);
      ASSERT_EQ(recordedErrors(*ph), "");
      EXPECT_NEAR(ph->T.toDouble(), T, 1e-4);
      EXPECT_EQ(phase(*ph, 0).fraction.toDouble(), 1.0);
    }
  }
}

// Hexane and water with traces of the dissolved gases, around their bubble and dew points
// (P = bubble x (1 + d), dew x (1 - d), d from 1e-6 to 0.1, and between them) from 280 K to
// 400 K: every PT success is a right split (one phase that is the feed, or two phases in
// material balance with y_i = K_i x_i to the flash's tolerance), every failure an error;
// one-phase ends off their bound by less than 1e-6 are counted apart. PH and PS on each
// state's enthalpy and entropy, from 10 K above and 10 K below, come back to its temperature
// within 1e-4 K, the vapours within 1 % of their dew point among them, whose split residual
// cannot resolve the fraction (its slope is the traces' fraction): the flash judges their
// split, not only the residual.
TEST_F(IdealSplit, TracesAroundBubbleAndDew) {
  const std::vector<std::vector<double>> feeds = {
      hexane,
      {0.999, 0.0, 5e-4, 5e-4, 0.0},
      {0.0, 0.0, 5e-5, 5e-5, 0.9999},
      {0.0, 1e-3, 1e-3, 0.0, 0.998},
  };
  int run = 0, failed = 0, wrong = 0, nearBound = 0, trips = 0, tripsFailed = 0, tripsOff = 0;
  for (const std::vector<double>& z : feeds)
    for (double T = 280.0; T <= 400.0; T += 30.0) {
      const std::vector<double> K = teststreams::idealK(1e5, T);
      double bubble = 0.0, dew = 0.0;
      for (std::size_t i = 0; i < z.size(); ++i) {
        bubble += z[i] * K[i] * 1e5;
        dew += z[i] / (K[i] * 1e5);
      }
      dew = 1.0 / dew;
      std::vector<double> pressures = {std::sqrt(bubble * dew)};
      for (double d : {1e-6, 1e-4, 1e-2, 1e-1}) {
        pressures.push_back(bubble * (1.0 + d));
        pressures.push_back(dew * (1.0 - d));
      }
      for (const double P : pressures) {
          auto s = flash("StreamIdealLiquidVapor", P, T, z);
          ++run;
          if (!s->errors.value.empty()) {
            ++failed;
            continue;
          }
          const double a = phase(*s, 0).fraction.toDouble();
          const std::vector<double> Kp = teststreams::idealK(P, T);
          double off = balance(*s, z);
          if (a > 0.0 && a < 1.0)
            for (std::size_t i = 0; i < z.size(); ++i)
              if (z[i] > 0.0)
                off = std::max(off, std::fabs(phase(*s, 0).x[i].toDouble() -
                                              Kp[i] * phase(*s, 1).x[i].toDouble()));
          if (std::min(a, 1.0 - a) > 0.0 && std::min(a, 1.0 - a) < 1e-6) {
            ++nearBound;
          } else if (off > 1e-8) {
            ++wrong;
            std::printf("%g K %.8g Pa z %g %g %g %g %g: alfa %.10g off %.3g\n", T, P, z[0], z[1],
                        z[2], z[3], z[4], a, off);
            continue;
          }
          for (const char* mode : {"PH", "PS"})
            for (const double start : {T + 10.0, T - 10.0}) {
              const double spec = std::string(mode) == "PH" ? total(*s).H.toDouble()
                                                            : total(*s).S.toDouble();
              auto ph = flash("StreamIdealLiquidVapor", P, start, z, mode, spec);
              ++trips;
              if (!ph->errors.value.empty()) {
                ++tripsFailed;
              } else if (std::fabs(ph->T.toDouble() - T) > 1e-4) {
                ++tripsOff;
                std::printf("%s %g K %.8g Pa z %g %g %g %g %g: %.6f K %s\n", mode, T, P, z[0],
                            z[1], z[2], z[3], z[4], ph->T.toDouble(), recordedErrors(*ph).c_str());
              }
            }
        }
    }
  std::printf("run %d failed %d wrong %d near-bound %d; PH/PS %d, failed %d, off %d\n", run,
              failed, wrong, nearBound, trips, tripsFailed, tripsOff);
  EXPECT_EQ(run, 180);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(nearBound, 0);
  EXPECT_EQ(trips, 720);
  EXPECT_EQ(tripsFailed, 0);
  EXPECT_EQ(tripsOff, 0);
}

// Water 0.999998 with CO2 and N2 traces of 1e-6 just past its dew point at 400 K: the split
// residual's slope is the traces' fraction, so within the flash's tolerance the split is
// fixed only to some 1e-3 of the bound, and the K-values leave no second phase: the split is
// the bound. A split kept 1e-3 off it put PS 33 mK low.
TEST_F(IdealSplit, NearlyPureVapourJustPastItsDewPointComesBack) {
  const std::vector<double> z = {0.0, 0.0, 1e-6, 1e-6, 0.999998};
  const double T = 400.0, P = 245018.718;
  auto s = flash("StreamIdealLiquidVapor", P, T, z);
  ASSERT_EQ(recordedErrors(*s), "");
  for (const char* mode : {"PH", "PS"})
    for (const double start : {T + 10.0, T - 10.0}) {
      SCOPED_TRACE(std::string(mode) + " from " + std::to_string(start));
      const double spec =
          std::string(mode) == "PH" ? total(*s).H.toDouble() : total(*s).S.toDouble();
      auto trip = flash("StreamIdealLiquidVapor", P, start, z, mode, spec);
      ASSERT_EQ(recordedErrors(*trip), "");
      EXPECT_NEAR(trip->T.toDouble(), T, 1e-4);
    }
}

// The sweep above on a finer grid (13 s): six feeds with traces from 1e-6 to 1e-3, 280 K to
// 400 K, P within 1e-7 to 0.1 of the bubble and dew pressures on either side, PH and PS
// from 10 K above and below. Every round trip comes back within 1e-4 K; none fails.
TEST_F(IdealSplit, DISABLED_TracesAroundBubbleAndDewFine) {
  const std::vector<std::vector<double>> feeds = {hexane,
                                                  {0.999, 0.0, 5e-4, 5e-4, 0.0},
                                                  {0.0, 0.0, 5e-5, 5e-5, 0.9999},
                                                  {0.0, 1e-3, 1e-3, 0.0, 0.998},
                                                  {0.0, 0.0, 1e-6, 1e-6, 0.999998},
                                                  {0.5, 0.0, 1e-5, 0.0, 0.49999}};
  int trips = 0, failed = 0, off = 0;
  for (const std::vector<double>& z : feeds)
    for (double T = 280.0; T <= 400.0; T += 15.0) {
      const std::vector<double> K = teststreams::idealK(1e5, T);
      double bubble = 0.0, dew = 0.0;
      for (std::size_t i = 0; i < z.size(); ++i) {
        bubble += z[i] * K[i] * 1e5;
        dew += z[i] / (K[i] * 1e5);
      }
      dew = 1.0 / dew;
      for (int k = 0; k <= 24; ++k) {
        const double d = std::pow(10.0, -7.0 + 6.0 * k / 24.0);
        for (const double P :
             {bubble * (1.0 + d), bubble * (1.0 - d), dew * (1.0 + d), dew * (1.0 - d)}) {
          auto s = flash("StreamIdealLiquidVapor", P, T, z);
          ASSERT_EQ(recordedErrors(*s), "");
          for (const char* mode : {"PH", "PS"})
            for (const double start : {T + 10.0, T - 10.0}) {
              const double spec = std::string(mode) == "PH" ? total(*s).H.toDouble()
                                                            : total(*s).S.toDouble();
              auto trip = flash("StreamIdealLiquidVapor", P, start, z, mode, spec);
              ++trips;
              if (!trip->errors.value.empty()) {
                ++failed;
              } else if (std::fabs(trip->T.toDouble() - T) > 1e-4) {
                ++off;
                std::printf("%s %g K %.10g Pa z %g %g %g %g %g from %g K: %.6f K\n", mode, T, P,
                            z[0], z[1], z[2], z[3], z[4], start, trip->T.toDouble());
              }
            }
        }
      }
    }
  std::printf("round trips %d, failed %d, off %d\n", trips, failed, off);
  EXPECT_EQ(trips, 21600);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(off, 0);
}

}  // namespace
