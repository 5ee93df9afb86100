// The sieve-tray rating on a section whose hydraulic profile the test sets: two complete
// ratings, the capacity-factor fit, the weeping branches, the limits, and the conditions under
// which the rating refuses to rate.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlowsheetTesting.h"
#include "orvan/flowsheet/ColumnSection.h"
#include "orvan/flowsheet/RatingColumnTraySieve.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;

namespace {

// The tolerance is relative to b, so b must be the expected value. With b = 0 only an exact match
// would pass, which is why zeros are compared separately.
bool near(double a, double b, double rel) { return std::fabs(a - b) <= rel * std::fabs(b); }

class SieveTest : public testflowsheet::WithSheet {
protected:
  // Also called from within the tests to start over: it replaces both the section and the rating,
  // so no messages or results of an earlier case remain.
  void SetUp() override {
    WithSheet::SetUp();
    std::unique_ptr<Node> s(NodeFactory().create("ColumnSection", Defaults("SEC", "section"), 0,
                                                 nullptr, nullptr, nullptr));
    section.reset(dynamic_cast<ColumnSection*>(s.release()));
    std::unique_ptr<Node> r(NodeFactory().create("RatingColumnTraySieve", Defaults("R", "rating"),
                                                 0, nullptr, nullptr, nullptr));
    rating.reset(dynamic_cast<RatingColumnTraySieve*>(r.release()));
    // The rating holds a plain pointer to the section it rates, and calculate raises an error
    // without one.
    rating->section = section.get();
    // The tray of the worked example.
    rating->Dc = Value(2.0, "m");
    rating->lw = Value(1.5, "m");
    rating->d = Value(0.005, "m");
    rating->p = Value(0.015, "m");
    rating->H = Value(0.6, "m");
    profile(5.0, 10.0, 2.0, 800.0, 0.02);
  }
  // Equal values at top and bottom: gas and liquid kg/s, densities kg/m3, surface tension N/m.
  void profile(double G, double L, double rhoG, double rhoL, double sigma) {
    // With top and bottom equal, the mean the rating works with is the given value itself, and the
    // expected figures can be worked out by hand.
    section->Gtop = section->Gbtm = Value(G, "kg/s");
    section->Ltop = section->Lbtm = Value(L, "kg/s");
    section->rhoGtop = section->rhoGbtm = Value(rhoG, "kg/m3");
    section->rhoLtop = section->rhoLbtm = Value(rhoL, "kg/m3");
    section->sigmaTop = section->sigmaBtm = Value(sigma, "N/m");
  }
  // Declared before the rating so that it is destroyed after it: the rating points to this
  // section.
  std::unique_ptr<ColumnSection> section;
  std::unique_ptr<RatingColumnTraySieve> rating;
};

}  // namespace

// For 5 kg/s of gas, FLG = 10 / 5 x sqrt(2 / 800) = 0.1 and Un = 5 / 2 / 2.43763 = 1.02559 m/s; FA
// and WA are Un over the flood and the weeping velocity. The expected factors fit kGM = 1 - FA /
// 0.8 and kGm = 1 - WA / 0.8, held at 0 from below, and k is their product. So WA = 2.94 gives kGm
// = 0 and k = 0, while at 0.5 kg/s WA = 0.294 lies below 1 and the weeping error is recorded.
TEST_F(SieveTest, CompleteRatings) {
  struct Case {
    double gas;
    double FLG, Un, Unflood, Unweep, FA, WA, kGM, kGm, k;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {5.0, 0.1, 1.02559, 1.85181, 0.348624, 0.553829, 2.94182, 0.307714, 0.0, 0.0, {}},
      {0.5,
       1.0,
       0.102559,
       0.640627,
       0.348624,
       0.160091,
       0.294182,
       0.799886,
       0.632273,
       0.505746,
       {"Weeping limit reached"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gas);
    SetUp();
    profile(c.gas, 10.0, 2.0, 800.0, 0.02);
    rating->calculate(0);
    EXPECT_TRUE(near(rating->Aac.toDouble(), 2.43763, 1e-5));
    EXPECT_TRUE(near(rating->phi.toDouble(), 0.100767, 1e-5));
    const std::pair<const Quantity*, double> expected[] = {
        {&rating->FLG, c.FLG},       {&rating->Un, c.Un},   {&rating->Unflood, c.Unflood},
        {&rating->Unweep, c.Unweep}, {&rating->FA, c.FA},   {&rating->WA, c.WA},
        {&rating->kGM, c.kGM},       {&rating->kGm, c.kGm}, {&rating->k, c.k}};
    for (const auto& [q, value] : expected) {
      SCOPED_TRACE(q->tag());
      if (value == 0.0)
        EXPECT_EQ(q->toDouble(), 0.0);
      else
        EXPECT_TRUE(near(q->toDouble(), value, 1e-5)) << q->toDouble();
    }
    EXPECT_EQ(rating->errors.value, c.errors);
    EXPECT_TRUE(rating->warnings.value.empty()) << rating->warnings.value.front();
    EXPECT_EQ(rating->Unflood.getUnit(), Value(1.0, "m/s").getUnit());
  }
}

TEST_F(SieveTest, CapacityFactorFit) {
  // The first two rows share FLG and differ only in tray spacing, which shows the factor falling
  // as the trays move closer. The tolerance of 5e-6 is half a unit in the last digit given.
  const struct {
    double H, FLG, factor;
  } cases[] = {{0.6, 0.1, 0.09267}, {0.45, 0.1, 0.07629}, {0.3, 1.0, 0.02305}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.H);
    const Value f = RatingColumnTraySieve::capacityFactor(Value(c.H, "m"), Value(c.FLG));
    EXPECT_NEAR(f.toDouble(), c.factor, 5e-6);
    EXPECT_EQ(f.getUnit(), Value(1.0, "m/s").getUnit());
  }
}

// Free area 0.1 (the pitch chosen for it), densities 800 and 2 kg/m3, 0.02 N/m: the flood
// velocity is 1.84566 m/s on every row, the weeping velocity switches formula at 2.5 mm.
TEST_F(SieveTest, WeepingVelocityByHoleDiameter) {
  // The first two rows straddle the switch: exactly 2.5 mm still belongs to the formula for larger
  // holes, and the velocity jumps there. From that diameter up the expected velocity grows with
  // the square root of d (0.24464 to 0.34597 when d doubles); below it, it falls as d grows.
  const struct {
    double d, Unweep;
  } cases[] = {{0.0025, 0.24464}, {0.0025 - 1e-12, 0.28284}, {0.005, 0.34597}, {0.002, 0.31623}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d);
    rating->d = Value(c.d, "m");
    // This is phi = 0.9069 (d / p)^2 solved for the pitch at phi = 0.1, so p is about 3.01 d, or
    // 15.06 mm for 5 mm holes.
    rating->p = Value(c.d * std::sqrt(0.9068996821171089 / 0.1), "m");
    rating->calculate(0);
    EXPECT_NEAR(rating->phi.toDouble(), 0.1, 1e-12);
    EXPECT_TRUE(near(rating->Unweep.toDouble(), c.Unweep, 2e-5)) << rating->Unweep.toDouble();
    EXPECT_TRUE(near(rating->Unflood.toDouble(), 1.84566, 2e-5)) << rating->Unflood.toDouble();
  }
}

TEST_F(SieveTest, LimitsAndRangeMessages) {
  // Large holes: both hole-diameter messages, and the flood fit does not apply.
  rating->d = Value(0.0131, "m");
  // A pitch of three diameters keeps the free area at 0.1008, so that only the hole size gives
  // messages.
  rating->p = Value(0.0131 * 3.0, "m");
  rating->calculate(0);
  const std::vector<std::string> warnings = {"Out of range hole diameter: too high",
                                             "Can not apply Fair diagram: holes are too large"};
  EXPECT_EQ(rating->warnings.value, warnings);
  // Gas enough to flood: the flooding error comes first.
  SetUp();
  // Un becomes 40 / 2 / 2.43763 = 8.2 m/s, far above the flood velocity.
  profile(40.0, 10.0, 2.0, 800.0, 0.02);
  rating->d = Value(0.002, "m");
  rating->p = Value(0.006, "m");
  rating->calculate(0);
  EXPECT_GT(rating->FA.toDouble(), 1.0);
  EXPECT_EQ(rating->kGM.toDouble(), 0.0);
  // Asserted, not just expected, because front() on an empty list is undefined.
  ASSERT_FALSE(rating->errors.value.empty());
  EXPECT_EQ(rating->errors.value.front(), "Flooding limit reached");
}

TEST_F(SieveTest, RefusesWhatItCannotRate) {
  struct Case {
    const char* name;
    double G, L, rhoG, rhoL, lw;
    const char* error;
  };
  // Each row changes one input of the worked example, so its error has a single cause. A weir of
  // 2.5 m cannot be a chord of a 2 m circle, and the last row has equal densities, so equality is
  // refused too.
  const Case cases[] = {
      {"no gas", 0.0, 10.0, 2.0, 800.0, 1.5, "no mean gas flow to rate"},
      {"no liquid", 5.0, 0.0, 2.0, 800.0, 1.5, "no mean liquid flow to rate"},
      {"no gas density", 5.0, 10.0, 0.0, 800.0, 1.5, "no mean gas density to rate"},
      {"no liquid density", 5.0, 10.0, 2.0, 0.0, 1.5, "no mean liquid density to rate"},
      {"weir beyond the diameter", 5.0, 10.0, 2.0, 800.0, 2.5, "active area not a positive number"},
      {"liquid as light as gas", 5.0, 10.0, 2.0, 2.0, 1.5, "liquid not denser than gas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    profile(c.G, c.L, c.rhoG, c.rhoL, 0.02);
    rating->lw = Value(c.lw, "m");
    rating->calculate(0);
    ASSERT_FALSE(rating->errors.value.empty());
    // The refusal is the last error recorded; the test leaves room for others before it.
    EXPECT_EQ(rating->errors.value.back(), c.error);
    for (const Quantity* q : {&rating->FLG, &rating->Un, &rating->Unflood, &rating->Unweep,
                              &rating->FA, &rating->WA, &rating->k})
      EXPECT_EQ(q->toDouble(), 0.0) << q->tag();
    // A refused rating keeps the fresh factors of 1, which tells it apart from a flooded one,
    // where kGM is 0.
    EXPECT_EQ(rating->kGm.toDouble(), 1.0);
    EXPECT_EQ(rating->kGM.toDouble(), 1.0);
  }
  // A missing section is raised as an error to the caller, unlike the cases above, which calculate
  // records in the rating's own list and returns from normally.
  rating->section = nullptr;
  EXPECT_NE(errorOf([&] { rating->calculate(0); }).find("no column section to rate"),
            std::string::npos);
}
