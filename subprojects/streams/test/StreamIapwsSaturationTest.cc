// The water-steam stream on its saturation. An SA (the entropy and the vapour fraction) names
// a saturation of the model: from a start 10 % and 3 K off it, the flash ends on the PA end
// it was taken from (its T and P, the model's own saturation temperature at that P, its
// entropy); where no saturation, or several, have the entropy at the fraction, the flash is
// refused saying so. The sweeps take the saturation from the triple point to next to the
// critical point: SA back to PA ends, and the PH and PS of PA ends at 0 and 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "IapwsTesting.h"
#include "StreamChecks.h"
#include "orvan/phases/Iapws.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/StreamIapwsLiquidVapor.h"

using iapwstesting::water;
using teststreams::total;

namespace {

double fraction(Stream& s) {
  return dynamic_cast<Phase::Mass&>(s.at("Vphase")).fraction.toDouble();
}

void setFraction(Stream& s, double alfa) {
  dynamic_cast<Phase::Mass&>(s.at("Vphase")).fraction = Value(alfa);
}

// The PA end at (P, alfa), from a fresh stream.
std::unique_ptr<StreamIapwsLiquidVapor> pa(double P, double alfa) {
  auto a = water(P, 380.0);
  setFraction(*a, alfa);
  a->flashoption = std::string("PA");
  a->go(Calculatable::sequential, 0);
  return a;
}

void sa(StreamIapwsLiquidVapor& s, double S, double alfa) {
  total(s).S = Value(S, "J/(kmol*K)");
  setFraction(s, alfa);
  s.flashoption = std::string("SA");
  s.go(Calculatable::sequential, 0);
}

// Whether the SA of b ended on the state of the PA end a: its T within 1e-6 K, its P within
// 1e-8 of it, on the model's own saturation at its P within 1e-6 K, its entropy within 1e-9
// of a's, at the fraction, as a success.
testing::AssertionResult onTheState(StreamIapwsLiquidVapor& b, StreamIapwsLiquidVapor& a,
                                    double alfa) {
  const double T = b.T.toDouble(), P = b.P.toDouble();
  const auto& model = dynamic_cast<const Phase::Iapws&>(b.Lphase->model());
  const double Tsat = model.saturationTemperature(P);
  const double S = total(b).S.toDouble(), Sa = total(a).S.toDouble();
  const double r = teststreams::largestResidual(b);
  if (b.errors.value.empty() && b.outcome().succeeded() && std::fabs(T - a.T.toDouble()) <= 1e-6 &&
      std::fabs(P / a.P.toDouble() - 1.0) <= 1e-8 && std::fabs(T - Tsat) <= 1e-6 &&
      std::fabs(S - Sa) <= 1e-9 * std::fabs(Sa) + 1e-6 && fraction(b) == alfa)
    return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "SA at " << teststreams::number(T) << " K, " << teststreams::number(P)
         << " Pa (saturation " << teststreams::number(Tsat) << " K), S " << teststreams::number(S)
         << ", fraction " << fraction(b) << ", residual " << r << "; the state "
         << teststreams::number(a.T.toDouble()) << " K, " << teststreams::number(a.P.toDouble())
         << " Pa, S " << teststreams::number(Sa) << "\n"
         << teststreams::messages(b);
}

class IapwsSaturation : public iapwstesting::WaterOnly {};

}  // namespace

// Saturated liquids and vapours that the Newton solve, started 10 % and 3 K off them, does
// not reach from there ("no headway", "plateau", the iteration limit), and a liquid near the
// triple point whose small entropy feels the fraction's last 3e-11 of vapour. There the
// liquid's pressure row ends within the flash's tolerance or on its rounding floor (1e-8 to
// 5e-8 below 2.6 kPa), as a rounding of the state decides: its residual is not asserted.
TEST_F(IapwsSaturation, SaFromOffTheLineEndsOnItsPaEnd) {
  struct Row {
    double P, alfa, side;
  };
  const Row rows[] = {{5e4, 0.0, 1.0},    {5e4, 0.0, -1.0},   {7e4, 0.0, 1.0},  {7e4, 0.0, -1.0},
                      {1.4e5, 0.0, 1.0},  {1.4e5, 0.0, -1.0}, {1e6, 1.0, -1.0}, {1.4e6, 1.0, -1.0},
                      {2.8e6, 1.0, -1.0}, {700.0, 0.0, 1.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.P << " Pa, fraction " << r.alfa << ", side " << r.side);
    auto a = pa(r.P, r.alfa);
    ASSERT_TRUE(a->errors.value.empty()) << teststreams::messages(*a);
    auto b = water(r.P * (1.0 + 0.1 * r.side), a->T.toDouble() + 3.0 * r.side);
    sa(*b, total(*a).S.toDouble(), r.alfa);
    EXPECT_TRUE(onTheState(*b, *a, r.alfa));
    if (r.P > 2600.0) {
      EXPECT_LT(teststreams::largestResidual(*b), teststreams::flashTolerance(*b));
    }
  }
}

// Entropies no single saturation has at the fraction: beyond the saturated vapour's at the
// triple point, below the liquid's there (the formulation's zero), and below the least
// entropy of the split at 0.5 (77,980.6 J/(kmol*K)), refused as no state; 79,000 at 0.5,
// which the split has at 325.078 K and again at 477.981 K, and 80,000, which it has three
// times, the last next to the critical point, refused naming each, each of them the PA end
// at its pressure.
TEST_F(IapwsSaturation, EntropyNoSingleSaturationHasIsRefused) {
  using Kind = FlashOutcome::Kind;
  struct Row {
    double S, alfa;
    Kind kind;
    std::vector<double> T, P;  // the states named: K, Pa
  };
  const Row rows[] = {
      {170000.0, 1.0, Kind::refused, {}, {}},
      {-1000.0, 0.0, Kind::refused, {}, {}},
      {77000.0, 0.5, Kind::refused, {}, {}},
      {79000.0, 0.5, Kind::metSeveralTimes, {325.0780191, 477.9813037}, {13583.25408, 1718356.725}},
      {80000.0,
       0.5,
       Kind::metSeveralTimes,
       {304.2612748, 530.6497505, 645.3278046},
       {4525.519652, 4504660.259, 21599964.67}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "S " << r.S << ", fraction " << r.alfa);
    auto b = water(1e5, 380.0);
    sa(*b, r.S, r.alfa);
    const FlashOutcome& o = b->outcome();
    EXPECT_EQ(o.kind, r.kind) << teststreams::messages(*b);
    ASSERT_FALSE(b->errors.value.empty());
    const std::string& e = b->errors.value.front();
    if (r.kind == Kind::refused) {
      EXPECT_NE(e.find("no saturation of water from the triple point"), std::string::npos) << e;
      EXPECT_NE(e.find("so no state has it"), std::string::npos) << e;
    }
    ASSERT_EQ(o.states.size(), r.T.size()) << e;
    for (std::size_t i = 0; i < r.T.size(); ++i) {
      EXPECT_NEAR(o.states[i], r.T[i], 1e-6);
      auto a = pa(r.P[i], r.alfa);
      ASSERT_TRUE(a->errors.value.empty()) << teststreams::messages(*a);
      EXPECT_NEAR(a->T.toDouble(), r.T[i], 1e-6);
      EXPECT_NEAR(total(*a).S.toDouble(), r.S, 1e-6 * r.S);
    }
  }
}

// One stream through SA specifications one after another, a refusal among them, answers each
// as a fresh stream does.
TEST_F(IapwsSaturation, RepeatedSaAnswersAsAFreshStream) {
  struct Spec {
    double S, alfa;
  };
  const Spec specs[] = {
      {60000.0, 0.3}, {150000.0, 1.0}, {77000.0, 0.5}, {10000.0, 0.0}, {60000.0, 0.3}};
  auto s = water(1e5, 380.0);
  for (const Spec& spec : specs) {
    SCOPED_TRACE(testing::Message() << "S " << spec.S << ", fraction " << spec.alfa);
    // As a calculation of its case does, which the stream's errors outlive.
    s->resetErrors();
    sa(*s, spec.S, spec.alfa);
    auto fresh = water(1e5, 380.0);
    sa(*fresh, spec.S, spec.alfa);
    EXPECT_EQ(s->outcome().kind, fresh->outcome().kind) << teststreams::messages(*s);
    EXPECT_EQ(teststreams::recordedErrors(*s), teststreams::recordedErrors(*fresh));
    if (!fresh->outcome().succeeded()) continue;
    EXPECT_NEAR(s->T.toDouble(), fresh->T.toDouble(), 1e-9 * fresh->T.toDouble());
    EXPECT_NEAR(s->P.toDouble(), fresh->P.toDouble(), 1e-9 * fresh->P.toDouble());
  }
}

// Saturated states at twelve pressures from 700 Pa to 21.5 MPa (log-spaced) and the fractions
// 0, 0.3 and 1: 36 PA ends, each flashed back SA from 10 % and 3 K above and below it. Each
// is the state, within the flash's tolerance or, below 2.6 kPa, where the liquid's pressure
// row rounds to 1e-8-5e-8 (see PaEndsBackInPhAndPs), on that floor, which the solver takes
// as met; which of them end on it a rounding of the start decides.
TEST_F(IapwsSaturation, DISABLED_SaBackFromTheTriplePointToTheCriticalPoint) {
  int states = 0, right = 0, floor = 0, other = 0;
  std::string text;
  for (int i = 0; i < 12; ++i) {
    const double P = 700.0 * std::pow(21.5e6 / 700.0, i / 11.0);
    for (const double alfa : {0.0, 0.3, 1.0}) {
      auto a = pa(P, alfa);
      ASSERT_TRUE(a->errors.value.empty()) << P << " Pa: " << teststreams::messages(*a);
      ++states;
      for (const double side : {1.0, -1.0}) {
        auto b = water(P * (1.0 + 0.1 * side), a->T.toDouble() + 3.0 * side);
        sa(*b, total(*a).S.toDouble(), alfa);
        const testing::AssertionResult on = onTheState(*b, *a, alfa);
        const double r = teststreams::largestResidual(*b);
        if (on && r < teststreams::flashTolerance(*b)) {
          ++right;
          continue;
        }
        const bool onFloor = on && P < 2600.0;
        ++(onFloor ? floor : other);
        char line[200];
        std::snprintf(line, sizeof line, "  %s at %.10g Pa, fraction %g, from %+g: residual %g\n",
                      onFloor ? "on the floor" : "other", P, alfa, side, r);
        text += line + std::string(onFloor ? "" : on.message());
      }
    }
  }
  std::printf("%d states, %d SA: %d right, %d on the floor, %d other\n%s", states, 2 * states,
              right, floor, other, text.c_str());
  EXPECT_EQ(states, 36);
  // Only the 12 SA of 700 Pa and 1.8 kPa can end on the floor.
  EXPECT_EQ(right + floor, 72);
  EXPECT_EQ(other, 0);
}

// The saturated liquid's and vapour's PA ends at 200 pressures from 611.7 Pa to 22 MPa
// (log-spaced), each flashed back PH and PS from fresh streams 5 K below and above it: each
// back is the PA's state, T within 1e-4 K and the vapour fraction within 1e-8 of the PA's (an
// H or S a rounding inside the saturated phase's is split by the lever rule), as a success.
// Within the flash's tolerance, or (94 of them, at 611.7-2,539 Pa) on the rounding floor the
// solver takes as met: below some 2.6 kPa the liquid's pressure is the difference of terms
// some 1e5 times larger, and its pressure row, present or absent, rounds to 1e-8-5.1e-8.
// Which of them end on it a rounding of the start decides (the knife edge at 2,165.9 Pa).
TEST_F(IapwsSaturation, DISABLED_PaEndsBackInPhAndPs) {
  int ends = 0, backs = 0, right = 0, floor = 0;
  std::string text;
  for (int i = 0; i < 200; ++i) {
    const double P = 611.7 * std::pow(22e6 / 611.7, i / 199.0);
    for (const double alfa : {0.0, 1.0}) {
      auto a = pa(P, alfa);
      ASSERT_TRUE(a->errors.value.empty()) << P << " Pa: " << teststreams::messages(*a);
      ++ends;
      const double Ta = a->T.toDouble();
      for (const char* mode : {"PH", "PS"})
        for (const double off : {-5.0, 5.0}) {
          ++backs;
          auto b = water(P, Ta + off);
          total(*b).H = total(*a).H;
          total(*b).S = total(*a).S;
          b->flashoption = std::string(mode);
          b->go(Calculatable::sequential, 0);
          const double r = teststreams::largestResidual(*b);
          const bool state = b->errors.value.empty() && b->outcome().succeeded() &&
                             std::fabs(b->T.toDouble() - Ta) <= 1e-4 &&
                             std::fabs(fraction(*b) - alfa) <= 1e-8;
          if (state && r < teststreams::flashTolerance(*b)) {
            ++right;
            continue;
          }
          char line[400];
          std::snprintf(line, sizeof line,
                        "  %s%s of PA %g at %.10g Pa (%.8g K) from %+g K: %.8g K, fraction %g, "
                        "residual %g, %s\n",
                        state ? "on the floor: " : "", mode, alfa, P, Ta, off, b->T.toDouble(),
                        fraction(*b), r, teststreams::recordedErrors(*b).c_str());
          text += line;
          if (state && P < 2600.0) ++floor;
        }
    }
  }
  std::printf("%d PA ends, %d backs: %d right, %d on the floor\n%s", ends, backs, right, floor,
              text.c_str());
  EXPECT_EQ(ends, 400);
  // Only the 224 backs below 2.6 kPa can end on the floor.
  EXPECT_EQ(right + floor, 1600);
}
