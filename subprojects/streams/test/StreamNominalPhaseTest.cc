// The absent phase of a one-phase end of a cubic stream near a critical point of its
// mixture: Peng-Robinson's water-rich feed (CO2 0.05, CH4 0.03, H2O 0.9, N2 0.01, O2 0.01)
// at 30 MPa, 633.0-634.0 K, where the feed splits up to 633.572 K and is vapour past it. A
// sound end leaves its absent phase on a root of its kind (its raw pressure within 1e-6 of P),
// or, where its kind has no root at the state (the raw pressure at the end of its branch,
// EosInterface::branchEnd, beyond P), at that end: the rows decide the hold from the state,
// and the judge's split puts the absent phase on the density those rows give it. A hold named
// by the split's own successive substitution, which stops still moving here, leaves every one
// of the one-phase ends off its root or its end. At 633.572266 K the gas's incipient liquid
// sums to 1 + 1.8e-8 (the trial run to its end): the feed splits there at alfa 0.9959, 3.7e-11
// RT below it. Past it the trials run to their ends read every one-phase state vapour: the
// vapour-like trial reaches the feed, the liquid-like one a stationary point on the liquid's
// branch just above the plane (sum W 1 - 2.4e-7 at 633.6 K), the nominal liquid on its root.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"

namespace {

class NominalPhase : public teststreams::WithKernelComponents {};

struct Counts {
  int states = 0;
  int refused = 0;              // the flash refuses the state
  int twoPhase = 0;             // the feed splits: no absent phase
  int onRoot = 0;               // the absent phase on a root of its kind
  int atEnd = 0;                // its kind without a root, the phase at its branch's end
  int offItsRoot = 0;           // its kind with a root, the phase held off it
  int offItsEnd = 0;            // its kind without a root, the phase held off its end
  std::string offRoot, offEnd;  // the states held off their root, off their end
};

void classify(double T, Counts& n) {
  const double P = 30e6;
  auto s = teststreams::pt("StreamPengRobinsonLiquidVapor", P, T, {0.05, 0.03, 0.9, 0.01, 0.01});
  ++n.states;
  const std::string m = teststreams::messages(*s);
  if (m.find("is no solution of the stream's equations") != std::string::npos) {
    ++n.refused;
    return;
  }
  ASSERT_EQ(m, "") << T << " K";
  auto& two = dynamic_cast<StreamVlTx&>(*s);
  const double a = two.Vphase->fraction.toDouble();
  if (a > 0.0 && a < 1.0) {
    ++n.twoPhase;
    return;
  }
  const bool liquidAbsent = a == 1.0;
  Phase::Generic& absent = liquidAbsent ? *two.LphaseGeneric : *two.VphaseGeneric;
  auto& eos = dynamic_cast<Phase::EosInterface&>(absent.model());
  // The phase's composition normalised: its raw pressure is judged to 1e-6.
  double sum = 0.0;
  for (const Value& v : absent.x) sum += v.toDouble();
  std::vector<Value> x;
  for (const Value& v : absent.x) x.push_back(Value(v.toDouble() / sum));
  const Value t(T, "K");
  const Vector X(x);
  const double beta = eos.beta_.toDouble();
  const Value end = eos.branchEnd(
      t, X, One,
      liquidAbsent ? Orvan::Utility::PhaseType::liquid : Orvan::Utility::PhaseType::vapor);
  eos.precompute(t, X);
  const double raw = eos.eos(t, Value(beta), One).toDouble();
  const double atEnd = eos.eos(t, end, One).toDouble();
  const bool hasRoot = liquidAbsent ? !(atEnd > P) : !(atEnd < P);
  char text[200];
  std::snprintf(text, sizeof text, " %.2f K (%s absent: beta %.6g, raw %.9g Pa, end %.6g);", T,
                liquidAbsent ? "liquid" : "vapour", beta, raw, end.toDouble());
  if (std::fabs(raw / P - 1.0) <= 1e-6) {
    ++n.onRoot;
  } else if (!hasRoot && std::fabs(beta / end.toDouble() - 1.0) <= 1e-6) {
    ++n.atEnd;
  } else if (hasRoot) {
    ++n.offItsRoot;
    n.offRoot += text;
  } else {
    ++n.offItsEnd;
    n.offEnd += text;
  }
}

}  // namespace

TEST_F(NominalPhase, DISABLED_AbsentPhaseOfANearCriticalEndOnItsRootOrItsEnd) {
  Counts n;
  for (int k = 0; k <= 10; ++k) classify(633.0 + 0.1 * k, n);
  // Bisected towards the end of the split, as the CubicWater tests do.
  for (double T : {633.572266, 633.573242, 633.574036, 633.574219}) classify(T, n);
  EXPECT_EQ(n.states, 15);
  EXPECT_EQ(n.refused + n.twoPhase + n.onRoot + n.atEnd + n.offItsRoot + n.offItsEnd, n.states);
  EXPECT_EQ(n.refused, 0);
  EXPECT_EQ(n.twoPhase, 7);
  EXPECT_EQ(n.onRoot, 8);
  EXPECT_EQ(n.atEnd, 0);
  EXPECT_EQ(n.offItsRoot, 0) << n.offRoot;
  EXPECT_EQ(n.offItsEnd, 0) << n.offEnd;
}

// At 633.6 K the nominal liquid's substitution contracts by some 0.999 a step: the flash ends
// on the vapour with its liquid at the substitution's end run to a step below 1e-13 (6,664
// steps; reduced density 0.3065019791), to 1e-8, its raw pressure P's within 1e-9. Left by
// 600 plain steps at 0.30738, the rows' own substitution missed their tolerance by 8.7e-7.
TEST_F(NominalPhase, PastTheCriticalPointThePtFlashEndsOnTheVapourBesideItsStationaryLiquid) {
  const double P = 30e6, T = 633.6;
  auto s = teststreams::pt("StreamPengRobinsonLiquidVapor", P, T, {0.05, 0.03, 0.9, 0.01, 0.01});
  ASSERT_EQ(teststreams::messages(*s), "");
  auto& two = dynamic_cast<StreamVlTx&>(*s);
  EXPECT_EQ(two.Vphase->fraction.toDouble(), 1.0);
  auto& eos = dynamic_cast<Phase::EosInterface&>(two.LphaseGeneric->model());
  const double beta = eos.beta_.toDouble();
  EXPECT_NEAR(beta, 0.3065019791, 1e-8);
  const std::vector<double> x = {0.0466881779, 0.0275691088, 0.9075524765, 0.0090126592,
                                 0.0091775776};
  double sum = 0.0;
  for (const Value& v : two.LphaseGeneric->x) sum += v.toDouble();
  std::vector<Value> xn;
  for (std::size_t i = 0; i < x.size(); ++i) {
    xn.push_back(Value(two.LphaseGeneric->x[i].toDouble() / sum));
    EXPECT_NEAR(xn.back().toDouble(), x[i], 1e-8) << i;
  }
  const Value t(T, "K");
  eos.precompute(t, Vector(xn));
  EXPECT_NEAR(eos.eos(t, Value(beta), One).toDouble() / P, 1.0, 1e-9);
}
