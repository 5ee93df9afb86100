// The one-phase ideal liquid ("StreamLiquid") of air: its enthalpy and entropy come from
// separate correlations, and past the range they hold in, the entropy at a fixed pressure
// rises to a largest value near 500 K and falls beyond, while the enthalpy keeps rising. A PS
// flash then has two roots; a state where S falls with T has a negative heat capacity in S
// and is no state. The flash takes the root where S rises, whatever side it starts on, and
// says so where it first found the other one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"

using Orvan::Persistency::Defaults;
using teststreams::setFeed;
using teststreams::total;

namespace {

// CO2, CH4, H2O, N2, O2.
const std::vector<double> air = {0.0, 0.0, 0.0, 0.79, 0.21};

std::unique_ptr<Stream> liquid(double P, double T, const char* mode = "PT", double H = 0.0,
                               double S = 0.0) {
  std::unique_ptr<Node> node(NodeFactory().create("StreamLiquid", Defaults("L", "liquid air"), 0,
                                                  nullptr, nullptr, nullptr));
  std::unique_ptr<Stream> s(dynamic_cast<Stream*>(node.release()));
  setFeed(*s, P, T, 0.01, air);
  if (std::string(mode) != "PT") {
    total(*s).H = Value(H, "J/kmol");
    total(*s).S = Value(S, "J/(kmol*K)");
    s->flashoption = std::string(mode);
  }
  s->go(Calculatable::sequential, 0);
  return s;
}

// A PT state where the liquid's H or S falls with T is refused; its H and S are still the
// state's, the values the PH and PS flashes here are asked for.
bool refusedAsFalling(const Stream& s) {
  return teststreams::refusedAs(s, "falls with temperature");
}

class LiquidRoots : public teststreams::WithKernelComponents {};

}  // namespace

// At 9.31 bar the entropy of 450 K is met again at 527.7 K, where it falls: PS takes 450 K
// from either side, not that root (18 % off in H). At 20.2 MPa the state of 640 K lies on the
// falling side itself: its entropy's root where it rises (389.76 K) is what PS gives from
// either side, checked by PT flashes there and 0.01 K above.
TEST_F(LiquidRoots, PsTakesTheRootWhereEntropyRises) {
  struct Case {
    double P, T;   // the PT state
    double state;  // the PS state
  } cases[] = {{9.31e5, 450.0, 450.0}, {20.2e6, 640.0, 389.764589}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.P) + " Pa " + std::to_string(c.T) + " K");
    auto s = liquid(c.P, c.T);
    ASSERT_TRUE(s->errors.value.empty() || refusedAsFalling(*s)) << s->errors.value.front();
    // 640 K at 20.2 MPa is on the falling side itself: no state.
    EXPECT_EQ(refusedAsFalling(*s), c.T == 640.0);
    const double H = total(*s).H.toDouble(), S = total(*s).S.toDouble();
    for (double T0 : {c.T - 100.0, c.T + 100.0}) {
      SCOPED_TRACE(T0);
      auto f = liquid(c.P, T0, "PS", H, S);
      ASSERT_TRUE(f->errors.value.empty()) << f->errors.value.front();
      EXPECT_NEAR(f->T.toDouble(), c.state, 1e-5);
      EXPECT_NEAR(total(*f).S.toDouble(), S, 1e-6 * std::fabs(S));
      auto at = liquid(c.P, f->T.toDouble());
      auto above = liquid(c.P, f->T.toDouble() + 0.01);
      EXPECT_NEAR(total(*at).S.toDouble(), S, 1e-6 * std::fabs(S));
      EXPECT_GT(total(*above).S.toDouble(), total(*at).S.toDouble());
    }
    // From above the falling root, the flash names both roots.
    auto f = liquid(c.P, c.T + 100.0, "PS", H, S);
    EXPECT_TRUE(teststreams::recordedWarning(*f, "falls with T")) << c.T;
    EXPECT_TRUE(teststreams::recordedWarning(*f, "where it rises")) << c.T;
  }
  // PH has one root there: its enthalpy rises with T throughout.
  auto s = liquid(20.2e6, 640.0);
  auto f = liquid(20.2e6, 540.0, "PH", total(*s).H.toDouble(), 0.0);
  EXPECT_TRUE(f->errors.value.empty());
  EXPECT_NEAR(f->T.toDouble(), 640.0, 1e-4);
  EXPECT_TRUE(f->warnings.value.empty());
}

// 150-1000 K at 1, 9.31, 50 and 202 bar: PH and PS from 100 K on either side each end on
// their specification at a temperature where H or S rises with T (never silently on a root
// where it falls), and come back to the PT state wherever that state's own H or S rises.
TEST_F(LiquidRoots, SweepOfAirsLiquid) {
  int flashes = 0, rising = 0, falling = 0, failed = 0, back = 0, backAsked = 0;
  auto value = [](double P, double T, bool h) {
    auto s = liquid(P, T);
    return h ? total(*s).H.toDouble() : total(*s).S.toDouble();
  };
  auto rises = [&](double P, double T, bool h) {
    return value(P, T * (1.0 + 1e-6), h) > value(P, T * (1.0 - 1e-6), h);
  };
  for (double P : {1e5, 9.31e5, 50e5, 202e5})
    for (double T = 150.0; T <= 1000.0; T += 50.0) {
      auto s = liquid(P, T);
      ASSERT_TRUE(s->errors.value.empty() || refusedAsFalling(*s)) << s->errors.value.front();
      const double H = total(*s).H.toDouble(), S = total(*s).S.toDouble();
      for (const bool h : {true, false})
        for (double T0 : {T - 100.0, T + 100.0}) {
          ++flashes;
          auto f = liquid(P, T0, h ? "PH" : "PS", H, S);
          const double spec = h ? H : S, got = h ? total(*f).H.toDouble() : total(*f).S.toDouble();
          if (!f->errors.value.empty() || std::fabs(got - spec) > 1e-6 * std::fabs(spec)) {
            ++failed;
            continue;
          }
          const double end = f->T.toDouble();
          (rises(P, end, h) ? rising : falling) += 1;
          if (rises(P, T, h)) {
            ++backAsked;
            if (std::fabs(end - T) <= 1e-4) ++back;
          }
        }
    }
  std::printf("%d flashes: %d on a rising root, %d on a falling one, %d failed; %d of %d back\n",
              flashes, rising, falling, failed, back, backAsked);
  EXPECT_EQ(flashes, 288);
  EXPECT_EQ(rising, 288);
  EXPECT_EQ(back, backAsked);
  EXPECT_EQ(backAsked, 200);
}
