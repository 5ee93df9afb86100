// The liquid-vapour streams of the activity models ("StreamNrtl1LiquidVapor",
// "StreamNrtl2LiquidVapor", "StreamUnifacLiquidVapor") over water and methanol (and
// ethanol): a PT flash that reports success ends on a split that holds the material balance
// and equal fugacities, ln y_i + ln phiV_i = ln x_i + ln phiL_i, evaluated by the phases'
// own models at the end state; a flash that cannot find it records an error.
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
#include "WaterAlcohols.h"
#include "orvan/components/purecomps/ethanol.h"
#include "orvan/components/purecomps/methanol.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/ActivityParameters.h"
#include "orvan/phases/Generic.h"
#include "orvan/streams/StreamTwo.h"

using Orvan::Persistency::Defaults;
using namespace Phase::Activity;

using teststreams::recordedErrors;

namespace {

const char* const nrtl1 = "StreamNrtl1LiquidVapor";
const char* const nrtl2 = "StreamNrtl2LiquidVapor";
const char* const unifac = "StreamUnifacLiquidVapor";

// ln phi_i of a phase at (P, T) and its own composition, from its model.
std::vector<double> lnphi(Phase::Generic& phase, double P, double T) {
  std::vector<Value> x;
  Value sum(0.0);
  for (int i = 0; i < NCOMPONENTS; ++i) x.push_back(phase.x[static_cast<std::size_t>(i)]);
  for (Value& v : x) sum += v;
  for (Value& v : x) v = Value(v.toDouble() / sum.toDouble());
  const Value t(T, "K"), p(P, "Pa");
  phase.model().prepare(t, Vector(x));
  phase.model().preparefugacity(p, t, Vector(x), One);
  std::vector<double> out;
  for (int i = 0; i < NCOMPONENTS; ++i) out.push_back(phase.model().fugacity(i).toDouble());
  return out;
}

struct Verdict {
  double alfa = 0.0, balance = 0.0, fugacity = 0.0;
  bool right = false;
};

// The split of a calculated stream against its feed: two phases in material balance with
// equal fugacities, or one phase that carries the feed.
Verdict judge(Stream& s, const std::vector<double>& z) {
  Verdict v;
  auto& vap = dynamic_cast<Phase::Generic&>(*s.phases()[0]);
  auto& liq = dynamic_cast<Phase::Generic&>(*s.phases()[1]);
  v.alfa = vap.fraction.toDouble();
  const double P = s.P.toDouble(), T = s.T.toDouble();
  for (std::size_t i = 0; i < z.size(); ++i) {
    const double y = v.alfa > 0.0 ? vap.x[i].toDouble() : 0.0;
    const double x = v.alfa < 1.0 ? liq.x[i].toDouble() : 0.0;
    v.balance = std::max(v.balance, std::fabs(v.alfa * y + (1.0 - v.alfa) * x - z[i]));
  }
  if (v.alfa > 0.0 && v.alfa < 1.0) {
    const std::vector<double> fv = lnphi(vap, P, T), fl = lnphi(liq, P, T);
    for (std::size_t i = 0; i < z.size(); ++i)
      if (z[i] > 0.0)
        v.fugacity = std::max(v.fugacity, std::fabs(std::log(vap.x[i].toDouble()) + fv[i] -
                                                    std::log(liq.x[i].toDouble()) - fl[i]));
  }
  v.right = v.balance < 1e-9 && v.fugacity < 1e-7;
  return v;
}

std::unique_ptr<Stream> flash(const char* type, double P, double T, const std::vector<double>& z) {
  auto s = teststreams::createStream<Stream>(type, Defaults("S", "activity"));
  teststreams::setFeed(*s, P, T, 0.001, z);
  s->go(Calculatable::sequential, 0);
  return s;
}

// Water (0), methanol (1), ethanol (2) with NRTL pair parameters of the aqueous alcohols
// (tau_ij = B_ij / T) and the UNIFAC groups of the three.
class ActivitySplit : public testing::Test {
protected:
  void SetUp() override {
    teststreams::installWaterAlcohols();
  }
  void TearDown() override {
    orvantesting::ScopedComponents::install({});
    ParametersNrtl1::resize();
    ParametersNrtl2::resize();
    ParametersUnifac::clearComponents();
  }
  orvantesting::ScopedComponents scoped_;
};

// Water-rich feeds just below their bubble points. A penalty outside the split's window
// that cancels a negative Rachford-Rice sum makes a false root (vapour fractions of 0.85,
// 0.86 and 0.91 with phases 1e-3 off the feed and 0.1 off in ln f). The split is a right
// one.
TEST_F(ActivitySplit, NoFalseRootPastTheWindow) {
  struct Case {
    const char* type;
    double T, P;
    std::vector<double> z;
  } cases[] = {{nrtl1, 330.0, 21078.547, {0.9, 0.1, 0.0}},
               {nrtl2, 280.0, 1541.0515, {0.87, 0.13, 0.0}},
               {unifac, 330.0, 22129.811, {0.87, 0.13, 0.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto s = flash(c.type, c.P, c.T, c.z);
    ASSERT_EQ(recordedErrors(*s), "");
    const Verdict v = judge(*s, c.z);
    EXPECT_TRUE(v.right) << "alfa " << v.alfa << " balance " << v.balance << " ln f "
                         << v.fugacity;
    EXPECT_GT(v.alfa, 0.0);
    EXPECT_LT(v.alfa, 1.0);
  }
}

// Water-rich feeds between their bubble and dew points, on a grid of compositions and
// pressures, in each of the three streams: every success is a right split, every miss an
// error. Ethanol takes at most half of what water leaves, so that every feed is a mixture
// of positive fractions. A one-phase end off its bound by less than 1e-6 is counted apart
// (nearBound): there are none.
TEST_F(ActivitySplit, GridBetweenBubbleAndDew) {
  int run = 0, failed = 0, wrong = 0, nearBound = 0, split = 0;
  for (const char* type : {nrtl1, nrtl2, unifac})
    for (double T : {280.0, 330.0, 390.0})
      for (double zw : {0.6, 0.8, 0.87, 0.9, 0.95, 0.99})
        for (double ze : {0.0, 0.05}) {
          ze = std::min(ze, 0.5 * (1.0 - zw));
          const std::vector<double> z = {zw, 1.0 - zw - ze, ze};
          // The ideal bubble and dew pressures bracket the grid's.
          const std::vector<double> K = teststreams::idealK(1.0, T);
          double bubble = 0.0, dew = 0.0;
          for (std::size_t i = 0; i < z.size(); ++i) {
            bubble += z[i] * K[i];
            dew += z[i] / K[i];
          }
          dew = 1.0 / dew;
          for (int k = 0; k <= 8; ++k) {
            const double P = 0.8 * dew * std::pow(1.3 * bubble / (0.8 * dew), k / 8.0);
            auto s = flash(type, P, T, z);
            ++run;
            if (!s->errors.value.empty()) {
              ++failed;
              continue;
            }
            const Verdict v = judge(*s, z);
            if (v.alfa > 0.0 && v.alfa < 1.0) ++split;
            if (v.right) continue;
            if (std::min(v.alfa, 1.0 - v.alfa) < 1e-6) {
              ++nearBound;
            } else {
              ++wrong;
              std::printf("%s %g K %.8g Pa z %g %g %g: alfa %.8g balance %.3g ln f %.3g\n", type,
                          T, P, z[0], z[1], z[2], v.alfa, v.balance, v.fugacity);
            }
          }
        }
  std::printf("run %d failed %d wrong %d near-bound %d split %d\n", run, failed, wrong,
              nearBound, split);
  EXPECT_EQ(run, 972);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(nearBound, 0);
}

// ln phi_i of a phase's model at (P, T) and the normalised composition x.
std::vector<double> lnphiAt(Phase::Generic& phase, double P, double T, std::vector<double> x) {
  double sum = 0.0;
  for (double v : x) sum += v;
  std::vector<Value> xs;
  for (double v : x) xs.emplace_back(v / sum);
  const Value t(T, "K"), p(P, "Pa");
  phase.model().prepare(t, Vector(xs));
  phase.model().preparefugacity(p, t, Vector(xs), One);
  std::vector<double> out;
  for (int i = 0; i < NCOMPONENTS; ++i) out.push_back(phase.model().fugacity(i).toDouble());
  return out;
}

// Sum z_i / K_i over the K-values of the feed's vapour and its incipient liquid x = z / K
// (normalised), by successive substitution with the stream's phase models: below 1 the
// feed is a vapour (no liquid of any composition forms from it).
double dewSum(Stream& s, double P, double T, const std::vector<double>& z) {
  auto& vap = dynamic_cast<Phase::Generic&>(*s.phases()[0]);
  auto& liq = dynamic_cast<Phase::Generic&>(*s.phases()[1]);
  std::vector<double> K = teststreams::idealK(P, T), x(z.size());
  double zk = 0.0;
  for (int it = 0; it < 300; ++it) {
    zk = 0.0;
    for (std::size_t i = 0; i < z.size(); ++i) zk += x[i] = z[i] > 0.0 ? z[i] / K[i] : 0.0;
    const std::vector<double> fl = lnphiAt(liq, P, T, x), fv = lnphiAt(vap, P, T, z);
    for (std::size_t i = 0; i < z.size(); ++i) K[i] = std::exp(fl[i] - fv[i]);
  }
  return zk;
}

// Vapours of water and the alcohols a few percent below their dew pressures, where the
// ideal split of the start is two-phase. The K-values' first Newton steps take the split
// past alfa = 1 while the K-values still say two phases, and their joint step aims at the
// negative flash's root far past 1, beyond the reach of the split's scaled unknown: alfa
// stalls at its asymptote 1.0065 until the iteration limit. The failed solve starts again
// from successive substitution, and the flash ends on the vapour.
TEST_F(ActivitySplit, VapourJustBelowItsDewPoint) {
  struct Case {
    const char* type;
    double T, P;
    std::vector<double> z;
  } cases[] = {{nrtl1, 299.3, 3990.0, {0.72, 0.0, 0.28}},
               {nrtl1, 293.0, 3857.0, {0.496, 0.304, 0.2}},
               {nrtl2, 292.9, 2986.0, {0.605, 0.0, 0.395}},
               {nrtl2, 369.9, 117979.0, {0.59, 0.0, 0.41}},
               {unifac, 350.4, 67189.0, {0.5048, 0.0, 0.4952}},
               {unifac, 342.14, 43119.0, {0.5814, 0.2228, 0.1958}},
               {unifac, 373.25, 167516.0, {0.5374, 0.0917, 0.3709}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.T) + " K " + std::to_string(c.P) +
                 " Pa");
    auto s = flash(c.type, c.P, c.T, c.z);
    EXPECT_EQ(recordedErrors(*s), "");
    EXPECT_LT(dewSum(*s, c.P, c.T, c.z), 0.99);
    const Verdict v = judge(*s, c.z);
    EXPECT_EQ(v.alfa, 1.0);
    EXPECT_LT(v.balance, 1e-12);
  }
}

// Water-ethanol liquids just above their ideal bubble pressures, which NRTL splits at a
// vapour fraction near 0.8: at the liquid's composition the K-values call the feed a vapour,
// at the incipient liquid's they call it two-phase. Newton alone from the ideal liquid creeps
// up from alfa = 0 while the K-values fall behind and stops on a plateau near alfa = 0.02;
// the flash finds the split (checked by the material balance and equal fugacities; the
// fractions are those successive substitution reaches with the phases' models to 1e-12).
TEST_F(ActivitySplit, LiquidJustAboveItsIdealBubblePointSplits) {
  struct Case {
    double T, P, alfa;
    std::vector<double> z;
  } cases[] = {{283.588, 2236.2, 0.77535, {0.6253, 0.0, 0.3747}},
               {311.484, 12539.4, 0.81801, {0.5657, 0.0, 0.4343}},
               {282.141, 1984.5, 0.78251, {0.6353, 0.0, 0.3647}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K " + std::to_string(c.P) + " Pa");
    auto s = flash(nrtl1, c.P, c.T, c.z);
    EXPECT_EQ(recordedErrors(*s), "");
    if (!s->errors.value.empty()) continue;
    const Verdict v = judge(*s, c.z);
    EXPECT_TRUE(v.right) << "alfa " << v.alfa << " balance " << v.balance << " ln f "
                         << v.fugacity;
    EXPECT_NEAR(v.alfa, c.alfa, 2e-3);
  }
}

// Water-rich mixtures a few percent below their dew points at 280 K, flashed PH from 20 K
// away. Newton, from the substituted split too, can stall beside the dew point, where the
// split residual's one-phase correction has its kink and f = 0.5 F.F a false minimum
// (UNIFAC water 0.8 / methanol 0.2 from 300 K: 280.455 K with vapour fraction 0.9559
// against 280 K and 0.9662, "plateau"). The flash comes back to the state.
TEST_F(ActivitySplit, EnthalpyBesideTheDewPointComesBack) {
  struct Case {
    const char* type;
    double P, T0;
    std::vector<double> z;
  } cases[] = {{nrtl1, 1560.8544, 300.0, {0.6, 0.35, 0.05}},
               {unifac, 1224.1591, 300.0, {0.8, 0.2, 0.0}},
               {unifac, 1110.6706, 260.0, {0.9, 0.05, 0.05}},
               {unifac, 1110.6706, 300.0, {0.9, 0.05, 0.05}}};
  constexpr double T = 280.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.P) + " Pa from " +
                 std::to_string(c.T0) + " K");
    auto pt = flash(c.type, c.P, T, c.z);
    ASSERT_EQ(recordedErrors(*pt), "");
    const double alfa = judge(*pt, c.z).alfa;
    EXPECT_GT(alfa, 0.8);
    EXPECT_LT(alfa, 1.0);
    auto s = teststreams::createStream<Stream>(c.type, Defaults("S", "activity"));
    teststreams::setFeed(*s, c.P, c.T0, 0.001, c.z);
    teststreams::total(*s).H = teststreams::total(*pt).H;
    s->flashoption = std::string("PH");
    s->go(Calculatable::sequential, 0);
    EXPECT_EQ(recordedErrors(*s), "");
    EXPECT_NEAR(s->T.toDouble(), T, 1e-4);
    EXPECT_NEAR(judge(*s, c.z).alfa, alfa, 1e-6);
  }
}

// Random feeds of water with methanol and ethanol (a third of them with alcohol traces), at
// random temperatures from 280 to 390 K and pressures from 0.6 times the ideal dew pressure
// to 1.6 times the ideal bubble pressure: every success is a right split or one phase, every
// miss an error.
TEST_F(ActivitySplit, RandomFeedsAroundBubbleAndDew) {
  int run = 0, failed = 0, wrong = 0, split = 0;
  unsigned seed = 12345u;
  auto random = [&]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFFFFu) / static_cast<double>(0x1000000u);
  };
  for (int n = 0; n < 1000; ++n)
    for (const char* type : {nrtl1, nrtl2, unifac}) {
      const double T = 280.0 + 110.0 * random();
      const double water = 3.0 * random();
      const double methanol = random() * (random() < 0.3 ? 0.0 : 1.0);
      std::vector<double> z = {water, methanol, random()};
      const bool traces = random() < 0.3;
      if (traces) {
        z[1] *= 1e-3;
        z[2] *= 1e-3;
      }
      const double sum = z[0] + z[1] + z[2];
      for (double& v : z) v /= sum;
      const std::vector<double> K = teststreams::idealK(1.0, T);
      double bubble = 0.0, dew = 0.0;
      for (std::size_t i = 0; i < z.size(); ++i) {
        bubble += z[i] * K[i];
        dew += z[i] / K[i];
      }
      dew = 1.0 / dew;
      const double P = 0.6 * dew * std::pow(1.6 * bubble / (0.6 * dew), random());
      auto s = flash(type, P, T, z);
      ++run;
      if (!s->errors.value.empty()) {
        ++failed;
        continue;
      }
      const Verdict v = judge(*s, z);
      if (v.alfa > 0.0 && v.alfa < 1.0) ++split;
      if (v.right) continue;
      ++wrong;
      std::printf("%s %.6g K %.10g Pa z %.6g %.6g %.6g: alfa %.8g balance %.3g ln f %.3g\n", type,
                  T, P, z[0], z[1], z[2], v.alfa, v.balance, v.fugacity);
    }
  std::printf("run %d failed %d wrong %d split %d\n", run, failed, wrong, split);
  EXPECT_EQ(run, 3000);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(failed, 0);
}

// The grid's states flashed again from a fresh stream: PH and PS started 20 K colder or
// hotter, and, where the state holds vapour, RT started at 0.8 or 1.2 times its pressure (a
// liquid's density fixes no pressure). Each trip ends on the state (T within 1e-4 K, P within 1e-6)
// or records an error.
TEST_F(ActivitySplit, RoundTripsAroundBubbleAndDew) {
  int trips = 0, failed = 0, wrong = 0;
  for (const char* type : {nrtl1, nrtl2, unifac})
    for (double T : {280.0, 330.0, 390.0})
      for (double zw : {0.6, 0.8, 0.87, 0.9, 0.95, 0.99})
        for (double ze : {0.0, 0.05}) {
          ze = std::min(ze, 0.5 * (1.0 - zw));
          const std::vector<double> z = {zw, 1.0 - zw - ze, ze};
          const std::vector<double> K = teststreams::idealK(1.0, T);
          double bubble = 0.0, dew = 0.0;
          for (std::size_t i = 0; i < z.size(); ++i) {
            bubble += z[i] * K[i];
            dew += z[i] / K[i];
          }
          dew = 1.0 / dew;
          for (int k = 0; k <= 8; ++k) {
            const double P = 0.8 * dew * std::pow(1.3 * bubble / (0.8 * dew), k / 8.0);
            auto pt = flash(type, P, T, z);
            ASSERT_EQ(recordedErrors(*pt), "");
            const double alfa = judge(*pt, z).alfa;
            for (const char* mode : {"PH", "PS", "RT"})
              for (double away : {0.8, 1.2}) {
                const bool rt = std::string(mode) == "RT";
                if (rt && alfa == 0.0) continue;
                auto s = teststreams::createStream<Stream>(type, Defaults("S", "activity"));
                teststreams::setFeed(*s, rt ? away * P : P, rt ? T : T + 100.0 * (away - 1.0),
                                     0.001, z);
                teststreams::total(*s).H = teststreams::total(*pt).H;
                teststreams::total(*s).S = teststreams::total(*pt).S;
                teststreams::total(*s).v = teststreams::total(*pt).v;
                s->flashoption = std::string(mode);
                s->go(Calculatable::sequential, 0);
                ++trips;
                if (!s->errors.value.empty()) {
                  ++failed;
                  continue;
                }
                if (std::fabs(s->T.toDouble() - T) < 1e-4 &&
                    std::fabs(s->P.toDouble() / P - 1.0) < 1e-6)
                  continue;
                ++wrong;
                std::printf("%s %s %g K %.8g Pa z %g %g %g from x%g: T %.8g P %.8g\n", type, mode, T,
                            P, z[0], z[1], z[2], away, s->T.toDouble(), s->P.toDouble());
              }
          }
        }
  std::printf("trips %d failed %d wrong %d\n", trips, failed, wrong);
  EXPECT_EQ(trips, 5474);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(failed, 0);
}

}  // namespace

namespace {

// Ethanol (0) and water (1): UNIFAC with the groups of the two, whose group parameters the
// library ships, and the NRTL pairs of the single-phase NRTL streams' tests.
class EthanolWater : public testing::Test {
protected:
  void SetUp() override {
    orvantesting::ScopedComponents::install(
        {new purecomps::ethanol("EtOH"), new purecomps::water("H2O")});
    ParametersNrtl1::resize();
    ParametersNrtl1::setA(0, 1, 0.3);
    ParametersNrtl1::setB(0, 1, 50.0, 600.0);
    ParametersNrtl2::resize();
    ParametersNrtl2::setAAB(0, 1, 0.3, 0.001);
    ParametersNrtl2::setTABCD(0, 1, 0.5, -0.2, 100.0, 400.0, 0.01, -0.02, 1e-4, -2e-4);
    ParametersUnifac::clearComponents();
    ParametersUnifac::addComponent(ComponentUnifac{{{1, 1}, {2, 1}, {14, 1}}});  // ethanol
    ParametersUnifac::addComponent(ComponentUnifac{{{16, 1}}});                  // water
  }
  void TearDown() override {
    orvantesting::ScopedComponents::install({});
    ParametersNrtl1::resize();
    ParametersNrtl2::resize();
    ParametersUnifac::clearComponents();
  }
  orvantesting::ScopedComponents scoped_;
};

// Ethanol 0.3 in water at 298.15 K and 1 bar is a liquid some twelve times above its bubble
// pressure. Its liquid's density does not depend on the pressure, so the RT flash on that
// density meets it at every pressure above the bubble point and names no state: from every
// start it records an error, never a success elsewhere.
TEST_F(EthanolWater, RtOfTheLiquidComesBackOrFails) {
  const std::vector<double> z = {0.3, 0.7};
  constexpr double T = 298.15, P = 1e5;
  for (const char* type : {nrtl1, nrtl2, unifac}) {
    auto pt = flash(type, P, T, z);
    ASSERT_EQ(recordedErrors(*pt), "") << type;
    EXPECT_EQ(judge(*pt, z).alfa, 0.0) << type;
    for (double away : {0.1, 0.5, 0.99, 1.0, 1.3, 10.0}) {
      SCOPED_TRACE(std::string(type) + " RT from " + std::to_string(away * P) + " Pa");
      auto s = teststreams::createStream<Stream>(type, Defaults("S", "activity"));
      teststreams::setFeed(*s, away * P, T, 0.001, z);
      teststreams::total(*s).v = teststreams::total(*pt).v;
      s->flashoption = std::string("RT");
      s->go(Calculatable::sequential, 0);
      EXPECT_NE(recordedErrors(*s), "") << "P " << s->P.toDouble();
      EXPECT_EQ(s->nCalculations.value, 0);
    }
  }
}

}  // namespace

