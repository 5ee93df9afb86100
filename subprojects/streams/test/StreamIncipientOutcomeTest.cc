// At a specified vapour fraction (PA, SA) of 1 the liquid about to form holds its saturated
// state. Where its model refuses that state, the stream has no state to report: the
// calculation fails as a refusal in the model's words, its outcome and its record agree, and
// a stream calculated again after a success answers as a fresh one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/components/testing/TestFluids.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"

using teststreams::setFeed;
using teststreams::total;

namespace {

// Ethanol whose liquid density is refused above liquidUpTo (K): the liquid phase model then
// has no state there, while the vapour and the ideal K-values are ethanol's own.
class EthanolLiquidUpTo : public testfluids::ethanol {
public:
  EthanolLiquidUpTo()
      : ORVAN_DIPPR_ROUTE_BASES(testfluids::ethanolCpig(), testfluids::ethanolDensity()),
        ethanol("EtOH") {}
  Value rhol(const Value& T, const Value& P, double* first) const override {
    if (T.toDouble() > liquidUpTo)
      throw ErrorRunTime(__PRETTY_FUNCTION__, "no liquid density of ethanol above the limit");
    return RouteVolumeLiquidDippr::rhol(T, P, first);
  }
  double liquidUpTo = 1000.0;
};

class IncipientOutcome : public testing::Test {
protected:
  void SetUp() override {
    ethanol_ = new EthanolLiquidUpTo();
    orvantesting::ScopedComponents::install({ethanol_});
  }
  orvantesting::ScopedComponents scoped_;
  EthanolLiquidUpTo* ethanol_ = nullptr;

  static void specify(Stream& s, const char* mode, double P, double T, double S) {
    setFeed(s, P, T, 0.01, {1.0});
    dynamic_cast<Phase::Mass&>(s.at("Vphase")).fraction = Value(1.0);
    total(s).S = Value(S, "J/(kmol*K)");
    s.flashoption = std::string(mode);
  }
};

// Ethanol's liquid is refused between its dew points at 1 and 5 bar. PA and SA at the fraction 1 at
// 5 bar, on a fresh stream and on one whose last calculation was the success at 1 bar, are refused
// with the model's message (recorded among the errors, not counted as calculated); the same at 1
// bar succeed.
TEST_F(IncipientOutcome, RefusedIncipientPhaseFailsTheCalculation) {
  const char* const why = "no liquid density of ethanol above the limit";
  // The entropies of the two dew points, with the liquid's density admitted.
  double S[2] = {0.0, 0.0}, T[2] = {0.0, 0.0};
  const double pressures[2] = {1e5, 5e5};
  for (int k = 0; k < 2; ++k) {
    auto pa = teststreams::createStream<Stream>("StreamIdealLiquidVapor",
                                                Orvan::Persistency::Defaults("S", "dew"));
    specify(*pa, "PA", pressures[k], 360.0, 0.0);
    pa->go(Calculatable::sequential, 0);
    ASSERT_TRUE(pa->outcome().succeeded()) << teststreams::messages(*pa);
    S[k] = total(*pa).S.toDouble();
    T[k] = pa->T.toDouble();
  }
  ASSERT_LT(T[0] + 10.0, T[1]);
  ethanol_->liquidUpTo = 0.5 * (T[0] + T[1]);
  struct Case {
    const char* type;
    const char* mode;
  };
  const Case cases[] = {{"StreamIdealLiquidVapor", "PA"},
                        {"StreamIdealLiquidVapor", "SA"},
                        {"StreamIdealLiquidSolidVapor", "PA"},
                        {"StreamIdealLiquidSolidVapor", "SA"}};
  int refused = 0, disagree = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.mode);
    const auto make = [&] {
      return teststreams::createStream<Stream>(c.type, Orvan::Persistency::Defaults("S", "pa"));
    };
    auto low = make();
    specify(*low, c.mode, 1e5, 360.0, S[0]);
    low->go(Calculatable::sequential, 0);
    ASSERT_TRUE(low->outcome().succeeded()) << teststreams::messages(*low);
    ASSERT_TRUE(low->errors.value.empty()) << teststreams::messages(*low);
    EXPECT_NEAR(low->T.toDouble(), T[0], 1e-6 * T[0]);

    auto fresh = make();
    specify(*fresh, c.mode, 5e5, T[1] + 3.0, S[1]);
    fresh->go(Calculatable::sequential, 0);
    auto& again = low;
    const int calculated = again->nCalculations.value;
    specify(*again, c.mode, 5e5, T[1] + 3.0, S[1]);
    again->go(Calculatable::sequential, 0);
    for (Stream* s : {fresh.get(), again.get()}) {
      SCOPED_TRACE(s == again.get() ? "calculated again" : "fresh");
      const FlashOutcome& o = s->outcome();
      const auto& errors = s->errors.value;
      EXPECT_EQ(o.kind, FlashOutcome::Kind::refused) << o.message;
      EXPECT_NE(o.code, 0);
      EXPECT_NE(o.message.find(why), std::string::npos) << o.message;
      EXPECT_EQ(s->nCalculations.value, s == again.get() ? calculated : 0);
      refused += o.kind == FlashOutcome::Kind::refused;
      disagree += o.succeeded() != errors.empty() ||
                  std::find(errors.begin(), errors.end(), o.message) == errors.end();
    }
    // The same refusal; its trail names where the model was asked (the solid-bearing
    // stream's fresh SA asks for the liquid's density in its balances, before that step).
    EXPECT_EQ(fresh->outcome().kind, again->outcome().kind);
    // A failed SA keeps its entropy as given.
    if (std::string(c.mode) == "SA") {
      EXPECT_EQ(total(*again).S.toDouble(), S[1]);
    }
  }
  EXPECT_EQ(refused, 8);
  EXPECT_EQ(disagree, 0);
}

}  // namespace
