/*
 * Checks how a flash stores a specification, picks start values, forms residuals and solves for
 * temperature, pressure and density roots, against numbers worked out by hand. A full solve runs
 * setFlash_, estimate, solveFlash in that order: mode and set-points first, then start values from
 * them and a guess, then the iteration. The residual tests leave out the last two steps and write
 * T_ and P_ directly. Loops over cases build a new flash per case, because mode, set-points,
 * iteration count and clip record live in the object. The last group splits inert solids from the
 * fluid and needs a component list installed first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "FlashFixture.h"
#include "TestComponents.h"
#include "orvan/core/Scaler.h"
#include "orvan/core/SolverNleRecipes.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::ScalingMode;
using teststreams::FlashFixture;

namespace {

// Set-points must carry the unit their mode expects, since setFlash_ throws on a wrong one; these
// helpers keep the unit next to the number in the case tables.
Value K(double t) { return Value(t, "K"); }
Value Pa(double p) { return Value(p, "Pa"); }
Value Jkmol(double h) { return Value(h, "J/kmol"); }

// Recomputes the whole block at offset 0 from the present T_, P_ and set-points, then reads one
// entry, so a test may change the state between calls. The index is not range checked: 0 is the
// specification, 1 the pressure, and density roots follow.
double residual(FlashFixture& f, int i) {
  f.calculateResiduals(f.residuals, 0);
  return f.residuals[static_cast<std::size_t>(i)].toDouble();
}

}  // namespace

TEST(FlashBase, FreshFlashHoldsTheReferenceState) {
  FlashFixture f;
  EXPECT_DOUBLE_EQ(f.Temperature().toDouble(), 298.15);
  EXPECT_DOUBLE_EQ(f.Pressure().toDouble(), 101325.0);
  EXPECT_EQ(f.flashMode(), FlashMode::PT);
  EXPECT_TRUE(f.isIdeal());
  EXPECT_FALSE(f.zeroResiduals());
  EXPECT_DOUBLE_EQ(f.Hset().toDouble(), 0.0);
  // The set-points carry their units even before any specification has been given.
  EXPECT_EQ(f.Hset().unit(), Value(1.0, "J/kmol").unit());
  EXPECT_EQ(f.Sset().unit(), Value(1.0, "J/(kmol*K)").unit());
  EXPECT_EQ(f.rhoset().unit(), Value(1.0, "kmol/m3").unit());
  EXPECT_EQ(f.tagof(), "single phase Flash objective function");
}

// The unknowns are T, P, then the density unknowns, each with its scaler.
TEST(FlashSetup, UnknownOrderScalersAndSolverLimits) {
  FlashFixture f(2);
  ASSERT_EQ(f.size(), 4u);
  const char* tags[] = {"T", "P", "beta[0]", "beta[1]"};
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(f.unknownTag(i), tags[i]);
  // Addresses are compared, not values: the solver must work on the flash's own members, so that a
  // solved step is at once visible through Temperature() and Pressure().
  EXPECT_EQ(f.unknown(0), &f.Temperature());
  EXPECT_EQ(f.unknown(1), &f.Pressure());
  EXPECT_EQ(f.unknown(2), &f.betas[0]);
  // The density unknowns take their range from the zero and one the fixture passes to setup_. The
  // pressure range is not a limit on the solution: the solves below end at 2e5 Pa, above its xmax
  // of 101325.
  struct Expected {
    ScalingMode mode;
    double xmin, xmax;
  } expected[] = {{ScalingMode::log, 50.0, 1500.0},
                  {ScalingMode::log, 1.0, 101325.0},
                  {ScalingMode::rational, 0.0, 1.0},
                  {ScalingMode::rational, 0.0, 1.0}};
  for (unsigned i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.scaler(i).mode(), expected[i].mode);
    EXPECT_DOUBLE_EQ(f.scaler(i).xmin(), expected[i].xmin);
    EXPECT_DOUBLE_EQ(f.scaler(i).xmax(), expected[i].xmax);
    EXPECT_DOUBLE_EQ(f.scaler(i).ymin(), 1.0);
    EXPECT_DOUBLE_EQ(f.scaler(i).ymax(), 10.0);
  }
  auto* s = dynamic_cast<SolverNleRecipes*>(f.solver());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->size(), 4);
  EXPECT_EQ(s->maximumIterations(), 500);
  EXPECT_DOUBLE_EQ(s->maximumStepSize(), 0.5);
  EXPECT_DOUBLE_EQ(s->ALF(), 1e-7);
  EXPECT_DOUBLE_EQ(s->TOLX(), 1e-7);
  // The solve test's 1e-7 margin on the density root leans on this tolerance; loosening it means
  // revisiting that margin.
  EXPECT_DOUBLE_EQ(s->TOLF(), 1e-8);
  EXPECT_DOUBLE_EQ(s->TOLMIN(), 1e-6);
}

TEST(FlashSetup, BoundsMustMatchTheUnknowns) {
  FlashFixture f;
  Value beta;
  // One unknown comes with no lower bound and one upper bound, so the lists differ in length and
  // the setup is refused.
  EXPECT_THROW(f.setup_({&beta}, {}, {&one}), Error);
}

// Residual block: specification, pressure, density roots.
TEST(FlashResiduals, PtBlockInOrder) {
  FlashFixture f(1);
  // Both set-points differ from the state written next, so a swapped order or sign shows. T is 1 K
  // above its set-point and gives -1000/298.15 = -3.354, set-point minus state; P is 101325 Pa
  // above and gives +1, state minus set-point.
  f.setFlash_(FlashMode::PT, Pa(2e5), K(350.0), true);
  f.T() = K(351.0);
  f.P() = Pa(2e5 + 101325.0);
  f.betas[0] = Value(0.5);
  EXPECT_EQ(f.calculateResiduals(f.residuals, 0), 3);
  EXPECT_NEAR(f.residuals[0].toDouble(), -1000.0 / 298.15, 1e-12);
  EXPECT_NEAR(f.residuals[1].toDouble(), 1.0, 1e-12);
  EXPECT_NEAR(f.residuals[2].toDouble(), 0.5 - 0.2, 1e-15);
  EXPECT_EQ(f.prepared, 1);
}

// The residual is (H + offset)/(Hset + offset) - 1, where the offset of 1 J/kmol avoids a division
// by zero. At 300 K, H = 30000 * 1.85 = 55500: Hset 0 gives 55501/1 - 1 = 55500, and Hset 45000
// gives 55500/45000 - 1 = 0.2333. The case of -0.1 shows that the limit applies to the magnitude.
TEST(FlashResiduals, EnthalpyOffsetOnlyNearZero) {
  struct Case {
    double Hset, T, expected;
  } cases[] = {
      // Hset 0: offset 1 J/kmol, so the residual is H in J/kmol.
      {0.0, 300.0, FlashFixture::cp * (300.0 - 298.15)},
      {0.05, 300.0, (FlashFixture::cp * 1.85 + 1.0) / 1.05 - 1.0},
      // From 0.1 J/kmol on there is no offset: H/Hset - 1.
      {0.1, 300.0, FlashFixture::cp * 1.85 / 0.1 - 1.0},
      {-0.1, 298.15, -1.0},
      {45000.0, 300.0, FlashFixture::cp * 1.85 / 45000.0 - 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Hset);
    FlashFixture f;
    f.setFlash_(FlashMode::PH, P0, Jkmol(c.Hset), true);
    f.T() = K(c.T);
    // The margin is relative above 1 and absolute below, because the expected values run from -1
    // to about 555000, where a fixed 1e-9 would be lost in rounding.
    EXPECT_NEAR(residual(f, 0), c.expected, 1e-9 * std::max(1.0, std::fabs(c.expected)));
  }
}

TEST(FlashResiduals, EntropySpecification) {
  FlashFixture f;
  const double S = FlashFixture::cp * std::log(320.0 / 298.15);
  // P_ is still the reference pressure of a new flash, so the pressure term of S vanishes. The
  // set-point is twice the entropy at 320 K, hence S/(2S) - 1 = -0.5.
  f.setFlash_(FlashMode::PS, P0, Value(2.0 * S, "J/(kmol*K)"), true);
  f.T() = K(320.0);
  EXPECT_NEAR(residual(f, 0), -0.5, 1e-12);
}

// In RT and RH the pressure residual compares with the pressure at the set density.
TEST(FlashResiduals, DensityModesUseTheTotalPressure) {
  FlashFixture f;
  // This leaves a Pset of 3e5 Pa behind on purpose. The pressure at the set density is 0.05 *
  // 8314.4 * 300 = 124716 Pa, so the residual is -0.244; comparing with the stale Pset would give
  // -1.974.
  f.setFlash_(FlashMode::PT, Pa(3e5), K(300.0), true);
  const Value rho(0.05, "kmol/m3");
  f.setFlash_(FlashMode::RT, rho, K(300.0), true);
  EXPECT_DOUBLE_EQ(f.Pset().toDouble(), 3e5);  // kept from the PT specification
  f.T() = K(300.0);
  f.P() = Pa(1e5);
  const double expected = (1e5 - 0.05 * 8314.4 * 300.0) / 101325.0;
  EXPECT_NEAR(residual(f, 1), expected, 1e-12);
  EXPECT_NEAR(residual(f, 0), 0.0, 1e-12);
}

// The first value is a pressure or a density, the second a temperature, an enthalpy or an entropy.
// The member pointers name the two getters that must return them, so a new mode needs just a row
// here.
TEST(FlashSetFlash, SetPointsPerMode) {
  struct Case {
    FlashMode mode;
    Value first, second;
    const Value& (FlashBase::*a)() const;
    const Value& (FlashBase::*b)() const;
  } cases[] = {
      {FlashMode::PT, Pa(2e5), K(310.0), &FlashBase::Pset, &FlashBase::Tset},
      {FlashMode::PH, Pa(3e5), Jkmol(-5e4), &FlashBase::Pset, &FlashBase::Hset},
      {FlashMode::RH, Value(2.0, "kmol/m3"), Jkmol(7.0), &FlashBase::rhoset, &FlashBase::Hset},
      {FlashMode::RT, Value(3.0, "kmol/m3"), K(250.0), &FlashBase::rhoset, &FlashBase::Tset},
      {FlashMode::PS, Pa(4e5), Value(11.0, "J/(kmol*K)"), &FlashBase::Pset, &FlashBase::Sset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Orvan::Utility::to_string(c.mode));
    FlashFixture f;
    f.setFlash_(c.mode, c.first, c.second, true);
    EXPECT_EQ(f.flashMode(), c.mode);
    EXPECT_DOUBLE_EQ((static_cast<const FlashBase&>(f).*c.a)().toDouble(), c.first.toDouble());
    EXPECT_DOUBLE_EQ((static_cast<const FlashBase&>(f).*c.b)().toDouble(), c.second.toDouble());
  }
}

// A refused mode leaves the stored mode and every set-point as they were.
TEST(FlashSetFlash, StrictRefusalChangesNothing) {
  struct Case {
    int mode;
    const char* name;
  } cases[] = {{2, "PA"}, {7, "SA"}, {0, "Null"}, {8, "Null"}, {-3, "Null"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    FlashFixture f;
    // A valid specification goes in first, with numbers unlike those of the refused call, so that
    // any partly stored value would show.
    f.setFlash_(FlashMode::PH, Pa(2e5), Jkmol(100.0), true);
    try {
      f.setFlash_(static_cast<FlashMode>(c.mode), Pa(9e5), Jkmol(900.0), true);
      // FAIL() returns from the test instead of throwing an Error, so the catch below cannot
      // swallow it.
      FAIL() << "not refused";
    } catch (Error& e) {
      EXPECT_NE(e.message().find(std::string("Unrecognized Flash mode: ") + c.name),
                std::string::npos)
          << e.message();
      EXPECT_NE(e.message().find("Called from function: Flash::setFlash_"), std::string::npos);
    }
    EXPECT_EQ(f.flashMode(), FlashMode::PH);
    EXPECT_DOUBLE_EQ(f.Pset().toDouble(), 2e5);
    EXPECT_DOUBLE_EQ(f.Hset().toDouble(), 100.0);
  }
}

TEST(FlashSetFlash, LenientVapourFractionModeStoresOnlyTheMode) {
  FlashFixture f;
  f.setFlash_(FlashMode::PT, Pa(2e5), K(310.0), true);
  f.setFlash_(FlashMode::PA, Pa(9e5), Value(0.5), false);
  EXPECT_EQ(f.flashMode(), FlashMode::PA);
  EXPECT_DOUBLE_EQ(f.Pset().toDouble(), 2e5);
  EXPECT_DOUBLE_EQ(f.Tset().toDouble(), 310.0);
}

TEST(FlashSetFlash, SetPointOfTheWrongUnitChangesNothing) {
  FlashFixture f;
  f.setFlash_(FlashMode::PT, Pa(2e5), K(310.0), true);
  // The pressure is valid and the second value is a temperature where PH wants an enthalpy. Pset
  // must still be 2e5 afterwards, so both values have to be checked before either is stored.
  EXPECT_THROW(f.setFlash_(FlashMode::PH, Pa(5e5), K(400.0), true), Error);
  EXPECT_EQ(f.flashMode(), FlashMode::PT);
  EXPECT_DOUBLE_EQ(f.Pset().toDouble(), 2e5);
}

TEST(FlashEstimate, StartValuesPerMode) {
  struct Case {
    FlashMode mode;
    Value first, second;
    double P, T;  // expected start values
  } cases[] = {
      {FlashMode::PT, Pa(2e5), K(310.0), 2e5, 310.0},
      {FlashMode::PH, Pa(3e5), Jkmol(1.0), 3e5, 420.0},
      {FlashMode::PS, Pa(4e5), Value(1.0, "J/(kmol*K)"), 4e5, 420.0},
      {FlashMode::RH, Value(1.0, "kmol/m3"), Jkmol(1.0), 7e5, 420.0},
      {FlashMode::RT, Value(1.0, "kmol/m3"), K(330.0), 7e5, 330.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Orvan::Utility::to_string(c.mode));
    FlashFixture f(1);
    f.setFlash_(c.mode, c.first, c.second, true);
    // A count left from an earlier solve; estimate must reset it to 0.
    f.solver()->iterations_ = 17;
    // A specified P or T wins over the guess. In RH and RT the pressure comes from the guess, as
    // the set density does not enter the start value, and T is guessed wherever the mode does not
    // fix it.
    f.estimate(Pa(7e5), K(420.0));
    EXPECT_DOUBLE_EQ(f.Pressure().toDouble(), c.P);
    EXPECT_DOUBLE_EQ(f.Temperature().toDouble(), c.T);
    EXPECT_EQ(f.niter(), 0);
    EXPECT_EQ(f.eosEstimates, 1);
  }
  FlashFixture f;
  f.setFlash_(FlashMode::PA, Pa(3e5), Value(0.5), false);
  f.estimate(Pa(7e5), K(420.0));
  EXPECT_DOUBLE_EQ(f.Pressure().toDouble(), 101325.0);  // PA keeps Pset_
  EXPECT_DOUBLE_EQ(f.Temperature().toDouble(), 420.0);
  // Without strict checking setFlash_ accepts even an unknown mode, and the error comes from
  // estimate instead.
  f.setFlash_(static_cast<FlashMode>(9), Pa(3e5), Value(0.5), false);
  EXPECT_THROW(f.estimate(Pa(7e5), K(420.0)), Error);
}

// Worked solves of the closed-form gas: the specification fixes T (and P).
TEST(FlashSolve, SolvesEachSupportedMode) {
  const double Tsol = 350.0, Psol = 2e5;
  const Value H = Jkmol(FlashFixture::cp * (Tsol - 298.15));
  const Value S(FlashFixture::cp * std::log(Tsol / 298.15) - 8314.4 * std::log(Psol / 101325.0),
                "J/(kmol*K)");
  const Value rho(Psol / (8314.4 * Tsol), "kmol/m3");
  struct Case {
    FlashMode mode;
    Value first, second;
  } cases[] = {{FlashMode::PT, Pa(Psol), K(Tsol)},
               {FlashMode::PH, Pa(Psol), H},
               {FlashMode::PS, Pa(Psol), S},
               {FlashMode::RT, rho, K(Tsol)},
               {FlashMode::RH, rho, H}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Orvan::Utility::to_string(c.mode));
    FlashFixture f(1);
    f.setFlash_(c.mode, c.first, c.second, true);
    // For PT this already puts T and P on the solution. The density unknown still has to move from
    // 0.3 to 0.2, which is why the iteration count is above 0 in that mode too.
    f.estimate(Pa(1.5e5), K(300.0));
    const int code = f.solveFlash(false, false);
    EXPECT_EQ(code, 0) << f.message(code);
    EXPECT_TRUE(f.converged());
    EXPECT_NEAR(f.Temperature().toDouble(), Tsol, 1e-6);
    EXPECT_NEAR(f.Pressure().toDouble(), Psol, 1e-3);
    EXPECT_NEAR(f.betas[0].toDouble(), 0.2, 1e-7);  // the solver stops at TOLF
    EXPECT_GT(f.niter(), 0);
    EXPECT_TRUE(f.clipError().empty());
  }
}

TEST(FlashSolve, SimultaneousOnlyKeepsTheSkipFlag) {
  FlashFixture f;
  f.setFlash_(FlashMode::PT, Pa(2e5), K(350.0), true);
  // Lies above the 1500 K at which clipping stops, so an unchanged 2000 K proves that this path
  // returns before clip_.
  f.T() = K(2000.0);
  EXPECT_EQ(f.solveFlash(true, true), 0);
  EXPECT_TRUE(f.zeroResiduals());
  EXPECT_DOUBLE_EQ(f.Temperature().toDouble(), 2000.0);  // not even clipped
  EXPECT_EQ(f.solveFlash(true, false), 0);
  EXPECT_FALSE(f.zeroResiduals());
}

// With skip set the residuals are zero from the start: only clip_ moves T_ and P_.
TEST(FlashSolve, SkipOnlyClips) {
  FlashFixture f(1);
  f.setFlash_(FlashMode::PT, Pa(2e5), K(350.0), true);
  f.T() = K(2000.0);
  f.P() = Pa(1e-7);
  f.betas[0] = Value(0.7);
  EXPECT_EQ(f.solveFlash(false, true), 0);
  EXPECT_DOUBLE_EQ(f.Temperature().toDouble(), 1500.0);
  // The lower clip limit of the pressure is 1e-5 Pa, well below the scaler's xmin of 1 Pa; the two
  // limits are separate. Pulling a finite value back into range leaves clipError empty, unlike a
  // NaN.
  EXPECT_DOUBLE_EQ(f.Pressure().toDouble(), 1e-5);
  EXPECT_DOUBLE_EQ(f.betas[0].toDouble(), 0.7);
  EXPECT_TRUE(f.clipError().empty());
  // Zero residuals: one per unknown, each carrying only its unknown's derivative.
  EXPECT_EQ(f.calculateResiduals(f.residuals, 0), 3);
  for (const Value& y : f.residuals) EXPECT_EQ(y.toDouble(), 0.0);
}

TEST(FlashSolve, NanTemperatureIsClippedAndRecorded) {
  FlashFixture f;
  f.setFlash_(FlashMode::PT, Pa(2e5), K(350.0), true);
  f.T() = K(std::numeric_limits<double>::quiet_NaN());
  f.solveFlash(false, true);
  // NaN ends at the upper limit. As T_ is finite from here on, the second solve has nothing to
  // record, and its empty clipError shows that the old record was cleared.
  EXPECT_DOUBLE_EQ(f.Temperature().toDouble(), 1500.0);
  EXPECT_EQ(f.outcome().kind, FlashOutcome::Kind::notANumber);
  EXPECT_NE(f.clipError().find("temperature"), std::string::npos);  // names the unknown
  // The next solve starts with a clean record.
  f.solveFlash(false, true);
  EXPECT_TRUE(f.clipError().empty());
  EXPECT_TRUE(f.outcome().succeeded());
}

TEST(FlashPhaseQueries, SinglePhaseAnswers) {
  FlashFixture f;
  EXPECT_DOUBLE_EQ(f.Fraction(Orvan::Utility::PhaseIndex::liquid2, true).toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(f.Sumx(Orvan::Utility::PhaseIndex::vapor).toDouble(), 0.0);
  EXPECT_THROW(f.X(Orvan::Utility::PhaseIndex::vapor), Error);
}

namespace {

using teststreams::ComponentData;

class FlashInertSolids : public teststreams::WithComponents {
protected:
  void SetUp() override {
    // The solid is put in the middle, at index 1, so that a split which assumed solids come first
    // or last would fail.
    teststreams::setComponents({{"A", 10, 1, 0}, {"S", 20, 1, 0, true}, {"B", 30, 1, 0}});
  }
  std::vector<Quantity> fractions(std::vector<double> x) {
    std::vector<Quantity> q;
    for (std::size_t i = 0; i < x.size(); ++i)
      q.emplace_back("x[" + std::to_string(i) + "]", "", x[i], "", nullptr);
    return q;
  }
};

}  // namespace

// Each part is divided by its own sum: 0.5 and 0.3 sum to 0.8 and give 0.625 and 0.375. A part
// that sums to 0 stays all zero. A negative entry is left out of the sum, so 0.2 and -0.1 give a
// fluid fraction of 0.2, not 0.1.
TEST_F(FlashInertSolids, SplitsAndNormalisesBothParts) {
  struct Case {
    std::vector<double> total, inert, fluid;
    double inertFraction, fluidFraction;
  } cases[] = {
      {{0.5, 0.2, 0.3}, {0, 1, 0}, {0.625, 0, 0.375}, 0.2, 0.8},
      {{0.6, 0.0, 0.4}, {0, 0, 0}, {0.6, 0, 0.4}, 0.0, 1.0},  // no solid: inert all zero
      {{0.0, 0.0, 0.0}, {0, 0, 0}, {0, 0, 0}, 0.0, 0.0},      // nothing divided
      {{0.2, 0.4, -0.1}, {0, 1, 0}, {1, 0, 0}, 0.4, 0.2},     // negative entries ignored
  };
  for (const Case& c : cases) {
    FlashFixture f;
    std::vector<Quantity> total = fractions(c.total);
    // The 7s and 9s are filler: the split must overwrite all outputs, also where the result is 0.
    std::vector<Quantity> inert = fractions({7, 7, 7});
    std::vector<Quantity> fluid = fractions({7, 7, 7});
    Quantity inertFraction("fraction", "", 9.0, "", nullptr);
    Quantity fluidFraction("fraction", "", 9.0, "", nullptr);
    f.calculateInertSolids(total, inert, MutableVector(fluid), inertFraction, fluidFraction);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(inert[i].toDouble(), c.inert[i], 1e-15);
      EXPECT_NEAR(fluid[i].toDouble(), c.fluid[i], 1e-15);
    }
    EXPECT_NEAR(inertFraction.toDouble(), c.inertFraction, 1e-15);
    EXPECT_NEAR(fluidFraction.toDouble(), c.fluidFraction, 1e-15);
  }
}
