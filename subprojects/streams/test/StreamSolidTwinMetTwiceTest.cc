// The ideal stream with a solid ("StreamIdealLiquidSolidVapor") fed no solid is the ideal
// two-fluid stream ("StreamIdealLiquidVapor"): at high pressure a mixture's H, S or density
// met by two or more states (the ideal split's heats fall inside its two-phase range) names no
// single state in either, and each refuses it naming the same states. A PH, PS or RT flash of
// a PT state comes back to it or is refused naming it among the states that meet its
// specification; it never ends on another state as a success.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"

using teststreams::from;
using teststreams::pt;
using teststreams::total;

namespace {

using Kind = FlashOutcome::Kind;

const char* const ideal = "StreamIdealLiquidVapor";
const char* const twin = "StreamIdealLiquidSolidVapor";

// What the flashes of the twin came to against the stream without a solid.
struct Tally {
  int flashes = 0;
  int back = 0;       // back on the PT state (T within 1e-4 K, P within 1e-6)
  int named = 0;      // refused as met several times, the PT state among the states named
  int other = 0;      // another error, the same as the stream without a solid records
  int wrong = 0;      // a success elsewhere, or a refusal that leaves out the PT state
  int differ = 0;     // an outcome other than the stream without a solid's
  int noState = 0;    // PT states that either stream fails, no flash made from them
  std::string first;  // the first wrong or differing flash
};

bool names(const FlashOutcome& o, bool rt, double P, double T) {
  return std::any_of(o.states.begin(), o.states.end(), [&](double v) {
    return rt ? std::fabs(v / P - 1.0) <= 1e-5 : std::fabs(v - T) <= 1e-3;
  });
}

// The twin's flash f against the stream without a solid's flash g of the same state (P, T).
// flatLiquid: the PT state is a liquid whose density is the same at twice its pressure, one
// of the infinitely many states that meet its density.
void judge(Stream& f, Stream& g, const char* mode, double P, double T, double P0, double T0,
           bool flatLiquid, Tally& t) {
  ++t.flashes;
  const bool rt = std::string(mode) == "RT";
  char where[200];
  std::snprintf(where, sizeof where, "%s of %.10g Pa %.10g K from %.10g Pa %.10g K: ", mode, P, T,
                P0, T0);
  const FlashOutcome &o = f.outcome(), &p = g.outcome();
  const bool success = f.errors.value.empty();
  bool wrong = false;
  if (success) {
    const bool back =
        std::fabs(f.T.toDouble() - T) <= 1e-4 && std::fabs(f.P.toDouble() / P - 1.0) <= 1e-6;
    (back ? t.back : t.wrong) += 1;
    wrong = !back;
  } else if (o.kind == Kind::metSeveralTimes) {
    const bool named = names(o, rt, P, T) || (rt && flatLiquid);
    (named ? t.named : t.wrong) += 1;
    wrong = !named;
  } else {
    ++t.other;
  }
  // The same outcome as the stream without a solid: both ended at the same state, both were
  // refused naming the same states, or both failed (the twin's own checks of an RT end on a
  // bound can fail it before the scan names the states).
  const bool bothSeveral = o.kind == Kind::metSeveralTimes && p.kind == Kind::metSeveralTimes;
  bool same =
      success == g.errors.value.empty() && (!bothSeveral || o.states.size() == p.states.size());
  if (same && success)
    same = std::fabs(f.T.toDouble() - g.T.toDouble()) <= 1e-6 &&
           std::fabs(f.P.toDouble() / g.P.toDouble() - 1.0) <= 1e-9;
  for (std::size_t k = 0; same && bothSeveral && k < o.states.size(); ++k)
    same = std::fabs(o.states[k] / p.states[k] - 1.0) <= 1e-6;
  if (!same) ++t.differ;
  if ((wrong || !same) && t.first.empty())
    t.first = where + std::string("twin at ") + std::to_string(f.T.toDouble()) + " K " +
              std::to_string(f.P.toDouble()) + " Pa: " + teststreams::messages(f) +
              "; without a solid at " + std::to_string(g.T.toDouble()) +
              " K: " + teststreams::messages(g);
}

// The PT state on both streams, then the flash in mode from (P0, T0) on each.
void flashBoth(const std::vector<double>& z, double P, double T, const char* mode, double P0,
               double T0, Tally& t) {
  auto a = pt(twin, P, T, z);
  auto b = pt(ideal, P, T, z);
  if (!a->errors.value.empty() || !b->errors.value.empty()) {
    ++t.noState;
    return;
  }
  ASSERT_NEAR(total(*a).H.toDouble(), total(*b).H.toDouble(),
              1e-9 * std::max(1.0, std::fabs(total(*b).H.toDouble())));
  bool flatLiquid = false;
  if (std::string(mode) == "RT" &&
      dynamic_cast<Phase::Mass&>(b->at("Vphase")).fraction.toDouble() == 0.0) {
    auto twice = pt(ideal, 2.0 * P, T, z);
    flatLiquid = twice->errors.value.empty() &&
                 std::fabs(total(*twice).v.toDouble() / total(*b).v.toDouble() - 1.0) <= 1e-9;
  }
  auto f = from(twin, mode, *a, P0, T0, z);
  auto g = from(ideal, mode, *b, P0, T0, z);
  judge(*f, *g, mode, P, T, P0, T0, flatLiquid, t);
}

// CO2, CH4, H2O, N2, O2.
const std::vector<double> methaneNitrogen = {0, 0.99993179, 0, 6.8208e-5, 0};
const std::vector<double> methaneTraces = {4.8129902387754282e-05, 0.99992556169520042,
                                           1.4934545581713711e-05, 4.9559229618073927e-06,
                                           6.4179338683414657e-06};

const std::vector<double> nitrogenTraces = {1.9591558460311301e-06, 3.2724420545110875e-07,
                                            7.2519405274551306e-07, 0.99999136653688792,
                                            5.621869007824946e-06};

}  // namespace

class SolidTwinMetTwice : public teststreams::WithKernelComponents {};

// CH4 with 6.8e-5 N2 at 28.58 MPa is a vapour at 293.398 K; its H is met also by the liquid at
// 268.999 K and by a split at 279.059 K. The PH from 193.398 K reaches the liquid, which is no
// answer in the twin; it is refused naming the three states, as in the stream without a solid. The
// further rows: the same from above, its S, and the states of the methane with traces of 1e-5
// at 35.94 MPa (liquid at 295.92 K, its H and S met again inside the two-phase range, its
// density by a vapour at 24.8 MPa), and N2 with traces of 1e-6 at 124.95 K, a liquid at
// 20.9 MPa whose density rises by 1e-10 up to 25 MPa: the vapour at 16.02 MPa meets it too (the
// RT from 10.45 MPa reaches that vapour in both streams).
TEST_F(SolidTwinMetTwice, RefusedNamingTheStatesAsWithoutASolid) {
  struct Case {
    const std::vector<double>* z;
    double P, T;
    const char* mode;
    double P0, T0;
  } cases[] = {
      {&methaneNitrogen, 28575740.0, 293.398, "PH", 28575740.0, 193.398},
      {&methaneNitrogen, 28575740.0, 293.398, "PH", 28575740.0, 393.398},
      {&methaneNitrogen, 28575740.0, 293.398, "PS", 28575740.0, 193.398},
      {&methaneTraces, 35940642.099726476, 295.92339758761744, "PH", 35940642.099726476,
       195.92339758761744},
      {&methaneTraces, 35940642.099726476, 295.92339758761744, "PS", 35940642.099726476,
       195.92339758761744},
      {&methaneTraces, 35940642.099726476, 295.92339758761744, "RT", 17970321.049863238,
       295.92339758761744},
      {&nitrogenTraces, 20903112.79352193, 124.94931880849124, "RT", 10451556.396760965,
       124.94931880849124},
  };
  Tally t;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " at " + std::to_string(c.P) + " Pa " + std::to_string(c.T) +
                 " K from " + std::to_string(c.T0) + " K");
    const int named = t.named;
    flashBoth(*c.z, c.P, c.T, c.mode, c.P0, c.T0, t);
    EXPECT_EQ(t.named, named + 1) << t.first;
  }
  EXPECT_EQ(t.wrong, 0) << t.first;
  EXPECT_EQ(t.differ, 0) << t.first;
  EXPECT_EQ(t.named, 7);
}

// Around those states: three feeds (the methane with N2, N2/O2, CH4/N2) at 10-40 MPa and
// 150-300 K, PH and PS from 100 K below and above, RT from half and twice the pressure. The
// twin's every flash has the outcome of the stream without a solid, none ends elsewhere as a
// success and no refusal leaves out the PT state.
TEST_F(SolidTwinMetTwice, SweepAtHighPressureAsWithoutASolid) {
  const std::vector<std::vector<double>> feeds = {
      methaneNitrogen, {0, 0, 0, 0.79, 0.21}, {0, 0.5, 0, 0.5, 0}};
  Tally t;
  for (const auto& z : feeds)
    for (double T = 150.0; T <= 300.0; T += 30.0)
      for (double P = 10e6; P <= 40e6; P += 10e6)
        for (const char* mode : {"PH", "PS", "RT"})
          for (int side : {0, 1}) {
            const bool rt = std::string(mode) == "RT";
            const double P0 = rt ? (side ? 2.0 * P : 0.5 * P) : P;
            const double T0 = rt ? T : (side ? T + 100.0 : T - 100.0);
            flashBoth(z, P, T, mode, P0, T0, t);
          }
  std::printf(
      "%d flashes: %d back, %d refused naming the state, %d other errors, %d wrong, %d "
      "differing; %d PT states failed\n",
      t.flashes, t.back, t.named, t.other, t.wrong, t.differ, t.noState);
  EXPECT_EQ(t.noState, 0);
  EXPECT_EQ(t.flashes, 3 * 6 * 4 * 6);
  EXPECT_EQ(t.wrong, 0) << t.first;
  EXPECT_EQ(t.differ, 0) << t.first;
  EXPECT_EQ(t.back + t.named + t.other, t.flashes);
  // At least so many come back and are refused naming the state; the other errors, at most
  // so many, are those the stream without a solid records alike (differ is 0).
  EXPECT_GE(t.back, 321);
  EXPECT_GE(t.named, 74);
  EXPECT_LE(t.other, 37);
}

// Around the N2 with traces: liquids and vapours at 122-126 K and 17-26 MPa, RT from half and
// twice the pressure, from the states whose PT both streams answer. No flash ends elsewhere as a
// success in either stream, and the twin's outcome is the stream without a solid's.
TEST_F(SolidTwinMetTwice, SweepAroundTheNitrogenLiquid) {
  Tally t;
  for (const double T : {122.0, 123.5, 124.94931880849124, 125.5})
    for (const double P : {17e6, 19e6, 20.903112793e6, 23e6, 26e6})
      for (const double P0 : {0.5 * P, 2.0 * P}) flashBoth(nitrogenTraces, P, T, "RT", P0, T, t);
  std::printf(
      "%d flashes: %d back, %d refused naming the state, %d other errors, %d wrong, %d "
      "differing; %d PT states failed\n",
      t.flashes, t.back, t.named, t.other, t.wrong, t.differ, t.noState);
  EXPECT_EQ(t.flashes + t.noState, 40);
  // Both streams' PT fails ("dubious convergence") at 124.95 and 125.5 K, 17 MPa: no RT from
  // those two states (from either pressure).
  EXPECT_EQ(t.noState, 4);
  EXPECT_EQ(t.wrong, 0) << t.first;
  EXPECT_EQ(t.differ, 0) << t.first;
  EXPECT_EQ(t.back + t.named + t.other, t.flashes);
  EXPECT_GE(t.back, 2);
  EXPECT_GE(t.named, 14);
  EXPECT_LE(t.other, 20);
}
