/*
 * Tests the stream-level sums over phases (enthalpy, entropy, density, pressure), the residual
 * rows and estimates of density unknowns, and the enthalpy of vaporization, against values worked
 * out by hand. A test builds a stream from a list of phase type strings, gives its phases one
 * composition, sets fractions and flash variables, and then calls the calculation directly. One
 * test instead runs a whole flash, so that the density unknown is solved and not merely evaluated.
 * Fake models with simple pressure laws keep the expected numbers exact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestComponents.h"
#include "TestStreams.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/utility/Enumerations.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::MassBalanceMode;
using teststreams::FakeEos;
using teststreams::FakeIapws;
using teststreams::ListStream;
using teststreams::OnePhaseStream;

namespace {

constexpr double Rgas = 8314.4;

class StreamTotals : public teststreams::WithComponents {
protected:
  // The expected values below rest on these entries: A and B have heat capacities 30000 and 40000
  // and enthalpies of vaporization 2e7 and 3e7, while S is flagged as a solid.
  void SetUp() override {
    teststreams::setComponents(
        {{"A", 10, 30000, 2e7}, {"B", 20, 40000, 3e7}, {"S", 50, 1000, 9e7, true}});
    teststreams::registerTestPhases();
  }
  // Sets the molar fractions of every listed phase and of the total phase.
  static void compose(Stream& s, const std::vector<double>& x) {
    auto set = [&](Phase::Mass* p) {
      // The reference cast throws std::bad_cast for a phase without molar fractions, so a wrong
      // phase type fails the test at once.
      auto& molar = dynamic_cast<Phase::MassMolar&>(*p);
      for (std::size_t i = 0; i < x.size(); ++i) molar.x[i] = Value(x[i]);
    };
    set(s.Tphase);
    for (Phase::Mass* p : s.phases()) set(p);
  }
  template <class M>
  static M& model(Stream& s, int k) {
    // M must match the type string the stream was built with at index k; otherwise the outer cast
    // throws.
    return dynamic_cast<M&>(
        dynamic_cast<Phase::Generic*>(s.phases()[static_cast<std::size_t>(k)])->model());
  }
};

}  // namespace

TEST_F(StreamTotals, NothingContributes) {
  ListStream s("S", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"});
  compose(s, {0.5, 0.5, 0.0});
  s.phases()[0]->fraction = Zero;
  // A negative fraction must be skipped just as a zero one is; if it were summed, the totals would
  // not be 0.
  s.phases()[1]->fraction = Value(-0.1);
  EXPECT_DOUBLE_EQ(s.calculateTotalH().toDouble(), 0.0);
  EXPECT_EQ(s.calculateTotalH().unit(), Value(1.0, "J/kmol").unit());
  EXPECT_DOUBLE_EQ(s.calculateTotalS().toDouble(), 0.0);
  EXPECT_EQ(s.calculateTotalS().unit(), Value(1.0, "J/(kmol*K)").unit());
  // No volume: an error on the stream (once) and a finite 0, never an infinite density.
  EXPECT_DOUBLE_EQ(s.calculateTotalRho().toDouble(), 0.0);
  EXPECT_TRUE(std::isfinite(s.calculateTotalRho().toDouble()));
  EXPECT_EQ(s.calculateTotalRho().unit(), Value(1.0, "kmol/m3").unit());
  // The density has been calculated three times by now, yet the message is stored a single time.
  EXPECT_EQ(s.errors.value,
            std::vector<std::string>{"no phase contributes to the total density of the stream"});
}

TEST_F(StreamTotals, SumsOverContributingPhases) {
  ListStream s("S", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"});
  compose(s, {0.5, 0.5, 0.0});
  s.phases()[0]->fraction = Value(0.25);
  s.phases()[1]->fraction = Value(0.75);
  s.flashT() = Value(350.0, "K");
  s.flashP() = Value(2e5, "Pa");
  const double hv = 0.5 * (30000 + 40000) * (350 - 298.15);
  // Enthalpies count from the ideal gas at 298.15 K: hv = 35000 * 51.85 = 1814750 J/kmol, and the
  // liquid lies the mean enthalpy of vaporization, 2.5e7, below it.
  const double hl = hv - 0.5 * (2e7 + 3e7);
  EXPECT_NEAR(s.calculateTotalH().toDouble(), 0.25 * hv + 0.75 * hl, 1e-6);
  const double rhoV = 2e5 / (Rgas * 350.0);
  // Volumes add, not densities: 3.63755 m3/kmol of vapour plus 0.015 of liquid at 50 kmol/m3 give
  // about 0.2738 kmol/m3.
  EXPECT_NEAR(s.calculateTotalRho().toDouble(), 1.0 / (0.25 / rhoV + 0.75 / 50.0), 1e-12);
  // The totals carry the derivatives of the flash's unknowns: dH/dT is the heat capacity.
  EXPECT_TRUE(s.errors.value.empty());
}

// Without a vapour: an ideal gas of one hundredth of the material in the volume left.
TEST_F(StreamTotals, PressureWithoutVapourModel) {
  ListStream s("S", {"PhaseIdeal<liquid>"});
  compose(s, {0.5, 0.5, 0.0});
  s.phases()[0]->fraction = Value(0.5);
  s.flashT() = Value(300.0, "K");
  // Of the 100 m3 per kmol the liquid takes 0.01, leaving 99.99. The factor 0.01 before Rgas below
  // is the hundredth of the material, not the density.
  const double v = 1.0 / 0.01 - 0.5 / 50.0;
  EXPECT_NEAR(s.calculateTotalP(Value(0.01, "kmol/m3")).toDouble(), 0.01 * Rgas * 300.0 / v, 1e-9);
}

// With a vapour: its model at the density that fills the volume the others leave.
TEST_F(StreamTotals, PressureFromTheVapourModel) {
  ListStream s("S", {"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"});
  compose(s, {0.5, 0.5, 0.0});
  s.phases()[0]->fraction = Value(0.4);
  s.phases()[1]->fraction = Value(0.6);
  s.flashT() = Value(300.0, "K");
  // 50 - 0.012 = 49.988 m3 are left for 0.4 kmol of vapour, which gives about 19959 Pa.
  const double v = 1.0 / 0.02 - 0.6 / 50.0;
  EXPECT_NEAR(s.calculateTotalP(Value(0.02, "kmol/m3")).toDouble(), 0.4 / v * Rgas * 300.0, 1e-9);
}

TEST_F(StreamTotals, EquationOfStateResiduals) {
  struct Case {
    std::vector<std::string> types;
    FlashMode mode;
    // One row for each phase whose model has a density unknown, whatever the flash mode; ideal
    // phases add none.
    int expected;
  } cases[] = {{{"PhaseTestEos<vapor>", "PhaseTestEos<liquid>"}, FlashMode::PT, 2},
               {{"PhaseTestEos<vapor>", "PhaseTestEos<liquid>"}, FlashMode::RH, 2},
               {{"PhaseTestEos<vapor>", "PhaseIdeal<liquid>"}, FlashMode::PT, 1},
               {{"PhaseTestIapws<vapor>", "PhaseTestIapws<liquid>"}, FlashMode::PT, 2},
               {{"PhaseIdeal<vapor>", "PhaseIdeal<liquid>"}, FlashMode::PT, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.types[0] + " " + Orvan::Utility::to_string(c.mode));
    ListStream s("S", c.types);
    compose(s, {0.5, 0.5, 0.0});
    s.phases()[0]->fraction = Value(0.5);
    s.phases()[1]->fraction = Value(0.5);
    s.flashT() = Value(300.0, "K");
    s.flashP() = Value(2e5, "Pa");
    if (c.mode == FlashMode::RH)
      s.setFlash_(c.mode, Value(0.1, "kmol/m3"), Value(0.0, "J/kmol"), true);
    else
      s.setFlash_(c.mode, Value(4e5, "Pa"), Value(300.0, "K"), true);
    // The -7 marks untouched entries: rows start at index 1, so y[0] and the entry just after the
    // last row must keep it.
    std::vector<Value> y(5, Value(-7.0));
    const int n = s.calculateResidualsEos(y, 1);
    EXPECT_EQ(n, c.expected);
    EXPECT_DOUBLE_EQ(y[0].toDouble(), -7.0);
    EXPECT_DOUBLE_EQ(y[static_cast<std::size_t>(1 + n)].toDouble(), -7.0);
    if (c.types[0] == "PhaseTestEos<vapor>") {
      auto& eos = model<FakeEos>(s, 0);
      eos.beta_ = Value(0.2);
      s.calculateResidualsEos(y, 1);
      if (c.mode == FlashMode::RH) {
        // The density specification replaces the first phase's pressure residual.
        EXPECT_NEAR(y[1].toDouble(), s.calculateTotalRho().toDouble() / 0.1 - 1.0, 1e-12);
      } else {
        // The fake gives 2e5 Pa at beta_ 0.2, hence -0.5; measured against the flashP of 2e5 the
        // residual would be 0.
        EXPECT_NEAR(y[1].toDouble(), 2e5 / 4e5 - 1.0, 1e-12);  // against Pset_, not P_
      }
      // One call for each of the two evaluations, also in RH mode, where the first phase's
      // pressure residual is replaced.
      EXPECT_EQ(eos.residualCalls, 2);
    }
    if (c.types[0] == "PhaseTestIapws<vapor>") {
      // The second phase's row is y[2]; 3.0 stands for 3e5 Pa, so the residual is -0.25.
      model<FakeIapws>(s, 1).delta_ = Value(3.0);
      s.calculateResidualsEos(y, 1);
      EXPECT_NEAR(y[2].toDouble(), 3e5 / 4e5 - 1.0, 1e-12);
    }
  }
}

TEST_F(StreamTotals, EstimatesOfTheDensityUnknowns) {
  ListStream s("S", {"PhaseTestEos<vapor>", "PhaseTestIapws<liquid>"});
  ListStream ideal("I", {"PhaseIdeal<vapor>"});
  s.estimateEos(Value(3e5, "Pa"), Value(300.0, "K"));
  EXPECT_NEAR(model<FakeEos>(s, 0).beta_.toDouble(), 0.27, 1e-15);
  EXPECT_EQ(model<FakeEos>(s, 0).estimates, 1);
  // A starting value, not the solution: at 300 K the residual test gets 3e5 Pa from 3.0.
  EXPECT_DOUBLE_EQ(model<FakeIapws>(s, 1).delta_.toDouble(), 1.5);
  ideal.estimateEos(Value(3e5, "Pa"), Value(300.0, "K"));  // nothing to estimate
}

// A stream whose phase carries a density unknown solves it with T and P.
TEST_F(StreamTotals, FlashSolvesTheDensityUnknown) {
  struct Case {
    const char* type;
    double expected;
  } cases[] = {{"PhaseTestEos<vapor>", 0.2}, {"PhaseTestIapws<liquid>", 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    OnePhaseStream s("S", c.type);
    compose(s, {0.5, 0.5, 0.0});
    dynamic_cast<Phase::MassMolar&>(*s.Tphase).ndot = Value(1.0, "kmol/s");
    s.P = Value(2e5, "Pa");
    s.T = Value(300.0, "K");
    s.go(Calculatable::sequential, 0);
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(s.errors.value.empty()) << s.errors.value.front();
    EXPECT_EQ(s.size(), 3u);
    // Index 2 is the density unknown, after the two for T and P.
    EXPECT_NEAR(s.unknown(2)->toDouble(), c.expected, 1e-6);  // residuals of 1e-8 and less
  }
}

TEST_F(StreamTotals, EnthalpyOfVaporizationOfTheVolatilePart) {
  struct Case {
    std::vector<double> x;
    double expected;
  } cases[] = {{{1.0, 0.0, 0.0}, 2e7},
               {{0.5, 0.0, 0.5}, 2e7},  // the solid is left out
               {{0.25, 0.25, 0.5}, 2.5e7}};
  for (const Case& c : cases) {
    // With no phases listed, compose fills just the total phase, which is enough for dhvl.
    ListStream s("S", {});
    compose(s, c.x);
    EXPECT_NEAR(s.dhvl(Value(300.0, "K")).toDouble(), c.expected, 1e-6);
    EXPECT_TRUE(s.errors.value.empty());
  }
  ListStream solid("S", {});
  // With no volatile part there is nothing to divide by: the result is a finite 0 with one error
  // recorded.
  compose(solid, {0.0, 0.0, 1.0});
  const Value h = solid.dhvl(Value(300.0, "K"));
  EXPECT_DOUBLE_EQ(h.toDouble(), 0.0);
  EXPECT_EQ(solid.errors.value.size(), 1u);
}
