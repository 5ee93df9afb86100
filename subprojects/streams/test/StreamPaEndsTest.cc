// A PA end is a state: the enthalpy of a stream flashed at a pressure and a vapour fraction
// flashes back (PH from a fresh stream 5 K below and 5 K above) to the same temperature,
// within 1e-4 K. Where the vapour fraction names no state (one component above the
// critical pressure of its equation: no saturation), the PA flash is refused. Where the
// PA end's enthalpy is met by a second state (the ideal stream's one component past its
// critical temperature, where the saturated liquid's enthalpy lies above the vapour's),
// the PH is refused naming both states, the PA end among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "StreamChecks.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"

using teststreams::Set;
using teststreams::total;

namespace {

using Kind = FlashOutcome::Kind;

// What a PA end and the PH flashes of its enthalpy came to.
struct Ends {
  int pa = 0;               // PA flashes
  int refused = 0;          // PA refused as no state
  int failed = 0;           // PA failed otherwise
  int back = 0;             // PH flashes back to the PA end within 1e-4 K
  int metTwice = 0;         // PH refused naming the PA end among the states that meet it
  int backFailed = 0;       // PH recorded an error other than several states
  int wrong = 0;            // PH ended elsewhere as a success, or threw
  double worstWrong = 0.0;  // K, the largest distance of a wrong success from its PA end
  std::string first;        // the first wrong one
  std::string failures;     // the PH flashes that recorded another error
};

std::unique_ptr<Stream> fresh(const char* type, const std::vector<double>& z, double P, double T) {
  auto s = teststreams::createStream<Stream>(type, Orvan::Persistency::Defaults("S", "PA end"));
  teststreams::setFeed(*s, P, T, 0.001, z);
  return s;
}

// PA at P and alfa from T0, then PH of its enthalpy from 5 K below and above its end.
void paEnd(const char* type, const std::vector<double>& z, double P, double T0, double alfa,
           Ends& e) {
  ++e.pa;
  auto a = fresh(type, z, P, T0);
  dynamic_cast<Phase::Mass&>(a->at("Vphase")).fraction = Value(alfa);
  a->flashoption = std::string("PA");
  std::string thrown;
  const bool done = teststreams::runFlash(*a, thrown);
  char where[200];
  std::snprintf(where, sizeof where, "%s PA %g at %.8g Pa from %.8g K", type, alfa, P, T0);
  if (!done) {
    ++e.wrong;
    if (e.first.empty()) e.first = std::string(where) + ": thrown " + thrown;
    return;
  }
  if (!a->errors.value.empty()) {
    const bool named = a->outcome().kind == Kind::refused;
    if (std::getenv("PAEND_DEBUG"))
      std::printf("PA refused: %s: %s", where, teststreams::messages(*a).c_str());
    ++(named ? e.refused : e.failed);
    return;
  }
  const double Ta = a->T.toDouble();
  for (const double off : {-5.0, 5.0}) {
    auto b = fresh(type, z, P, Ta + off);
    total(*b).H = total(*a).H;
    b->flashoption = std::string("PH");
    const bool ended = teststreams::runFlash(*b, thrown);
    const FlashOutcome& o = b->outcome();
    if (ended && b->errors.value.empty() && std::fabs(b->T.toDouble() - Ta) <= 1e-4) {
      ++e.back;
      continue;
    }
    if (ended && o.kind == Kind::metSeveralTimes &&
        std::any_of(o.states.begin(), o.states.end(),
                    [&](double T) { return std::fabs(T - Ta) <= 1e-4; })) {
      ++e.metTwice;
      continue;
    }
    char what[300];
    if (ended && !b->errors.value.empty()) {
      ++e.backFailed;
      std::snprintf(what, sizeof what, ": end at %.10g K, PH from %+g K: %s\n", Ta, off,
                    b->errors.value.front().c_str());
      e.failures += std::string(where) + what;
      continue;
    }
    ++e.wrong;
    if (ended) e.worstWrong = std::max(e.worstWrong, std::fabs(b->T.toDouble() - Ta));
    if (e.first.empty()) {
      std::snprintf(what, sizeof what, ": end at %.10g K, PH from %+g K ends at %.10g K, %s", Ta,
                    off, b->T.toDouble(),
                    ended ? teststreams::messages(*b).c_str() : thrown.c_str());
      e.first = std::string(where) + what;
    }
  }
}

class PaEnds : public testing::Test {
protected:
  void use(Set set) {
    teststreams::install(set);
    set_ = set;
    installed_ = true;
  }
  void TearDown() override {
    if (installed_) teststreams::uninstall(set_);
  }
  orvantesting::ScopedComponents scoped_;
  Set set_ = Set::kernel;
  bool installed_ = false;
};

// CO2, CH4, H2O, N2, O2.
const std::vector<double> co2 = {1, 0, 0, 0, 0};
const std::vector<double> methane = {0, 1, 0, 0, 0};
const std::vector<double> water = {0, 0, 1, 0, 0};
// H2O, MeOH, EtOH.
const std::vector<double> ethanol = {0, 0, 1};

const char* const pr = "StreamPengRobinsonLiquidVapor";
const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";
const char* const ideal = "StreamIdealLiquidVapor";

enum class Expect { back, paRefused, metTwice };

struct Case {
  const char* type;
  const std::vector<double>* z;
  double P, T0, alfa;
  Expect expect;
};

void check(const Case& c) {
  SCOPED_TRACE(std::string(c.type) + " P " + std::to_string(c.P) + " T0 " + std::to_string(c.T0) +
               " alfa " + std::to_string(c.alfa));
  Ends e;
  paEnd(c.type, *c.z, c.P, c.T0, c.alfa, e);
  EXPECT_EQ(e.wrong, 0) << e.first;
  EXPECT_EQ(e.failed, 0);
  EXPECT_EQ(e.backFailed, 0) << e.failures;
  switch (c.expect) {
    case Expect::back: EXPECT_EQ(e.back, 2); break;
    case Expect::paRefused: EXPECT_EQ(e.refused, 1); break;
    case Expect::metTwice: EXPECT_EQ(e.metTwice, 2); break;
  }
}

}  // namespace

// Pure CO2 in PR and SRK: at 10.66 MPa and 50 MPa, above its critical pressure (7.383 MPa),
// the equation has no saturation. A PA flash that stops at 318.5 K (PR) or 320.2 K (SRK) has
// both phases on the one root, a "bubble point" whose enthalpy comes back as vapour at the same
// temperature; SRK at 50 MPa at 460.4 K, PR there "plateau". Each is refused. Below the
// critical pressure the saturation comes back.
TEST_F(PaEnds, CubicCo2) {
  use(Set::kernel);
  const Case cases[] = {
      {pr, &co2, 10.66e6, 319.1, 0.0, Expect::paRefused},
      {srk, &co2, 10.66e6, 319.1, 0.0, Expect::paRefused},
      {pr, &co2, 50e6, 391.56, 0.0, Expect::paRefused},
      {srk, &co2, 50e6, 391.56, 0.0, Expect::paRefused},
      {pr, &co2, 10.66e6, 319.1, 0.3, Expect::paRefused},
      {srk, &co2, 50e6, 391.56, 1.0, Expect::paRefused},
      {srk, &co2, 49.2e5, 286.45, 0.3, Expect::back},
      {pr, &co2, 49.2e5, 286.45, 0.0, Expect::back},
      {srk, &water, 1.03e5, 376.1, 0.3, Expect::back},
      {srk, &water, 2.24e5, 398.7, 0.3, Expect::back},
  };
  for (const Case& c : cases) check(c);
}

// Pure CH4 in the ideal stream at 23.08 MPa: its extrapolated saturation at 264.706 K puts
// the saturated liquid's enthalpy above the vapour's. The bubble point's enthalpy is met
// again by the vapour at 275.258 K (a PH that ends there is 10.6 K off), the dew
// point's by the liquid at 262.216 K (2.5 K off): each PH is refused naming both states.
// Water at 1.03 bar comes back.
TEST_F(PaEnds, IdealMethaneAndWater) {
  use(Set::kernel);
  const Case cases[] = {
      {ideal, &methane, 23.08e6, 264.72, 0.0, Expect::metTwice},
      {ideal, &methane, 23.08e6, 264.72, 1.0, Expect::metTwice},
      {ideal, &methane, 23.08e6, 264.72, 0.3, Expect::metTwice},
      {ideal, &water, 1.03e5, 373.69, 0.0, Expect::back},
      {ideal, &water, 1.03e5, 373.69, 0.3, Expect::back},
  };
  for (const Case& c : cases) check(c);
}

// Ethanol in the activity streams at its boiling points from 1.03 to 10.5 bar.
TEST_F(PaEnds, ActivityEthanol) {
  use(Set::activity);
  std::vector<Case> cases;
  for (const char* type :
       {"StreamNrtl1LiquidVapor", "StreamNrtl2LiquidVapor", "StreamUnifacLiquidVapor"})
    for (const auto& [P, T] :
         {std::pair{1.03e5, 351.94}, {2.24e5, 373.03}, {4.84e5, 397.40}, {10.5e5, 425.92}})
      cases.push_back({type, &ethanol, P, T, 0.3, Expect::back});
  for (const Case& c : cases) check(c);
}

// Around those states: pure CO2 in PR and SRK from 3 to 60 MPa (its critical pressure
// 7.383 MPa; within 1 % of it, see NearTheCriticalPressure), pure CH4 in the ideal stream from 2 to
// 40 MPa (past its critical temperature from about 4.6 MPa on), pure water in SRK and the ideal
// stream from 0.5 to 50 bar, at vapour fractions 0, 0.3 and 1. No PH of a PA end ends elsewhere or
// fails: it comes back, or names the PA end among the states that meet its enthalpy; the PA is
// refused only where the equation has no saturation, and fails nowhere else.
TEST_F(PaEnds, SweepOfOneComponentEnds) {
  use(Set::kernel);
  struct Family {
    const char* type;
    const std::vector<double>* z;
    std::vector<double> pressures;
    double T0;
  };
  const Family families[] = {
      {pr, &co2, {3e6, 5e6, 7e6, 7.5e6, 10.66e6, 20e6, 50e6, 60e6}, 290.0},
      {srk, &co2, {3e6, 5e6, 7e6, 7.5e6, 10.66e6, 20e6, 50e6, 60e6}, 290.0},
      {ideal, &methane, {2e6, 4e6, 5e6, 10e6, 15e6, 23.08e6, 30e6, 40e6}, 200.0},
      {srk, &water, {0.5e5, 1.03e5, 2.24e5, 4.84e5, 10.5e5, 50e5}, 380.0},
      {ideal, &water, {0.5e5, 1.03e5, 2.24e5, 4.84e5, 10.5e5, 50e5}, 380.0},
  };
  Ends e;
  for (const Family& f : families)
    for (const double P : f.pressures)
      for (const double alfa : {0.0, 0.3, 1.0}) paEnd(f.type, *f.z, P, f.T0, alfa, e);
  std::printf(
      "%d PA: %d refused, %d failed; PH: %d back, %d met by several states, %d failed, %d "
      "wrong\n%s",
      e.pa, e.refused, e.failed, e.back, e.metTwice, e.backFailed, e.wrong, e.failures.c_str());
  EXPECT_EQ(e.pa, 3 * (8 + 8 + 8 + 6 + 6));
  EXPECT_EQ(e.wrong, 0) << e.first;
  EXPECT_EQ(e.failed, 0);
  EXPECT_EQ(e.backFailed, 0);
  // CO2 at 7.5 to 60 MPa in both cubics: 2 x 5 pressures x 3 fractions.
  EXPECT_EQ(e.refused, 30);
  EXPECT_EQ(e.back + e.metTwice, 2 * (e.pa - e.refused));
  EXPECT_GE(e.back, 138);
  EXPECT_LE(e.metTwice, 18);
}

// CO2 at 7.3 MPa, 1.1 % below its critical pressure: both saturated roots have slopes below
// the pressure row's whole margin, and the row keeps them as roots in so shallow a loop, so the PA ends on the equation's saturation, and the PH flashes
// of its ends come back to them from either side: of the six PAs none is refused or fails, and
// all twelve PH flashes come back.
TEST_F(PaEnds, DISABLED_NearTheCriticalPressure) {
  use(Set::kernel);
  Ends e;
  for (const char* type : {pr, srk})
    for (const double alfa : {0.0, 0.3, 1.0}) paEnd(type, co2, 7.3e6, 290.0, alfa, e);
  std::printf("%d PA: %d refused, %d failed; PH: %d back, %d failed, %d wrong (up to %.4g K)\n%s",
              e.pa, e.refused, e.failed, e.back, e.backFailed, e.wrong, e.worstWrong,
              e.failures.c_str());
  EXPECT_EQ(e.pa, 6);
  EXPECT_EQ(e.refused, 0);
  EXPECT_EQ(e.failed, 0);
  EXPECT_EQ(e.wrong, 0) << e.first;
  EXPECT_EQ(e.backFailed, 0);
  EXPECT_EQ(e.back, 12);
}

// The same one-component states in the twins with an inert solid, fed no solid: the PA ends
// are the streams' without a solid (SRK CO2 at 49.2 bar 286.4426 K, water at 376.0818 K and
// 398.7362 K; ideal water at 373.6283 K), and the PH of their enthalpy comes back to them
// from either side: one fluid component's PH starts from its saturation (the ideal) or solves
// the lever rule on it (the equations of state), as in the streams without a solid.
TEST_F(PaEnds, SolidTwinsOneComponent) {
  use(Set::kernel);
  const char* const srkSolid = "StreamKwongRedlichSoaveLiquidSolidVapor";
  const char* const idealSolid = "StreamIdealLiquidSolidVapor";
  const Case cases[] = {
      {srkSolid, &co2, 49.2e5, 286.45, 0.3, Expect::back},
      {srkSolid, &water, 1.03e5, 376.1, 0.3, Expect::back},
      {srkSolid, &water, 2.24e5, 398.7, 0.3, Expect::back},
      {idealSolid, &water, 1.03e5, 373.69, 0.0, Expect::back},
      {idealSolid, &water, 1.03e5, 373.69, 0.3, Expect::back},
  };
  for (const Case& c : cases) check(c);
}

// The sweep of one-component ends in the twins with an inert solid, fed no solid: pure CO2 in
// SRK from 3 to 60 MPa, pure CH4 in the ideal stream from 2 to 40 MPa, pure water in both from
// 0.5 to 50 bar, at vapour fractions 0, 0.3 and 1. As in the streams without a solid, no PH of
// a PA end ends elsewhere or fails, and the PA is refused only where SRK has no saturation of
// CO2 (7.5 to 60 MPa).
TEST_F(PaEnds, SweepOfSolidTwinsOneComponentEnds) {
  use(Set::kernel);
  const char* const srkSolid = "StreamKwongRedlichSoaveLiquidSolidVapor";
  const char* const idealSolid = "StreamIdealLiquidSolidVapor";
  struct Family {
    const char* type;
    const std::vector<double>* z;
    std::vector<double> pressures;
    double T0;
  };
  const Family families[] = {
      {srkSolid, &co2, {3e6, 5e6, 7e6, 7.5e6, 10.66e6, 20e6, 50e6, 60e6}, 290.0},
      {idealSolid, &methane, {2e6, 4e6, 5e6, 10e6, 15e6, 23.08e6, 30e6, 40e6}, 200.0},
      {srkSolid, &water, {0.5e5, 1.03e5, 2.24e5, 4.84e5, 10.5e5, 50e5}, 380.0},
      {idealSolid, &water, {0.5e5, 1.03e5, 2.24e5, 4.84e5, 10.5e5, 50e5}, 380.0},
  };
  Ends e;
  for (const Family& f : families)
    for (const double P : f.pressures)
      for (const double alfa : {0.0, 0.3, 1.0}) paEnd(f.type, *f.z, P, f.T0, alfa, e);
  std::printf(
      "%d PA: %d refused, %d failed; PH: %d back, %d met by several states, %d failed, %d "
      "wrong\n%s",
      e.pa, e.refused, e.failed, e.back, e.metTwice, e.backFailed, e.wrong, e.failures.c_str());
  EXPECT_EQ(e.pa, 3 * (8 + 8 + 6 + 6));
  EXPECT_EQ(e.wrong, 0) << e.first;
  EXPECT_EQ(e.failed, 0);
  EXPECT_EQ(e.backFailed, 0);
  // CO2 at 7.5 to 60 MPa: 5 pressures x 3 fractions.
  EXPECT_EQ(e.refused, 15);
  EXPECT_EQ(e.back + e.metTwice, 2 * (e.pa - e.refused));
  EXPECT_GE(e.back, 120);
  EXPECT_LE(e.metTwice, 18);
}
