// The split judge that the two-fluid equation-of-state streams share, with or without an
// inert solid: an end stands only where it is the fluid's phase split at its own P and T (a
// one-phase end exactly on its bound, both compositions those of a two-phase split), and an
// end the judge refutes is never a success. The states are SRK round trips of the kernel's
// components that the solid twin's flash alone ends elsewhere: a dew point's enthalpy
// back a trace (1.6e-6) inside the bound and 2.4 mK off, a two-phase enthalpy back 15.5 K
// off, a near-pure methane density back at another pressure. Each reference is checked
// against the solid-free stream's lone PT flash at its P and T; each round trip comes back to
// its reference or records an error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/phases/Generic.h"
#include "orvan/streams/Stream.h"
#include "orvan/streams/StreamTwo.h"
#include "orvan/utility/Diagnostic.h"
#include "twophase/TwoFluidSteps.h"

using Orvan::Persistency::Defaults;
using teststreams::largestResidual;
using teststreams::messages;
using teststreams::total;
using teststreams::vapourFraction;

namespace {

const char* const srkSolid = "StreamKwongRedlichSoaveLiquidSolidVapor";
const char* const srk = "StreamKwongRedlichSoaveLiquidVapor";

class SplitJudge : public teststreams::WithKernelComponents {};

// A fresh stream of the type over z at (P, T0): PT, or PA at the vapour fraction alfa.
std::unique_ptr<Stream> flashed(const char* type, const std::vector<double>& z, double P, double T,
                                const char* mode, double alfa = 0.0) {
  auto s = teststreams::createStream<Stream>(type, Defaults("S", "split judge"));
  teststreams::setFeed(*s, P, T, 0.001, z);
  if (std::string(mode) == "PA") {
    dynamic_cast<Phase::Mass&>(s->at("Vphase")).fraction = Value(alfa);
    s->flashoption = std::string("PA");
  }
  s->go(Calculatable::sequential, 0);
  return s;
}

struct RoundTrip {
  const char* name;
  std::vector<double> z;
  double P, T;       // the reference's pressure, and its temperature (PT) or start (PA)
  double alfa;       // the PA reference's vapour fraction; negative for a PT reference
  const char* mode;  // the round trip: PH and PS start 100 K above, RT at twice the pressure
};

const RoundTrip trips[] = {
    {"dew point of CH4 0.367 / N2 0.633 with a trace of water",
     {0.36675259117270637, 0, 2.2084580824367174e-06, 0.63324520036921117, 0},
     1155299.181901983,
     230.0,
     1.0,
     "PH"},
    {"dew point of nearly pure CO2",
     {0.99999656490082012, 1.0691843868000589e-07, 9.4384461962173832e-07, 2.2272282737608228e-06,
      1.5710784777363424e-07},
     264596.54681697313,
     220.0,
     1.0,
     "PH"},
    {"dew point of CH4 with 1.2e-6 water",
     {0, 0.9999987619013061, 1.2380986940431059e-06, 0, 0},
     1167959.1789375243,
     170.0,
     1.0,
     "PH"},
    {"five components split at 206.5 K, 44.2 bar, PH",
     {0.35285900187946867, 0.13885692829126495, 0.060395861791516438, 0.43636458941821682,
      0.011523618619533126},
     4422573.9816953959,
     206.48326765136429,
     -1.0,
     "PH"},
    {"five components split at 206.5 K, 44.2 bar, PS",
     {0.35285900187946867, 0.13885692829126495, 0.060395861791516438, 0.43636458941821682,
      0.011523618619533126},
     4422573.9816953959,
     206.48326765136429,
     -1.0,
     "PS"},
    {"five components split at 206.5 K, 44.2 bar, RT",
     {0.35285900187946867, 0.13885692829126495, 0.060395861791516438, 0.43636458941821682,
      0.011523618619533126},
     4422573.9816953959,
     206.48326765136429,
     -1.0,
     "RT"},
    {"near-pure CH4 at 152.9 K, 11.8 bar, RT",
     {0.00037929621002867256, 0.99961306791944482, 6.4883896242436796e-06, 0,
      1.1474809023073474e-06},
     1184810.0959164335,
     152.90342378106038,
     -1.0,
     "RT"},
};

// The solid twin's reference is the solid-free stream's lone PT flash at its P and T, or an
// error (a fluid that holds three phases, a dew point the feed's split does not have); each
// round trip from a reference comes back to it or records an error, none ends elsewhere as a
// success.
TEST_F(SplitJudge, SolidTwinRoundTripsComeBackOrRefuse) {
  int references = 0, refusedReferences = 0, back = 0, refused = 0, wrong = 0;
  for (const RoundTrip& t : trips) {
    SCOPED_TRACE(t.name);
    const bool pa = t.alfa >= 0.0;
    auto ref = flashed(srkSolid, t.z, t.P, t.T, pa ? "PA" : "PT", t.alfa);
    if (!ref->errors.value.empty()) {
      ++refusedReferences;
      EXPECT_EQ(ref->nCalculations.value, 0);
      // A PT state the solid twin refuses, the solid-free stream refuses too.
      if (!pa) {
        EXPECT_FALSE(flashed(srk, t.z, t.P, t.T, "PT")->errors.value.empty());
      }
      continue;
    }
    const double Tref = ref->T.toDouble(), Pref = ref->P.toDouble();
    const double aref = vapourFraction(*ref);
    if (pa) {
      EXPECT_EQ(aref, t.alfa);
    }
    // The reference is the fluid's state: the solid-free stream's lone PT flash agrees.
    auto lone = flashed(srk, t.z, Pref, Tref, "PT");
    ASSERT_TRUE(lone->errors.value.empty()) << messages(*lone);
    EXPECT_NEAR(vapourFraction(*lone), aref, 1e-6);
    EXPECT_NEAR(total(*lone).H.toDouble(), total(*ref).H.toDouble(),
                1e-6 * std::fabs(total(*ref).H.toDouble()));
    ++references;

    const bool rt = std::string(t.mode) == "RT";
    auto s = teststreams::from(srkSolid, t.mode, *ref, rt ? 2.0 * Pref : Pref,
                               rt ? Tref : Tref + 100.0, t.z);
    if (!s->errors.value.empty()) {
      ++refused;
      EXPECT_EQ(s->nCalculations.value, 0);
      continue;
    }
    const double a = vapourFraction(*s);
    const bool same = std::fabs(s->T.toDouble() - Tref) <= 1e-4 &&
                      std::fabs(s->P.toDouble() / Pref - 1.0) <= 1e-6 &&
                      ((aref == 0.0 || aref == 1.0) ? a == aref : std::fabs(a - aref) <= 1e-6) &&
                      largestResidual(*s) <= teststreams::flashTolerance(*s);
    if (same)
      ++back;
    else
      ++wrong;
    EXPECT_TRUE(same) << "came back at " << s->T.toDouble() << " K, " << s->P.toDouble()
                      << " Pa, vapour fraction " << a << " against " << Tref << " K, " << Pref
                      << " Pa, " << aref;
  }
  EXPECT_EQ(references + refusedReferences, 7);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(back + refused, references);
  // The fluids at 206.5 K, 44.2 bar and at 152.9 K, 11.8 bar hold three phases (a water-rich
  // liquid splits off), refused as the solid-free stream refuses them; so is the "dew point"
  // of the nearly pure CO2 at 202.29 K, where its water trace has condensed (the feed's split
  // there is 1 - 2.5e-7). The two other dew points are those of the water traces, and their
  // enthalpies come back to them.
  EXPECT_EQ(refusedReferences, 5);
  EXPECT_EQ(back, 2);
  std::printf("%d references (%d refused), %d back, %d refused\n", references, refusedReferences,
              back, refused);
}

// A dew point (vapour fraction 1) of a feed with a trace that condenses first is where that
// trace's liquid forms: at the other component's dew point the trace has condensed already
// and the feed's split there is 1 - 1.2e-6, no dew point. Both streams, with and without a
// solid, end on the trace's dew point, where the lone PT flash is all vapour to the same
// 1e-6, or record an error; none ends on the other component's dew point as a success.
TEST_F(SplitJudge, DewPointOfAFeedWithACondensingTraceIsTheTraces) {
  int dew = 0, refused = 0;
  for (const char* type : {srk, srkSolid})
    for (const RoundTrip& t : trips) {
      if (!(t.alfa >= 0.0)) continue;
      SCOPED_TRACE(std::string(type) + ": " + t.name);
      auto s = flashed(type, t.z, t.P, t.T, "PA", t.alfa);
      if (!s->errors.value.empty()) {
        ++refused;
        EXPECT_EQ(s->nCalculations.value, 0);
        continue;
      }
      ++dew;
      EXPECT_EQ(vapourFraction(*s), t.alfa);
      EXPECT_LE(largestResidual(*s), teststreams::flashTolerance(*s));
      auto lone = flashed(srk, t.z, s->P.toDouble(), s->T.toDouble(), "PT");
      ASSERT_TRUE(lone->errors.value.empty()) << messages(*lone);
      EXPECT_NEAR(vapourFraction(*lone), t.alfa, 1e-6);
    }
  // The nearly pure CO2's water trace has condensed at its CO2 dew point, and no dew point of
  // the trace is found from there: an error in both streams.
  EXPECT_EQ(dew, 4);
  EXPECT_EQ(refused, 2);
}

// The search for the temperature of a split's fraction closes its bracket by regula falsi.
// Where the fraction jumps (CO2/CH4 30/70 at 55.6 kPa, PA 0.5: from 0.5456 to one phase at
// 106.6457557 K), the bracket closes on the jump with g held at 0.0456 and -1 and meets the
// set point nowhere: the search tells it once the bracket lies within 1e-6 of T, where closing
// it to 1e-9 of T took some 20 more splits at 15 to 75 ms each. A root of a steep but
// continuous g (a fraction near a critical point, or one that meets its bound at a dew point
// beside a one-phase side held at +1) is found as before.
TEST(FractionSearch, AJumpIsNoRootAndASteepRootIsFound) {
  const double Tj = 106.6457557;
  struct Case {
    const char* name;
    std::function<double(double)> g;
    double root;  // NaN: none
  };
  const Case cases[] = {
      {"the split's fraction jumps to one phase",
       [=](double T) { return T < Tj ? -1.0 : 0.0456 + 0.6 * (T - Tj); }, NAN},
      {"the split's fraction jumps to another branch",
       [=](double T) { return T < Tj ? -0.3 + 20.0 * (T - Tj) : 0.0456 + 0.6 * (T - Tj); }, NAN},
      {"a steep continuous fraction",
       [=](double T) { return 0.05 * std::tanh((T - Tj) / 1e-3); }, Tj},
      {"a fraction that rises as the root of its distance from a critical point",
       [=](double T) { return std::copysign(std::sqrt(std::fabs(T - Tj) / Tj), T - Tj); }, Tj},
      {"a fraction that meets its bound beside a one-phase side",
       [=](double T) { return T >= Tj ? 1.0 : 1e-6 - 0.002 * (Tj - T); }, Tj - 5e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int evaluations = 0;
    auto g = [&](double T, double& out) {
      ++evaluations;
      out = c.g(T);
      return true;
    };
    const double T = twofluid::rootWithin(g, 1e-3, 110.0, 50.0, 1500.0, true, 1e-7, 1e-9, 100.0);
    const int judged = evaluations;
    evaluations = 0;
    const double plain = twofluid::rootWithin(g, 1e-3, 110.0, 50.0, 1500.0, true, 1e-7, 1e-9);
    if (std::isnan(c.root)) {
      EXPECT_TRUE(std::isnan(T)) << T;
      EXPECT_TRUE(std::isnan(plain)) << plain;
      // The plain search closes the bracket to 1e-9 of T (37 and 34 evaluations); the jump is
      // told once it lies within 1e-6 of T (28 and 22).
      EXPECT_LE(judged, 28);
      EXPECT_GE(evaluations - judged, 9);
    } else {
      EXPECT_NEAR(T, c.root, 1e-6 * c.root);
      EXPECT_EQ(T, plain);
      EXPECT_EQ(judged, evaluations);
    }
  }
}

// The stream's own case of a fraction that jumps: PR CO2/CH4 30/70 at 55.6 kPa, PA 0.5 from
// 179.8 K, 300 K and 551.6 K. The Newton solve ends one phase at 106.5458995 K (from 551.6 K
// too: the ideal split there is one phase, and the solve starts where it has the fraction),
// and the search for the fraction's temperature closes on the jump at 106.6457557 K: refused
// naming the Newton end's state.
TEST_F(SplitJudge, AFractionThatJumpsIsRefusedNamingTheEnd) {
  const std::vector<double> z = {0.3, 0.7, 0, 0, 0};
  const char* says =
      "does not split at the vapour fraction specified: it is one phase at 55602.89599 Pa and "
      "106.5458995 K, on another root";
  for (const double T0 : {179.8, 300.0, 551.6}) {
    SCOPED_TRACE(T0);
    auto s = flashed("StreamPengRobinsonLiquidVapor", z, 55602.89599, T0, "PA", 0.5);
    ASSERT_FALSE(s->errors.value.empty());
    EXPECT_NE(messages(*s).find(says), std::string::npos) << messages(*s);
    EXPECT_EQ(s->nCalculations.value, 0);
  }
}

}  // namespace

namespace {

// The PC-SAFT kernel gas at 10 kPa splits at no vapour fraction of 0.5 between 50 K and the
// grid's start at 431.05 K: its water and CO2 condense, its methane does not, and the split's
// fraction falls from 0.98 at 162.5 K to no less than 0.59. The Newton solve ends at 82.35 K,
// where the feed's split has 0.6146, and the judge's search for the fraction's temperature
// steps down to 50 K in 3 % to find none: the refusal names the end. A one-phase split
// counts in that search by its kind alone, so none forms its nominal second phase: the
// vapour's model is asked for 13,108 states a flash (counted by the model's own log line).
class FractionSearchWork : public teststreams::WithPcsaftKernel {};

TEST_F(FractionSearchWork, OnePhasePointsFormNoNominalPhase) {
  auto s = teststreams::createStream<Stream>("StreamPcsaftLiquidVapor", Defaults("S", "work"));
  teststreams::setFeed(*s, 1e4, 431.052632, 0.001, teststreams::kernelFeed);
  dynamic_cast<Phase::Mass&>(s->at("Vphase")).fraction = Value(0.5);
  s->flashoption = std::string("PA");
  auto& two = dynamic_cast<StreamVlTx&>(*s);
  dynamic_cast<Diagnostic&>(two.VphaseGeneric->model()).setVerbosity(1);
  testing::internal::CaptureStdout();
  s->go(Calculatable::sequential, 0);
  const std::string log = testing::internal::GetCapturedStdout();
  long states = 0;
  for (std::size_t at = log.find("EosPcsaft::precompute"); at != std::string::npos;
       at = log.find("EosPcsaft::precompute", at + 1))
    ++states;
  // No state has the fraction: the flash is refused, naming the Newton end's split.
  EXPECT_NE(messages(*s).find("its phase split at 10000 Pa and 82.35155618 K has the vapour "
                              "fraction 0.6145672333"),
            std::string::npos)
      << messages(*s);
  EXPECT_GT(states, 0);
  EXPECT_LE(states, 16000);
}

}  // namespace
