// "StreamPcsaftLiquidVapor" above the critical pressure of its feed. PC-SAFT takes a
// phase's H and S from the ideal model of its kind, and the phase split names a lone root a
// liquid or a vapour by its density and temperature, so along an isobar H(T) and S(T) jump
// where the kind switches. Where they jump down (CO2 at 30 and 50 MPa) a value in the
// overlap is met by a liquid below the switch and again by a vapour above it: a PH or PS
// flash on it records an error naming both temperatures, whichever side it starts on. Where
// they jump up (CO2 at 10 MPa) a value inside the jump is met by no state: an error. A value
// met once comes back to its state. Far above the pseudo-critical temperature of CO2/CH4 a
// PT flash ends vapour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/StreamTwo.h"

using Orvan::Persistency::Defaults;
using teststreams::from;
using teststreams::pt;
using teststreams::total;

using teststreams::vapourFraction;

namespace {

const char* const type = "StreamPcsaftLiquidVapor";
// CO2, CH4, H2O, N2, O2.
const std::vector<double> co2 = {1, 0, 0, 0, 0};
const std::vector<double> co2Methane = {0.7, 0.3, 0, 0, 0};

class PcsaftKinds : public teststreams::WithPcsaftKernel {};

// The two temperatures of a flash refused as met twice, the liquid's (the lower: the fluid is
// a liquid below the temperature its kind switches at) and the vapour's; false where the
// flash's outcome is no refusal of a specification met by two states.
bool metTwice(const Stream& s, double& Tliquid, double& Tvapour) {
  const FlashOutcome& o = s.outcome();
  if (o.kind != FlashOutcome::Kind::metSeveralTimes || o.states.size() != 2) return false;
  Tliquid = o.states[0];
  Tvapour = o.states[1];
  return true;
}

// A fresh stream flashed in mode on a given H or S at P, started at T0.
std::unique_ptr<Stream> onValue(const char* mode, double P, double T0, double value,
                                const std::vector<double>& z) {
  auto state = pt(type, P, T0, z);
  if (std::string(mode) == "PH")
    total(*state).H = Value(value, "J/kmol");
  else
    total(*state).S = Value(value, "J/(kmol*K)");
  return from(type, mode, *state, P, T0, z);
}

// PT at (P, T), then PH and PS from 100 K below and above: a value met once comes back to
// T within 1e-4 K; one met twice records an error naming the liquid's temperature (the PT
// state's, 1e-6 K) and the vapour's.
TEST_F(PcsaftKinds, RoundTripsComeBackOrNameBothStates) {
  struct Case {
    double P, T;
    const char* mode;
    double Tvapour;  // the vapour's temperature where the value is met twice, else 0
  } cases[] = {
      // H of the liquid at 452.6 K is the vapour's at 707.18 K, its S at 751.55 K.
      {50e6, 452.6, "PH", 707.17551},
      {50e6, 452.6, "PS", 751.54863},
      {30e6, 414.93339, "PH", 503.41639},
      // Below the overlap the liquid alone has the value.
      {50e6, 350.0, "PH", 0.0},
      {50e6, 350.0, "PS", 0.0},
      // At 10 MPa the kind switches near 321.9 K with H and S jumping up: met once.
      {10e6, 500.0, "PH", 0.0},
      {10e6, 500.0, "PS", 0.0},
      {10e6, 310.0, "PH", 0.0},
      // A plain gas far below the critical pressure.
      {2.24e5, 326.3, "PH", 0.0},
      {2.24e5, 326.3, "PS", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " at " + std::to_string(c.P) + " Pa, " +
                 std::to_string(c.T) + " K");
    auto s = pt(type, c.P, c.T, co2);
    ASSERT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
    for (double T0 : {c.T - 100.0, c.T + 100.0}) {
      auto f = from(type, c.mode, *s, c.P, T0, co2);
      double Tl = 0.0, Tv = 0.0;
      if (c.Tvapour > 0.0) {
        ASSERT_TRUE(metTwice(*f, Tl, Tv)) << teststreams::messages(*f);
        EXPECT_NEAR(Tl, c.T, 1e-6);
        EXPECT_NEAR(Tv, c.Tvapour, 1e-4);
        // A fresh PT flash at the vapour's temperature is a vapour with the value.
        auto v = pt(type, c.P, Tv, co2);
        ASSERT_TRUE(v->errors.value.empty()) << teststreams::messages(*v);
        EXPECT_EQ(vapourFraction(*v), 1.0);
        const bool h = std::string(c.mode) == "PH";
        const double want = (h ? total(*s).H : total(*s).S).toDouble();
        EXPECT_NEAR((h ? total(*v).H : total(*v).S).toDouble(), want, 1e-6 * std::fabs(want));
      } else {
        ASSERT_TRUE(f->errors.value.empty()) << teststreams::messages(*f);
        EXPECT_NEAR(f->T.toDouble(), c.T, 1e-4);
        EXPECT_EQ(vapourFraction(*f), vapourFraction(*s));
      }
    }
  }
}

// A gas far above its pseudo-critical temperature: beside its lone root the flash's nominal
// liquid is the feed on the same root, and a PS from 100 K above can end with a trace of it,
// vapour fraction 0.999999, 0.6 mK low (the trace takes the ideal liquid's entropy). One
// phase is the answer where the split at the end is one phase, however small the trace.
TEST_F(PcsaftKinds, AGasEndsWithoutATraceOfItselfOnTheLiquidsKind) {
  auto s = pt(type, 30e6, 600.0, co2Methane);
  ASSERT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
  ASSERT_EQ(vapourFraction(*s), 1.0);
  for (const char* mode : {"PH", "PS"})
    for (double T0 : {500.0, 700.0}) {
      SCOPED_TRACE(std::string(mode) + " from " + std::to_string(T0) + " K");
      auto f = from(type, mode, *s, 30e6, T0, co2Methane);
      ASSERT_TRUE(f->errors.value.empty()) << teststreams::messages(*f);
      EXPECT_NEAR(f->T.toDouble(), 600.0, 1e-6);
      EXPECT_EQ(vapourFraction(*f), 1.0);
    }
}

// Values inside the upward jump at 10 MPa (between the liquid's at 320 K and the vapour's at
// 330 K, the kind switching between them) are met by no state: each PH and PS, started
// below, inside or above the jump, records an error.
TEST_F(PcsaftKinds, AValueInsideTheJumpIsNoState) {
  auto liquid = pt(type, 10e6, 320.0, co2);
  auto vapour = pt(type, 10e6, 330.0, co2);
  ASSERT_EQ(vapourFraction(*liquid), 0.0);
  ASSERT_EQ(vapourFraction(*vapour), 1.0);
  const double H0 = total(*liquid).H.toDouble(), H1 = total(*vapour).H.toDouble();
  const double S0 = total(*liquid).S.toDouble(), S1 = total(*vapour).S.toDouble();
  // The jump: about 1.1e7 J/kmol and 3.4e4 J/(kmol K).
  ASSERT_GT(H1 - H0, 1e7);
  ASSERT_GT(S1 - S0, 3e4);
  int errors = 0, flashes = 0;
  const struct {
    double f, T0;  // the value's place in the jump, the start
  } values[] = {{0.1, 250.0}, {0.5, 325.0}, {0.9, 500.0}};
  for (const auto& v : values)
    for (const char* mode : {"PH", "PS"}) {
      const bool ph = std::string(mode) == "PH";
      auto s = onValue(mode, 10e6, v.T0, ph ? H0 + v.f * (H1 - H0) : S0 + v.f * (S1 - S0), co2);
      ++flashes;
      if (!s->errors.value.empty()) ++errors;
    }
  EXPECT_EQ(flashes, 6);
  EXPECT_EQ(errors, 6);
}

// Round trips over isobars above the critical pressure. Each PT that succeeds is followed by
// PH and PS from 100 K below and above: "back" within 1e-4 K and on the PT state's kind,
// "twice" an error naming two states each of which a PT flash confirms (its kind, and the
// value within 1e-7 of it, or of 1 where it is smaller), "errors" any other error, "wrong" a
// success elsewhere.
struct Tally {
  int states = 0, flashes = 0, back = 0, twice = 0, errors = 0, wrong = 0, unconfirmed = 0;
  std::string first;
};

void sweep(const std::vector<double>& z, const std::vector<double>& pressures,
           const std::vector<double>& temperatures, Tally& t) {
  for (double P : pressures)
    for (double T : temperatures) {
      auto s = pt(type, P, T, z);
      if (!s->errors.value.empty()) continue;
      ++t.states;
      for (const char* mode : {"PH", "PS"}) {
        const bool ph = std::string(mode) == "PH";
        const double value = (ph ? total(*s).H : total(*s).S).toDouble();
        for (double T0 : {T - 100.0, T + 100.0}) {
          auto f = from(type, mode, *s, P, T0, z);
          ++t.flashes;
          double Tl = 0.0, Tv = 0.0;
          if (metTwice(*f, Tl, Tv)) {
            ++t.twice;
            bool confirmed = true;
            for (double Tk : {Tl, Tv}) {
              auto k = pt(type, P, Tk, z);
              const double v = (ph ? total(*k).H : total(*k).S).toDouble();
              confirmed = confirmed && k->errors.value.empty() &&
                          vapourFraction(*k) == (Tk == Tl ? 0.0 : 1.0) &&
                          std::fabs(v - value) <= 1e-7 * std::max(std::fabs(value), 1.0);
            }
            if (!confirmed) ++t.unconfirmed;
          } else if (!f->errors.value.empty()) {
            ++t.errors;
          } else if (std::fabs(f->T.toDouble() - T) <= 1e-4 &&
                     std::fabs(vapourFraction(*f) - vapourFraction(*s)) <= 1e-6) {
            ++t.back;
          } else {
            ++t.wrong;
            if (t.first.empty())
              t.first = std::string(mode) + " at " + std::to_string(P) + " Pa, " +
                        std::to_string(T) + " K from " + std::to_string(T0) +
                        " K: " + std::to_string(f->T.toDouble()) + " K";
          }
        }
      }
    }
}

struct SweepCase {
  const char* name;
  const std::vector<double>* z;
  std::vector<double> pressures;
  int states, back, twice, errors, unconfirmed;
};

void sweepAndCount(const SweepCase& c, const std::vector<double>& temperatures) {
  SCOPED_TRACE(c.name);
  Tally t;
  sweep(*c.z, c.pressures, temperatures, t);
  std::printf("%s: %d states, %d flashes: back %d, met twice %d, errors %d, wrong %d\n", c.name,
              t.states, t.flashes, t.back, t.twice, t.errors, t.wrong);
  EXPECT_EQ(t.wrong, 0) << t.first;
  EXPECT_EQ(t.unconfirmed, c.unconfirmed);
  EXPECT_EQ(t.states, c.states);
  EXPECT_EQ(t.back, c.back);
  EXPECT_EQ(t.twice, c.twice);
  EXPECT_EQ(t.errors, c.errors);
}

// CO2 at 50 MPa and the mixture at 30 MPa, below, inside and above the overlap.
TEST_F(PcsaftKinds, SweepOfCo2AndCo2MethaneAboveTheirCriticalPressure) {
  const SweepCase cases[] = {
      {"CO2", &co2, {50e6}, 3, 4, 8, 0, 0},
      {"CO2/CH4 70/30", &co2Methane, {30e6}, 3, 4, 8, 0, 0},
  };
  for (const SweepCase& c : cases) sweepAndCount(c, {400.0, 500.0, 700.0});
}

// 10-60 MPa every 10 MPa, 300-800 K every 50 K (about 2 minutes).
TEST_F(PcsaftKinds, DISABLED_FinerSweepOfCo2AndCo2MethaneAboveTheirCriticalPressure) {
  const std::vector<double> pressures = {10e6, 20e6, 30e6, 40e6, 50e6, 60e6};
  const SweepCase cases[] = {
      {"CO2", &co2, pressures, 66, 155, 108, 1, 0},
      {"CO2/CH4 70/30", &co2Methane, pressures, 66, 144, 120, 0, 0},
  };
  std::vector<double> temperatures;
  for (double T = 300.0; T <= 800.0; T += 50.0) temperatures.push_back(T);
  for (const SweepCase& c : cases) sweepAndCount(c, temperatures);
}

// Far above its pseudo-critical temperature the lone root of CO2/CH4 70/30 is a gas at every
// pressure up to 60 MPa (packing fraction 0.069 against the critical 0.135 at 50 MPa and
// 900 K), and a PT flash ends vapour: the nominal liquid beside it is the feed on the same
// root (every K-value 1), which tells neither bound from the other, so the vapour fraction
// stays on the bound the flash ended on and the totals take the vapour's heats (at 50 MPa
// and 900 K H is -2.688e8 J/kmol; the liquid's kind would give -1.709e8). Each PT over
// 600-1200 K is a vapour or an error.
TEST_F(PcsaftKinds, AGasFarAboveItsPseudoCriticalTemperatureStaysVapour) {
  int states = 0, vapours = 0, errors = 0;
  std::string liquids;
  for (double P : {30e6, 40e6, 50e6, 60e6})
    for (double T = 600.0; T <= 1200.0; T += 20.0) {
      auto s = pt(type, P, T, co2Methane);
      ++states;
      if (!s->errors.value.empty())
        ++errors;
      else if (vapourFraction(*s) == 1.0)
        ++vapours;
      else
        liquids += " " + std::to_string(P) + " Pa " + std::to_string(T) + " K";
    }
  EXPECT_EQ(states, 124);
  EXPECT_EQ(liquids, "");
  EXPECT_EQ(vapours, 124);
  EXPECT_EQ(errors, 0);
  auto s = pt(type, 50e6, 900.0, co2Methane);
  ASSERT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
  EXPECT_EQ(vapourFraction(*s), 1.0);
  // The ideal vapour's H at 900 K.
  EXPECT_NEAR(total(*s).H.toDouble(), teststreams::vaporEnthalpy(50e6, 900.0, co2Methane), 1.0);
}

}  // namespace
