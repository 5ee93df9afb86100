/*
 * Checks how a stream's listed phases share its total flow and how their properties add up to the
 * total phase's. A test builds a ListStream from phase type names, puts flow and composition on
 * the total phase with feed and, where there are several phases, sets their fractions. It then
 * calls calculateXnoFlash for the balance alone, or calculateX where enthalpies are wanted as
 * well. Results are read back from the phases and the total phase, and from the errors and
 * warnings the stream collected, so the inputs must be in place before the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestComponents.h"
#include "TestStreams.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/utility/Enumerations.h"

using Orvan::Utility::MassBalanceMode;
using teststreams::ListStream;

namespace {

class StreamBalance : public teststreams::WithComponents {
protected:
  void SetUp() override {
    // The expected values below use these figures as molar mass (10 and 20, so an equimolar mix
    // has 15 kg/kmol), molar heat capacity and heat of vaporisation.
    teststreams::setComponents({{"A", 10, 30000, 2e7}, {"B", 20, 40000, 3e7}});
  }
  // A total phase of the given molar flow, half A and half B.
  static void feed(Stream& s, double ndot) {
    // The cast is to a reference, so a total phase without molar data throws std::bad_cast instead
    // of yielding null.
    auto& t = dynamic_cast<Phase::MassMolar&>(*s.Tphase);
    t.ndot = Value(ndot, "kmol/s");
    t.x[0] = Value(0.5);
    t.x[1] = Value(0.5);
  }
  // Fractions go to the phases in list order with no bounds check, so the vector must not be
  // longer than the stream's phase list.
  static void setFractions(Stream& s, const std::vector<double>& fractions) {
    for (std::size_t k = 0; k < fractions.size(); ++k)
      s.phases()[k]->fraction = Value(fractions[k]);
  }
};

}  // namespace

TEST_F(StreamBalance, OneListedPhaseIsNotDistributed) {
  ListStream s("S", {"PhaseIdeal<vapor>"});
  feed(s, 2.0);
  // No fraction is set here, so the flow is compared with what the phase held before the call, not
  // with a fixed number.
  const double before = s.phases()[0]->totalFlow().toDouble();
  s.calculateXnoFlash(MassBalanceMode::Nx);
  EXPECT_DOUBLE_EQ(s.Tphase->mdot.toDouble(), 2.0 * 15.0);
  EXPECT_DOUBLE_EQ(s.phases()[0]->totalFlow().toDouble(), before);
  EXPECT_TRUE(s.errors.value.empty());
  EXPECT_TRUE(s.warnings.value.empty());
}

TEST_F(StreamBalance, PhasesGetTheirShareAndTheLastTheRest) {
  ListStream s("S", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>", "PhaseIdeal<liquid>"});
  feed(s, 2.0);
  // The fractions add up to 1.65 on purpose: the last flow is 0.9 * 2.0 = 1.8, while the last
  // fraction ends as 1 - 0.25 - 0.5 = 0.25.
  setFractions(s, {0.25, 0.5, 0.9});
  s.calculateXnoFlash(MassBalanceMode::Nx);
  // The last phase's flow comes from its fraction as the flash left it; then the fraction
  // becomes one minus the others.
  EXPECT_DOUBLE_EQ(s.phases()[0]->totalFlow().toDouble(), 0.5);
  EXPECT_DOUBLE_EQ(s.phases()[1]->totalFlow().toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(s.phases()[2]->totalFlow().toDouble(), 1.8);
  EXPECT_DOUBLE_EQ(s.phases()[2]->fraction.toDouble(), 0.25);
  EXPECT_DOUBLE_EQ(s.phases()[1]->mdot.toDouble(), 15.0);  // the phase balanced itself
  EXPECT_TRUE(s.errors.value.empty());
}

TEST_F(StreamBalance, ZeroFlowIsSplitEqually) {
  ListStream s("S", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>", "PhaseIdeal<liquid>"});
  feed(s, 0.0);
  // The equal thirds expected below cannot come from these values: the remainder rule would give
  // the last phase 1 - 1.4 = -0.4.
  setFractions(s, {0.7, 0.7, 0.7});
  s.calculateXnoFlash(MassBalanceMode::Nx);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(s.phases()[k]->fraction.toDouble(), 1.0 / 3, 1e-15);
    EXPECT_DOUBLE_EQ(s.phases()[k]->totalFlow().toDouble(), 0.0);
  }
  EXPECT_EQ(s.warnings.value, std::vector<std::string>{"zero material flow"});
  EXPECT_TRUE(s.errors.value.empty());
}

TEST_F(StreamBalance, MaterialFlowChecks) {
  // The cases bracket the limits on both sides of zero: a tiny flow of either sign counts as zero
  // and only warns, -1e-12 is an error without the zero warning, and 1e-12 passes silently.
  struct Case {
    double flow;
    std::vector<std::string> errors, warnings;
  } cases[] = {{-1e-12, {"negative material flow"}, {}},
               {-1e-13, {}, {"zero material flow"}},
               {2.220446049250313e-13, {}, {"zero material flow"}},
               {1e-12, {}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flow);
    // A new stream for each case keeps messages of one case out of the next.
    ListStream s("S", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"});
    feed(s, c.flow);
    setFractions(s, {0.5, 0.5});
    s.calculateXnoFlash(MassBalanceMode::Nx);
    EXPECT_EQ(s.errors.value, c.errors);
    EXPECT_EQ(s.warnings.value, c.warnings);
  }
}

TEST_F(StreamBalance, PhaseFractionChecks) {
  struct Case {
    double first;
    std::vector<std::string> errors;
    // The last phase's fraction after the call, one minus first; it is stored even when errors are
    // recorded, as 1 - 1.2 = -0.2 shows.
    double last;
  } cases[] = {
      {1.2,
       {"phase fraction larger than one in Stream::calculateXnoFlash",
        "sum of phase fractions exceeds one"},
       -0.2},
      {-1e-8, {}, 1.0 + 1e-8},  // within the tolerance
      {-1e-6, {"negative phase fraction in Stream::calculateXnoFlash"}, 1.0 + 1e-6},
      {1.0 + 1e-8, {}, -1e-8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    ListStream s("S", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"});
    feed(s, 1.0);
    // The 0.5 is only a starting value that the balance overwrites with the remainder.
    setFractions(s, {c.first, 0.5});
    s.calculateXnoFlash(MassBalanceMode::Nx);
    EXPECT_EQ(s.errors.value, c.errors);
    EXPECT_NEAR(s.phases()[1]->fraction.toDouble(), c.last, 1e-15);
  }
}

// Phases and total phase get their properties at the stream's P and T; the total phase's
// enthalpy is the fraction-weighted sum of the phases'.
TEST_F(StreamBalance, PropertiesOfPhasesAndTotal) {
  ListStream s("S", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"});
  feed(s, 1.0);
  s.T = Value(350.0, "K");
  for (Phase::Mass* phase : s.phases()) {
    auto& molar = dynamic_cast<Phase::MassMolar&>(*phase);
    // The expected enthalpies assume equimolar phases, so each phase needs its own composition
    // besides the one feed gives the total phase.
    molar.x[0] = Value(0.5);
    molar.x[1] = Value(0.5);
  }
  setFractions(s, {0.4, 0.6});
  s.calculateX(MassBalanceMode::Nx);
  // Enthalpy counts from vapour at 298.15 K: hv is 35000 * 51.85 = 1814750 J/kmol, and the liquid
  // lies 2.5e7 lower at -23185250. The weighted total is then -13185250.
  const double hv = 0.5 * 30000 * (350 - 298.15) + 0.5 * 40000 * (350 - 298.15);
  const double hl = hv - 0.5 * 2e7 - 0.5 * 3e7;
  auto H = [](Phase::Mass* p) {
    return dynamic_cast<Phase::MassMolarProperties&>(*p).H.toDouble();
  };
  EXPECT_NEAR(H(s.phases()[0]), hv, 1e-6);
  EXPECT_NEAR(H(s.phases()[1]), hl, 1e-6);
  EXPECT_NEAR(H(s.Tphase), 0.4 * hv + 0.6 * hl, 1e-6);
}

TEST_F(StreamBalance, CutCopyKeepsTheTotalEnthalpy) {
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut);
    ListStream s("S", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"});
    feed(s, 1.0);
    setFractions(s, {1.0, 0.0});
    if (cut) s.cutsource = std::string("S0");
    auto& total = dynamic_cast<Phase::MassMolarProperties&>(*s.Tphase);
    // A marker the calculation would not produce: without a cut source the total is recomputed to
    // about 0, so finding 123 afterwards shows that it was left alone.
    total.H = Value(123.0, "J/kmol");
    for (Phase::Mass* phase : s.phases()) {
      auto& molar = dynamic_cast<Phase::MassMolar&>(*phase);
      molar.x[0] = Value(0.5);
      molar.x[1] = Value(0.5);
    }
    s.calculateX(MassBalanceMode::Nx);
    if (cut)
      EXPECT_DOUBLE_EQ(total.H.toDouble(), 123.0);
    else
      EXPECT_NEAR(total.H.toDouble(), 0.0, 1e-9);  // vapour of A at 298.15 K
  }
}
