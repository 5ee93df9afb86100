// Water below its triple point in the water-steam stream: the formulation's liquid goes on
// below 273.16 K (at 15 kPa down to between 230 and 240 K, where its branch ends). A PH or PS
// of a subcooled liquid's PT state comes back to it; a value below the branch's end records
// an error before its solve runs to its iteration limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "StreamChecks.h"

using teststreams::Set;
using teststreams::total;

namespace {

const char* const type = "StreamIapwsLiquidVapor";

std::unique_ptr<Stream> fresh(double P, double T) {
  auto s = teststreams::createStream<Stream>(type, Orvan::Persistency::Defaults("S", "cold"));
  teststreams::setFeed(*s, P, T, 0.001, {1.0});
  return s;
}

class IapwsSubcooled : public testing::Test {
protected:
  void SetUp() override { teststreams::install(Set::water); }
  void TearDown() override { teststreams::uninstall(Set::water); }
  orvantesting::ScopedComponents scoped_;
};

// A flash in mode on the state's H and S from a fresh stream at T0.
std::unique_ptr<Stream> from(const char* mode, Stream& state, double T0) {
  auto f = fresh(state.P.toDouble(), T0);
  total(*f).H = total(state).H;
  total(*f).S = total(state).S;
  f->flashoption = std::string(mode);
  std::string thrown;
  const bool done = teststreams::runFlash(*f, thrown);
  EXPECT_TRUE(done) << thrown;
  return f;
}

}  // namespace

// 242 K at 10, 15 and 22 kPa, and the subcooled liquid over 240-272 K at 0.1 and 10 MPa: the
// PH and PS of each PT state, from 5 K below, 5 K above and 100 K above, come back to it
// (within 1e-4 K). They ran to their iteration limit near 267 K, 7-8 s each, from a start
// at the triple point.
TEST_F(IapwsSubcooled, PhAndPsComeBack) {
  int states = 0, flashes = 0, back = 0;
  std::string first;
  std::vector<std::pair<double, double>> cases = {{10e3, 242.0}, {15e3, 242.0}, {22e3, 242.0}};
  for (const double P : {1e5, 1e7})
    for (const double T : {240.0, 250.0, 260.0, 272.0}) cases.push_back({P, T});
  for (const auto& [P, T] : cases) {
    auto s = fresh(P, T);
    std::string thrown;
    ASSERT_TRUE(teststreams::runFlash(*s, thrown)) << thrown;
    ASSERT_TRUE(s->errors.value.empty()) << P << " Pa " << T << " K: " << teststreams::messages(*s);
    ASSERT_EQ(teststreams::vapourFraction(*s), 0.0);
    ++states;
    for (const char* mode : {"PH", "PS"})
      for (const double T0 : {T - 5.0, T + 5.0, T + 100.0}) {
        ++flashes;
        auto f = from(mode, *s, T0);
        if (f->errors.value.empty() && std::fabs(f->T.toDouble() - T) <= 1e-4) {
          ++back;
        } else if (first.empty()) {
          first = std::string(mode) + " of " + std::to_string(P) + " Pa, " + std::to_string(T) +
                  " K from " + std::to_string(T0) + " K: " + std::to_string(f->T.toDouble()) +
                  " K " + teststreams::messages(*f);
        }
      }
  }
  EXPECT_EQ(states, 11);
  EXPECT_EQ(back, flashes) << first;
}

// Below the liquid's branch: an enthalpy (entropy) 1 MJ/kmol (5 kJ/kmol/K) under the one at
// 240 K and 15 kPa is no state of the formulation's liquid there. The flash records an error
// before its Newton solve runs to its iteration limit.
TEST_F(IapwsSubcooled, BelowTheBranchIsAnError) {
  auto s = fresh(15e3, 240.0);
  std::string thrown;
  ASSERT_TRUE(teststreams::runFlash(*s, thrown)) << thrown;
  ASSERT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
  total(*s).H = Value(total(*s).H.toDouble() - 1e6, "J/kmol");
  total(*s).S = Value(total(*s).S.toDouble() - 5e3, "J/kmol/K");
  for (const char* mode : {"PH", "PS"}) {
    SCOPED_TRACE(mode);
    auto f = from(mode, *s, 245.0);
    EXPECT_FALSE(f->errors.value.empty()) << "T " << f->T.toDouble();
    EXPECT_FALSE(f->outcome().succeeded());
    EXPECT_LT(f->NITER_NLEFlash.value, f->solver()->maximumIterations());
  }
}

// At 1 kPa, below the triple point, the PH and PS of the subcooled liquid at 245-260 K
// started 5 K above come back to their state.
TEST_F(IapwsSubcooled, AtOneKilopascal) {
  int flashes = 0, back = 0;
  for (const double T : {245.0, 250.0, 255.0, 260.0}) {
    auto s = fresh(1e3, T);
    std::string thrown;
    ASSERT_TRUE(teststreams::runFlash(*s, thrown)) << thrown;
    ASSERT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
    ASSERT_EQ(teststreams::vapourFraction(*s), 0.0) << T << " K";
    for (const char* mode : {"PH", "PS"}) {
      ++flashes;
      auto f = from(mode, *s, T + 5.0);
      if (f->errors.value.empty() && std::fabs(f->T.toDouble() - T) <= 1e-4) ++back;
    }
  }
  EXPECT_EQ(flashes, 8);
  EXPECT_EQ(back, flashes);
}
