// A GERG-2004 CH4/CO2 60/40 vapour whose absent liquid is held at the end of its branch: where
// the liquid's raw pressure at that end passes the stream's pressure its row goes over from the
// held density to the phase's own pressure. Its Newton solves are counted (the stream's solver
// meter) and each answer is checked by a fresh PT flash from another start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "StreamChecks.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/streams/Stream.h"

using Orvan::Persistency::Defaults;
using teststreams::total;

namespace {

const char* const type = "StreamGerg2004LiquidVapor";

class GergHeldEnd : public testing::Test {
protected:
  void SetUp() override { teststreams::install(teststreams::Set::gerg); }
  void TearDown() override { teststreams::uninstall(teststreams::Set::gerg); }
  orvantesting::ScopedComponents scoped_;

  // CH4 0.6, CO2 0.4 over GERG-2004's order (CH4, N2, CO2, ...).
  static std::vector<double> feed() {
    std::vector<double> x(18, 0.0);
    x[0] = 0.6;
    x[2] = 0.4;
    return x;
  }

  struct Outcome {
    std::string why;  // empty: within the tolerance, no error
    long long iterations = 0;
    double T = 0.0, P = 0.0, alfa = 0.0, v = 0.0;
  };

  // The flash of s in mode (PT: its own P and T) from (P0, T0), on the state's H, S and v.
  // With a prior, the stream is flashed PT there first: the flash then starts from that
  // state's answer.
  static Outcome flash(const char* mode, Stream* state, double P0, double T0,
                       const double* prior = nullptr) {
    auto s = teststreams::createStream<Stream>(type, Defaults("S", "held end"));
    if (prior != nullptr) {
      teststreams::setFeed(*s, prior[0], prior[1], 0.001, feed());
      std::string thrown;
      if (!teststreams::runFlash(*s, thrown)) return {"the prior flash: " + thrown};
    }
    teststreams::setFeed(*s, P0, T0, 0.001, feed());
    if (state != nullptr) {
      total(*s).H = total(*state).H;
      total(*s).S = total(*state).S;
      total(*s).v = total(*state).v;
    }
    s->flashoption = std::string(mode);
    const long long before = s->solver()->meteredIterations();
    std::string thrown;
    const bool finished = teststreams::runFlash(*s, thrown);
    Outcome o;
    o.iterations = s->solver()->meteredIterations() - before;
    o.T = s->T.toDouble();
    o.P = s->P.toDouble();
    o.alfa = teststreams::vapourFraction(*s);
    o.v = total(*s).v.toDouble();
    if (!finished)
      o.why = thrown;
    else if (!s->errors.value.empty())
      o.why = teststreams::messages(*s);
    else if (!(teststreams::largestResidual(*s) < teststreams::flashTolerance(*s)))
      o.why = "residual above the tolerance";
    return o;
  }
};

// The PT state itself and the grid's back flashes of the colder one (PH and PS from 10 K
// above, RT from 0.8 of its pressure): each ends on the vapour, at the state, in few Newton
// iterations (510 to 517 where a vapour fraction an ulp inside its bound took the liquid's
// pressure row), and a PT flash of the state started from the answer at 220 K agrees with it
// (from there the colder state's solve still runs to its iteration limit, 501, before it ends
// at the state: a cost of that start this test leaves open).
TEST_F(GergHeldEnd, VapourBesideTheEndMetInFewIterations) {
  struct Case {
    const char* mode;
    double T, P;
  };
  // The grid's points: T = 200 + 350 k / 19 K, P = 1e4 3000^(j / 14) Pa.
  const double warm = 200.0 + 350.0 * 17.0 / 19.0, cold = 200.0 + 350.0 * 8.0 / 19.0;
  const double high = 1e4 * std::pow(3000.0, 12.0 / 14.0), low = 1e4 * std::pow(3000.0, 11.0 / 14.0);
  const Case cases[] = {{"PT", warm, high}, {"PH", cold, low}, {"PS", cold, low}, {"RT", cold, low}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.T << " K, " << c.P << " Pa");
    auto state = teststreams::pt(type, c.P, c.T, feed());
    ASSERT_TRUE(state->errors.value.empty()) << teststreams::messages(*state);
    const std::string mode = c.mode;
    const double T0 = mode == "PH" || mode == "PS" ? c.T + 10.0 : c.T;
    const double P0 = mode == "RT" ? 0.8 * c.P : c.P;
    const Outcome o = flash(c.mode, mode == "PT" ? nullptr : state.get(), P0, T0);
    EXPECT_TRUE(o.why.empty()) << o.why;
    EXPECT_LE(o.iterations, 100);
    EXPECT_NEAR(o.T, c.T, 1e-4);
    EXPECT_NEAR(o.P, c.P, 1e-6 * c.P);
    EXPECT_EQ(o.alfa, 1.0);
    const double prior[] = {c.P, 220.0};
    const Outcome again = flash("PT", nullptr, c.P, c.T, prior);
    EXPECT_TRUE(again.why.empty()) << again.why;
    EXPECT_EQ(again.alfa, 1.0);
    EXPECT_NEAR(again.v, o.v, 1e-9 * o.v);
  }
}

// The states around both: T in 0.1 K steps over 1 K at 0.98, 1 and 1.02 of each pressure,
// each flashed PT and, from the grid's starts, PH, PS and RT; a flash is right where it ends
// on the vapour at the state within the tolerance, and counts its Newton iterations.
TEST_F(GergHeldEnd, DISABLED_SweepAroundBothStates) {
  const double warm = 200.0 + 350.0 * 17.0 / 19.0, cold = 200.0 + 350.0 * 8.0 / 19.0;
  const double high = 1e4 * std::pow(3000.0, 12.0 / 14.0), low = 1e4 * std::pow(3000.0, 11.0 / 14.0);
  const double centres[][2] = {{warm, high}, {cold, low}};
  const char* const modes[] = {"PT", "PH", "PS", "RT"};
  int flashes = 0, right = 0;
  long long most = 0;
  for (const auto& c : centres)
    for (const double scale : {0.98, 1.0, 1.02})
      for (int k = -5; k <= 5; ++k) {
        const double T = c[0] + 0.1 * k, P = scale * c[1];
        auto state = teststreams::pt(type, P, T, feed());
        for (const char* mode : modes) {
          SCOPED_TRACE(testing::Message() << mode << " " << T << " K, " << P << " Pa");
          const std::string m = mode;
          const Outcome o = flash(mode, m == "PT" ? nullptr : state.get(), m == "RT" ? 0.8 * P : P,
                                  m == "PH" || m == "PS" ? T + 10.0 : T);
          ++flashes;
          const bool ok = o.why.empty() && o.alfa == 1.0 && std::fabs(o.T - T) <= 1e-4 &&
                          std::fabs(o.P - P) <= 1e-6 * P;
          EXPECT_TRUE(ok) << o.why << " T " << o.T << " P " << o.P << " alfa " << o.alfa;
          if (ok) ++right;
          most = std::max(most, o.iterations);
        }
      }
  EXPECT_EQ(flashes, 264);
  EXPECT_EQ(right, 264);
  EXPECT_LE(most, 100);
}

}  // namespace
