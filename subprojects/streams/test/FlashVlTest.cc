// The two-fluid flash layers on their own: the split, its window and the Rachford-Rice
// residual worked by hand (for a mixture and for one component), the vapour-fraction
// modes, the K-value unknowns and the liquid-liquid table, then a PT flash of propane and
// n-butane whose stream side is only the Rachford-Rice residual, solved against a bisection
// over the same ideal K-values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/streams/FlashVl.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::PhaseIndex;

namespace {

// A flash layer F with a stream side that holds a total composition and answers the
// equilibrium residual by the split and the Rachford-Rice residual; T and P are the only
// other unknowns, with the closed-form ideal gas of the flash fixture for the totals.
template <class F>
class VlFixture : public F {
public:
  explicit VlFixture(std::vector<double> z, int extra = 0)
      : extras(static_cast<std::size_t>(extra), Value(0.5)) {
    for (double zi : z) feed.push_back(Value(zi));
    this->vphaseIndex_ = PhaseIndex::vapor;
    this->lphaseIndex_ = PhaseIndex::liquid1;
    std::vector<Value*> unknowns;
    std::vector<const double*> lower, upper;
    for (Value& v : extras) {
      unknowns.push_back(&v);
      lower.push_back(&lo);
      upper.push_back(&hi);
    }
    this->setup_(unknowns, lower, upper);
  }

  const Value& calculateTotalP(const Value& rho) const override {
    tmp_ = rho * R * this->T_;
    return tmp_;
  }
  const Value& calculateTotalRho() const override {
    tmp_ = this->P_ / (R * this->T_);
    return tmp_;
  }
  const Value& calculateTotalH() const override {
    tmp_ = Value(30000.0, "J/(kmol*K)") * (this->T_ - T0);
    return tmp_;
  }
  const Value& calculateTotalS() const override {
    tmp_ = Value(0.0, "J/(kmol*K)");
    return tmp_;
  }
  void prepare_residuals() override { this->prepare_Flash_residuals(); }
  int calculateResidualsEos(std::vector<Value>&, uint32_t) override { return 0; }
  void estimateEos(const Value&, const Value&) override {
    this->computealfaminmax(Vector(feed));
    this->setmidalfa();
    this->calculateSplit(Vector(feed));
  }
  int calculateResidualsEquilibrium(std::vector<Value>& y, uint32_t offset) override {
    this->calculateSplit(Vector(feed));
    y[offset] = this->calculateResidualsRrg();
    return 1;
  }

  void split() { this->calculateSplit(Vector(feed)); }
  void setK(std::vector<double> K) {
    for (std::size_t i = 0; i < K.size(); ++i) this->kVL_[i] = Value(K[i]);
  }
  Value& alfaRef() { return this->alfa_; }
  double xi(int i) const { return this->x_[static_cast<std::size_t>(i)].toDouble(); }
  double yi(int i) const { return this->y_[static_cast<std::size_t>(i)].toDouble(); }
  void setWindow(double lo_, double hi_) {
    this->alfamin_ = lo_;
    this->alfamax_ = hi_;
  }
  Value& Tref() { return this->T_; }
  Value& Pref() { return this->P_; }
  const Value& Pset() const { return this->Pset_; }
  FlashMode& mode() { return this->flashMode_; }

  std::vector<Value> feed;
  std::vector<Value> extras;
  double lo = 0.0, hi = 1.0;

private:
  mutable Value tmp_;
};

using Vl = VlFixture<FlashVl>;
using VlT = VlFixture<FlashVlT>;
using VlTx = VlFixture<FlashVlTx>;
using LlTx = VlFixture<FlashLlTx>;

// alfa_ with a derivative of 1 along the single direction of a pushed context.
class OneDirection {
public:
  OneDirection() { BaseActive::rollContext(1); }
  ~OneDirection() { BaseActive::unRollContext(); }
  static Value seeded(double v) {
    Active a(v);
    a.setDer(0, 1.0);
    return Value(a, dimensionlessUnit);
  }
};

double der(const Value& v) { return v.value().der(0); }

class TwoComponents : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::propane("C3H8"));
    components.addcomp(new purecomps::butane("C4H10"));
  }
  void TearDown() override { components.clear(); }
};

class ThreeComponents : public TwoComponents {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::methane("CH4"));
    components.addcomp(new purecomps::ethane("C2H6"));
    components.addcomp(new purecomps::propane("C3H8"));
  }
};

}  // namespace

// The window of alfa from K and z.
TEST_F(TwoComponents, WindowTable) {
  const double w = 1.1102230246251565e-12;
  struct Case {
    std::vector<double> K, z;
    double amin, amax;
  } cases[] = {
      {{4.0, 2.0}, {0.5, 0.5}, 1.0 / 3.0, 1.0},
      {{2.0, 0.5}, {0.5, 0.5}, 0.0, 1.0},
      // Both K below 1: only the upper end moves, to min((z - 1)/(K - 1)).
      {{0.5, 0.25}, {0.5, 0.5}, 0.0, 2.0 / 3.0},
      // K exactly 1 moves no bound; z above 1 enters as 1 (a one-component vapour).
      {{1.0, 3.0}, {0.5, 0.5}, 0.25, 1.0},
      {{3.0, 0.5}, {1.5, 0.0}, 1.0 - w, 1.0 + w},
  };
  for (const Case& c : cases) {
    Vl f(c.z);
    f.setK(c.K);
    f.computealfaminmax(Vector(f.feed));
    EXPECT_NEAR(f.alfamin(), c.amin, 1e-15);
    EXPECT_NEAR(f.alfamax(), c.amax, 1e-15);
  }
}

// The split and the residual: worked numbers of a vapour-only feed, the all-K-1 case with
// its derivative term, a component with K <= 0, and the PA mode.
TEST_F(TwoComponents, SplitAndResidualTable) {
  OneDirection dir;
  const double eps = 2.220446049250313e-16;
  struct Case {
    const char* name;
    std::vector<double> K;
    double alfa;
    FlashMode mode;
    double zk, kz, res, dres;
  } cases[] = {
      // Vapour only: corrected by -(1 - 0.375); at alfa 1 the residual is 0, its slope
      // sum -z (K - 1)^2 / K^2.
      {"K (4, 2) at 1",
       {4.0, 2.0},
       1.0,
       FlashMode::PT,
       0.375,
       3.0,
       0.0,
       -0.5 * 9.0 / 16.0 - 0.5 / 4.0},
      // Every K at 1: residual 0, derivative 1 along alfa.
      {"all K 1", {1.0, 1.0}, 0.5, FlashMode::PT, 1.0, 1.0, 0.0, 1.0},
      // PA: no sums, no correction: y - x at alfa 1 is 1 - 0.375.
      {"PA", {4.0, 2.0}, 1.0, FlashMode::PA, 0.0, 0.0, 1.0 - 0.375, std::nan("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vl f({0.5, 0.5});
    f.mode() = c.mode;
    f.setK(c.K);
    f.alfaRef() = OneDirection::seeded(c.alfa);
    f.split();
    EXPECT_NEAR(f.zk().toDouble(), c.zk, 1e-15);
    EXPECT_NEAR(f.kz().toDouble(), c.kz, 1e-15);
    const Value r = f.calculateResidualsRrg();
    EXPECT_NEAR(r.toDouble(), c.res, 1e-15);
    if (!std::isnan(c.dres)) {
      EXPECT_NEAR(der(r), c.dres, 1e-12);
    }
  }
  // K <= 0: y = 0, x = z / ((1 - alfa) + eps), counted as -x.
  Vl f({0.5, 0.5});
  f.setK({0.0, 2.0});
  f.alfaRef() = Value(0.25);
  f.split();
  EXPECT_EQ(f.yi(0), 0.0);
  EXPECT_DOUBLE_EQ(f.xi(0), 0.5 / (0.75 + eps));
  EXPECT_DOUBLE_EQ(f.xi(1), 0.5 / 1.25);
  EXPECT_DOUBLE_EQ(f.yi(1), 1.0 / 1.25);
  EXPECT_DOUBLE_EQ(f.Sumx(PhaseIndex::liquid1).toDouble(), 0.5 / (0.75 + eps) + 0.4);
  EXPECT_DOUBLE_EQ(f.Sumx(PhaseIndex::vapor).toDouble(), 0.8);
  // Window [0, 0.5] from the K = 0 component (zc - 1)/(K - 1) = 0.5, kz 1 <= 1, zk > 1:
  // liquid-only correction -(kz - 1) = 0.
  EXPECT_NEAR(f.alfamax(), 0.5, 1e-15);
  EXPECT_NEAR(f.calculateResidualsRrg().toDouble(), 0.8 - 0.4 - 0.5 / (0.75 + eps), 1e-12);
}

// The penalty outside the window, and costfunction itself.
TEST_F(TwoComponents, PenaltyTable) {
  OneDirection dir;
  {
    Value r(0.5);
    costfunction(r, OneDirection::seeded(-0.2) * 1.0);
    EXPECT_NEAR(r.toDouble(), 0.5 + 1.5 * 0.04, 1e-15);
    EXPECT_NEAR(der(r), 1.5 * 2.0 * -0.2, 1e-15);  // the factor carries no derivative
    Value s(-0.5);
    costfunction(s, Value(0.2));
    EXPECT_NEAR(s.toDouble(), -0.5 + 1.5 * 0.04, 1e-15);  // never subtracts
    double d = -2.0;
    costfunction(d, -0.5);
    EXPECT_DOUBLE_EQ(d, -2.0 + 3.0 * 0.25);
  }
  // All K 1 makes the split residual r = 0 with window [0, 1]: alfa 1.2 takes -(1 + 0) 0.04,
  // driving alfa down, alfa -0.3 takes +0.09; with drive_ off nothing is added.
  struct Case {
    double alfa;
    bool drive;
    double res;
  } cases[] = {{1.2, true, -0.04}, {-0.3, true, 0.09}, {1.2, false, 0.0}, {0.4, true, 0.0}};
  for (const Case& c : cases) {
    Vl f({0.5, 0.5});
    f.alfaRef() = Value(c.alfa);
    f.split();
    FlashVl::drive_ = c.drive;
    const double r = f.calculateResidualsRrg().toDouble();
    FlashVl::drive_ = true;
    EXPECT_NEAR(r, c.res, 1e-15) << c.alfa;
  }
}

// Past the window the Rachford-Rice sum keeps falling: z = (0.1, 0.9), K = (10, 0.5) splits at
// alfa = 0.1 inside [0, 0.2], and a penalty added to the negative sum beyond 0.2 cancelled
// it near alfa = 0.832, a root that is no split. The residual is negative all the way past
// the window and positive all the way before it.
TEST_F(TwoComponents, NoRootOutsideTheWindow) {
  Vl f({0.1, 0.9});
  f.setK({10.0, 0.5});
  f.alfaRef() = Value(0.1);
  f.split();
  EXPECT_NEAR(f.alfamin(), 0.0, 1e-15);
  EXPECT_NEAR(f.alfamax(), 0.2, 1e-15);
  EXPECT_NEAR(f.calculateResidualsRrg().toDouble(), 0.0, 1e-15);
  int wrongSign = 0;
  for (int k = 1; k <= 400; ++k) {
    const double alfa = 0.2 + 0.8 * k / 400.0;
    f.alfaRef() = Value(alfa);
    f.split();
    if (!(f.calculateResidualsRrg().toDouble() < 0.0)) ++wrongSign;
  }
  f.setK({1.5, 0.2});  // alfamin = (1.5 0.1 - 1) / 0.5 < 0: window [0, ...]
  for (int k = 1; k <= 400; ++k) {
    const double alfa = -1.0 * k / 400.0;
    f.alfaRef() = Value(alfa);
    f.split();
    if (!(f.calculateResidualsRrg().toDouble() > 0.0)) ++wrongSign;
  }
  EXPECT_EQ(wrongSign, 0);
}

// A trace of propane (1.75e-8, K = 5) beside n-butane whose K lies 3.5e-8 to 6.5e-8 below 1:
// the window closes at z_propane / (1 - K_butane), 0.5 to 0.27, and moves with K_butane by
// 1e7 per unit, some 1e5 per kelvin. With K-values fixed by T and P the Rachford-Rice sum
// already has the sign that drives alfa back at every split in [0, 1] past the window, so
// there the residual is that sum alone, of the trace's scale: a penalty from the edge,
// (alfa - alfamax)^2 up to 0.5, jumped with a change of K of 1e-8. Where the K-values are
// unknowns of the flash the penalty stays.
TEST_F(TwoComponents, TraceBesideKNearOneLeavesTheSumAloneInsideZeroAndOne) {
  const double trace = 1.75e-8;
  const std::vector<double> z = {trace, 1.0 - trace};
  Vl f(z);
  int offSum = 0, wrongSign = 0;
  for (const double oneMinusK : {3.5e-8, 4.5e-8, 5.5e-8, 6.5e-8}) {
    const std::vector<double> K = {5.0, 1.0 - oneMinusK};
    f.setK(K);
    for (int k = 0; k <= 100; ++k) {
      const double alfa = k / 100.0;
      f.alfaRef() = Value(alfa);
      f.split();
      double sum = 0.0;
      for (std::size_t i = 0; i < 2; ++i) sum += z[i] * (K[i] - 1.0) / (1.0 + alfa * (K[i] - 1.0));
      const double r = f.calculateResidualsRrg().toDouble();
      if (std::fabs(r - sum) > 1e-12) ++offSum;
      if (alfa > f.alfamax() && !(r < 0.0)) ++wrongSign;
    }
  }
  EXPECT_EQ(offSum, 0);
  EXPECT_EQ(wrongSign, 0);
  VlTx g(z);
  g.setK({5.0, 1.0 - 4.5e-8});
  g.alfaRef() = Value(0.9);
  g.split();
  EXPECT_NEAR(g.alfamax(), trace / 4.5e-8, 1e-9);
  EXPECT_LT(g.calculateResidualsRrg().toDouble(), -0.25);
}

// One component present (the second has z = 0): mid(0, alfa + f, 1) - alfa with
// f = (K - 1) / den, the clipped fraction on the bound it lands on, and a unit slope beyond;
// at K = 1 a split below 0 is driven back. The mixtures' form, (K - 1)^2 small, stays
// without the flag and for a mixture whose denominator turns negative.
TEST_F(TwoComponents, OneComponentSplitResidual) {
  OneDirection dir;
  struct Case {
    double K, alfa, res, dres, clipped;
  } cases[] = {
      {1.5, 0.2, 0.5 / 1.1, -0.25 / 1.21, 0.2},  // inside: f itself
      {3.0, 0.5, 0.5, -1.0, 1.0},                // alfa + f = 1.5: vapour
      {0.5, 0.3, -0.3, -1.0, 0.0},               // alfa + f = -0.29: liquid
      {1.0, -0.01, 0.01, -1.0, 0.0},             // K = 1 to the bit, below 0
      {1.0, 0.4, 0.0, 1.0, 0.4},                 // K = 1: any split, Jacobian kept regular
      {1.001, 0.0, 0.001, -1e-6, 0.0},           // beside the vapour pressure
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "K = " << c.K << " alfa = " << c.alfa);
    Vl f({1.0, 0.0});
    f.setK({c.K, 1.0});
    f.alfaRef() = OneDirection::seeded(c.alfa);
    f.split();
    const Value r = f.calculateResidualsRrg(true);
    EXPECT_NEAR(r.toDouble(), c.res, 1e-15);
    EXPECT_NEAR(der(r), c.dres, 1e-9);
    EXPECT_EQ(f.Fraction(PhaseIndex::vapor, true).toDouble(), c.clipped);
  }
  // Beside the vapour pressure the mixtures' form (without the window's penalty, which the
  // water-steam stream leaves out) is below 1e-6 at a split of one half.
  Vl one({1.0, 0.0});
  one.setK({1.001, 1.0});
  one.alfaRef() = Value(0.5);
  one.split();
  FlashVl::drive_ = false;
  const double flat = one.calculateResidualsRrg().toDouble();
  FlashVl::drive_ = true;
  EXPECT_NEAR(flat, 1e-6 * 0.5 / (1.001 * 1.0005), 1e-15);
  // Two components with 1 + alfa (K - 1) < 0 for the first: still a mixture, whose phases
  // are those of its clipped split, the feed as liquid, never a negative x.
  Vl two({0.5, 0.5});
  two.setK({3.0, 0.5});
  two.alfaRef() = Value(-1.0);
  two.split();
  EXPECT_EQ(two.xi(0), 0.5);
  EXPECT_EQ(two.calculateResidualsRrg(true).toDouble(), two.calculateResidualsRrg().toDouble());
}

// Clipping and the phase fractions.
TEST_F(TwoComponents, ClipAndFractionTable) {
  OneDirection dir;
  struct Case {
    double in, out;
  } cases[] = {{-0.3, 0.0}, {1.7, 1.0}, {0.4, 0.4}};
  Vl f({0.5, 0.5});
  for (const Case& c : cases) {
    Value a = OneDirection::seeded(c.in);
    f.hardclipalfa(a);
    EXPECT_DOUBLE_EQ(a.toDouble(), c.out);
    EXPECT_DOUBLE_EQ(der(a), 1.0);
  }
  f.alfaRef() = Value(1.3);
  f.split();
  struct Fr {
    PhaseIndex phase;
    bool clipped;
    double expected;
  } fr[] = {{PhaseIndex::vapor, true, 1.0},
            {PhaseIndex::liquid1, true, 0.0},
            // A mixture's split past its bound is held on it: its totals take the bound too.
            {PhaseIndex::vapor, false, 1.0},
            {PhaseIndex::liquid1, false, 0.0},
            {PhaseIndex::liquid2, false, 0.0}};
  for (const Fr& c : fr) EXPECT_NEAR(f.Fraction(c.phase, c.clipped).toDouble(), c.expected, 1e-15);
  // X views y for the vapour and x otherwise.
  EXPECT_DOUBLE_EQ(f.X(PhaseIndex::vapor)[0].toDouble(), f.yi(0));
  EXPECT_DOUBLE_EQ(f.X(PhaseIndex::liquid1)[0].toDouble(), f.xi(0));
  f.setWindow(0.2, 0.6);
  f.setmidalfa();
  EXPECT_DOUBLE_EQ(f.alfa().toDouble(), 0.4);
}

// A trace of propane (1.75e-8) beside n-butane whose K is within 1e-8 of 1, as in the last
// stripping stage of a long column: the split sum's slope in alfa is the trace's at any
// split. The state is two-phase for 1 - K(butane) between 8.75e-9 (dew) and 1.75e-8
// (bubble) with K(propane) = 2. Inside that band a split stays where it is, and just past
// the dew point too, where the sum is still below 1 - alfa: the split runs on across the dew
// point (a split held on 1 there jumps from 0.45 to 1 with a step of 1e-9 in K). Farther past it
// the row is the vapour's bound, 1 - alfa, and within the flash's tolerance of 1 the split
// is 1.
TEST_F(TwoComponents, TraceBesideKNearOneIsSplitByItsKValues) {
  const double trace = 1.75e-8;
  Vl f({trace, 1.0 - trace});
  struct Case {
    double oneMinusK, alfa, vapour;
  } cases[] = {{0.9e-8, 0.45, 0.45},           // two phases
               {0.8e-8, 0.45, 0.45},           // just past the dew point
               {0.5e-8, 1.0 - 1e-9, 1.0},      // vapour only, within the tolerance of 1
               {0.9e-8, 0.99995, 0.99995}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "1 - K " << c.oneMinusK << ", alfa " << c.alfa);
    f.setK({2.0, 1.0 - c.oneMinusK});
    f.alfaRef() = Value(c.alfa);
    f.split();
    EXPECT_NEAR(f.Fraction(PhaseIndex::vapor, false).toDouble(), c.vapour, 1e-15);
    EXPECT_NEAR(f.Fraction(PhaseIndex::liquid1, false).toDouble(), 1.0 - c.vapour, 1e-15);
  }
}

// The same trace: the split is continuous in alfa across the edge of the band held on 1
// and in K across the dew point, and the split row beside a bound has a unit slope in alfa
// (with the one-phase corrections its slope is the trace's, 4e-9: a row that fixes neither
// alfa nor T, and a column's Newton step from it 2.1e6 long).
TEST_F(TwoComponents, TraceSplitRunsOnAcrossItsBandAndDewPoint) {
  OneDirection dir;
  const double trace = 1.75e-8;
  Vl f({trace, 1.0 - trace});
  auto vapourAt = [&](double oneMinusK, double alfa) {
    f.setK({2.0, 1.0 - oneMinusK});
    f.alfaRef() = Value(alfa);
    f.split();
    return f.Fraction(PhaseIndex::vapor, false).toDouble();
  };
  // alfa across the band's edge (its excess over 1 - alfa is 3.75e-9 at the bound) in steps
  // of 1e-11: the split never moves by more than twice the step, and never back.
  double largest = 0.0, last = vapourAt(0.5e-8, 1.0 - 1e-8);
  int back = 0;
  for (int k = 1; k <= 1000; ++k) {
    const double v = vapourAt(0.5e-8, 1.0 - 1e-8 + k * 1e-11);
    largest = std::max(largest, std::fabs(v - last));
    if (v < last) ++back;
    last = v;
  }
  EXPECT_LE(largest, 2.0e-11 + 1e-15);
  EXPECT_EQ(back, 0);
  EXPECT_EQ(last, 1.0);
  // 1 - K across the dew point at alfa 0.45 and at 1 - 1e-9, in steps of 1e-12.
  for (const double alfa : {0.45, 1.0 - 1e-9}) {
    SCOPED_TRACE(alfa);
    largest = 0.0;
    last = vapourAt(1.0e-8, alfa);
    for (int k = 1; k <= 7000; ++k) {
      const double v = vapourAt(1.0e-8 - k * 1e-12, alfa);
      largest = std::max(largest, std::fabs(v - last));
      last = v;
    }
    EXPECT_LE(largest, 1e-11);
  }
  struct Row {
    double oneMinusK, alfa, res, slope;
  } rows[] = {
      {0.5e-8, 1.0 - 1e-9, 1e-9, -1.0},  // vapour only: 1 - alfa
      {2.5e-8, 1e-9, -1e-9, -1.0},       // liquid only: -alfa
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "1 - K " << r.oneMinusK << ", alfa " << r.alfa);
    f.setK({2.0, 1.0 - r.oneMinusK});
    f.alfaRef() = OneDirection::seeded(r.alfa);
    f.split();
    const Value res = f.calculateResidualsRrg();
    EXPECT_NEAR(res.toDouble(), r.res, 1e-16);
    EXPECT_NEAR(der(res), r.slope, 1e-12);
  }
  // Between the dew and bubble points the row is the sum itself, its slope the trace's.
  f.setK({2.0, 1.0 - 1.3e-8});
  f.alfaRef() = OneDirection::seeded(0.45);
  f.split();
  const Value res = f.calculateResidualsRrg();
  EXPECT_LT(std::fabs(der(res)), 1e-8);
}

// The same trace: a split held on its bound within the flash's tolerance gives its phases
// the bound's fractions with no slope in alfa, since they do not move with it; a split past
// its bound, between the dew and bubble points or just past the dew point keeps alfa's
// slope. With the slope kept, an enclosing Newton solve asked the units downstream of a dry
// gas to move with phases that stay where they are.
TEST_F(TwoComponents, SplitHeldWithinTheToleranceTakesNoSlopeOfAlfa) {
  OneDirection dir;
  const double trace = 1.75e-8;
  Vl f({trace, 1.0 - trace});
  struct Case {
    double oneMinusK, alfa, vapour, slope;
  } cases[] = {{0.5e-8, 1.0 - 1e-9, 1.0, 0.0},  // vapour only, held at the bound
               {0.8e-8, 0.45, 0.45, 1.0},       // just past the dew point
               {0.9e-8, 0.45, 0.45, 1.0},       // two phases
               {0.9e-8, 1.3, 1.0, 1.0}};        // past the bound of a two-phase state
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "1 - K " << c.oneMinusK << ", alfa " << c.alfa);
    f.setK({2.0, 1.0 - c.oneMinusK});
    f.alfaRef() = OneDirection::seeded(c.alfa);
    f.split();
    const Value& vapour = f.Fraction(PhaseIndex::vapor, true);
    EXPECT_NEAR(vapour.toDouble(), c.vapour, 1e-15);
    EXPECT_EQ(der(vapour), c.slope);
    EXPECT_EQ(der(f.Fraction(PhaseIndex::liquid1, true)), -c.slope);
  }
}

// A total composition that is not dimensionless leaves the window with its trail.
TEST_F(TwoComponents, WindowOfDimensionedFeedIsRefused) {
  Vl f({0.5, 0.5});
  f.feed.clear();
  for (int i = 0; i < 2; ++i) f.feed.emplace_back(0.5, "K");
  try {
    f.computealfaminmax(Vector(f.feed));
    ADD_FAILURE() << "accepted";
  } catch (const Error& e) {
    EXPECT_NE(e.message().find("FlashVl::computealfaminmax"), std::string::npos);
  }
}

// A component list grown after construction is refused, not written past the vectors.
TEST_F(TwoComponents, GrownComponentListIsRefused) {
  VlT f({0.5, 0.5, 0.0});
  components.addcomp(new purecomps::methane("CH4"));
  EXPECT_THROW(f.split(), Error);
  EXPECT_THROW(f.fillkvl(Value(1e5, "Pa"), Value(300.0, "K"), true), Error);
  EXPECT_THROW(f.calculateResidualsRrg(), Error);
}

// The vapour-fraction modes and the PT refill.
TEST_F(TwoComponents, VlTModesAndRefill) {
  {
    VlT f({0.5, 0.5});
    f.setFlash_(FlashMode::PA, Value(200000.0, "Pa"), Value(0.3), true);
    EXPECT_EQ(f.flashMode(), FlashMode::PA);
    EXPECT_DOUBLE_EQ(f.Pset().toDouble(), 200000.0);
    EXPECT_DOUBLE_EQ(f.alfaset().toDouble(), 0.3);
    f.alfaRef() = Value(0.45);
    EXPECT_NEAR(f.calculateResidualsFlashMode().toDouble(), 0.3 - 0.45, 1e-15);
  }
  {
    VlT f({0.5, 0.5});
    f.setFlash_(FlashMode::SA, Value(-40000.0, "J/(kmol*K)"), Value(0.7), true);
    EXPECT_EQ(f.flashMode(), FlashMode::SA);
    EXPECT_DOUBLE_EQ(f.Sset().toDouble(), -40000.0);
    EXPECT_DOUBLE_EQ(f.alfaset().toDouble(), 0.7);
  }
  struct Refused {
    FlashMode mode;
    Value first, second;
  } refused[] = {{FlashMode::PA, Value(300.0, "K"), Value(0.3)},
                 {FlashMode::PA, Value(2e5, "Pa"), Value(0.3, "K")},
                 {FlashMode::SA, Value(2e5, "Pa"), Value(0.3)},
                 // None of the seven modes, strict.
                 {static_cast<FlashMode>(9), Value(2e5, "Pa"), Value(0.3)}};
  for (const Refused& c : refused) {
    VlT f({0.5, 0.5});
    f.setFlash_(FlashMode::PT, Value(5e5, "Pa"), Value(300.0, "K"), true);
    try {
      f.setFlash_(c.mode, c.first, c.second, true);
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_NE(e.message().find("FlashVlT::setFlash_"), std::string::npos);
    }
    EXPECT_EQ(f.flashMode(), FlashMode::PT);
    EXPECT_DOUBLE_EQ(f.alfaset().toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(f.Pset().toDouble(), 5e5);
  }
  // PT refills the components present in a phase only; the other modes refill all.
  VlT f({0.5, 0.0});
  f.setFlash_(FlashMode::PT, Value(5e5, "Pa"), Value(300.0, "K"), true);
  f.setK({0.7, 0.7});
  f.split();
  f.Tref() = Value(300.0, "K");
  f.Pref() = Value(5e5, "Pa");
  f.prepare_Flash_residuals();
  const double k0 = components[0]->kvli(Value(300.0, "K"), Value(5e5, "Pa")).toDouble();
  const double k1 = components[1]->kvli(Value(300.0, "K"), Value(5e5, "Pa")).toDouble();
  EXPECT_DOUBLE_EQ(f.kvl(0).toDouble(), k0);
  EXPECT_DOUBLE_EQ(f.kvl(1).toDouble(), 1.0);
  f.mode() = FlashMode::PH;
  f.prepare_Flash_residuals();
  EXPECT_DOUBLE_EQ(f.kvl(1).toDouble(), k1);
  // A split beyond the pole of the light component (1 + alfa (K - 1) < 0) takes the phases
  // of its clipped split: the light component is present, and PT keeps its own K. A K set
  // to 1 there makes the residual at one point depend on the point evaluated before (the
  // decanter's heavy liquid alternates between 0.006 and -0.364 at the same alfa and never
  // converges).
  VlT g({0.5, 0.5});
  g.setFlash_(FlashMode::PT, Value(5e5, "Pa"), Value(300.0, "K"), true);
  g.Tref() = Value(300.0, "K");
  g.Pref() = Value(5e5, "Pa");
  g.setK({k0, k1});
  g.alfaRef() = Value(-1.0 / (k0 - 1.0) - 0.5);
  g.split();
  ASSERT_GT(g.xi(0), 0.0);
  const double first = g.calculateResidualsRrg().toDouble();
  for (int again = 0; again < 2; ++again) {
    g.prepare_Flash_residuals();
    EXPECT_DOUBLE_EQ(g.kvl(0).toDouble(), k0);
    g.split();
    EXPECT_EQ(g.calculateResidualsRrg().toDouble(), first);
  }
}

TEST_F(ThreeComponents, KValueUnknownsAndSolverSize) {
  VlTx f({0.2, 0.3, 0.5}, 2);
  const char* tags[] = {"alfa", "kVL[CH4]", "kVL[C2H6]", "kVL[C3H8]"};
  ASSERT_EQ(f.size(), 2u + 2u + 4u);
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(f.unknownTag(4 + i), tags[i]);
  EXPECT_EQ(f.solver()->size(), 2 + 6);
  EXPECT_FALSE(f.isIdeal());
  // The K-values are unknowns: the residual hook leaves them as they are.
  f.setK({3.0, 2.0, 0.5});
  f.prepare_Flash_residuals();
  EXPECT_DOUBLE_EQ(f.kvl(0).toDouble(), 3.0);
  VlT t({0.2, 0.3, 0.5});
  EXPECT_EQ(t.solver()->size(), 3);
  EXPECT_TRUE(t.isIdeal());
}

TEST_F(ThreeComponents, LiquidLiquidTableAndModes) {
  FlashLlTx::resetKllEstimates();
  EXPECT_DOUBLE_EQ(FlashLlTx::kllEstimate(5), 1.0);
  EXPECT_TRUE(FlashLlTx::kllEstimates_.empty());
  FlashLlTx::setKllEstimate(1, 0.5);
  FlashLlTx::setKllEstimate(1, 0.02);
  EXPECT_DOUBLE_EQ(FlashLlTx::kllEstimate(1), 0.02);
  {
    LlTx f({0.2, 0.3, 0.5});
    f.estimate(Value(1e5, "Pa"), Value(300.0, "K"));
    EXPECT_DOUBLE_EQ(f.kvl(0).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(f.kvl(1).toDouble(), 0.02);
  }
  FlashLlTx::resetKllEstimates();
  EXPECT_DOUBLE_EQ(FlashLlTx::kllEstimate(1), 1.0);
  LlTx f({0.2, 0.3, 0.5});
  f.setFlash_(FlashMode::PT, Value(5e5, "Pa"), Value(300.0, "K"), true);
  for (FlashMode m : {FlashMode::PA, FlashMode::SA, FlashMode::PH}) {
    try {
      f.setFlash_(m, Value(2e5, "Pa"), Value(0.3), true);
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_NE(e.message().find("Flash mode"), std::string::npos);
      EXPECT_NE(e.message().find(Orvan::Utility::to_string(m)), std::string::npos);
    }
    EXPECT_EQ(f.flashMode(), FlashMode::PT);
    EXPECT_DOUBLE_EQ(f.Pset().toDouble(), 5e5);
  }
}

namespace {
// The vapour fraction solving sum z_i (K_i - 1) / (1 + a (K_i - 1)) = 0, by bisection.
double rachfordRice(const std::vector<double>& z, const std::vector<double>& K) {
  auto g = [&](double a) {
    double s = 0.0;
    for (std::size_t i = 0; i < z.size(); ++i) s += z[i] * (K[i] - 1.0) / (1.0 + a * (K[i] - 1.0));
    return s;
  };
  double lo = 0.0, hi = 1.0;
  for (int n = 0; n < 200; ++n) {
    const double mid = 0.5 * (lo + hi);
    (g(mid) > 0.0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}
}  // namespace

// The ideal flash's K-values are the components' own, vapour pressure or Henry's constant
// over P, for the kernel's five members (CO2, N2 and O2 dissolved by Henry's law) at its
// feed's 333.15 K and 6.5 bar and at 50 bar: a liquid volume term on top moved methane's by a
// factor 0.527 and CO2's by 1.022 at the feed, CO2's and N2's by some 15 % at 50 bar.
TEST(KernelMembers, IdealKValuesAreTheComponentsOwn) {
  orvantesting::ScopedComponents scoped{
      new purecomps::CO2("CO2", true), new purecomps::methane("CH4"), new purecomps::water("H2O"),
      new purecomps::N2("N2", true), new purecomps::O2("O2", true)};
  for (double p : {6.5e5, 5e6}) {
    SCOPED_TRACE(p);
    const Value T(333.15, "K"), P(p, "Pa");
    VlT f({0.34, 0.6, 0.058, 0.001, 0.001});
    f.setFlash_(FlashMode::PT, P, T, true);
    f.Tref() = T;
    f.Pref() = P;
    f.mode() = FlashMode::PH;  // refills every component's K-value
    f.prepare_Flash_residuals();
    for (int i = 0; i < NCOMPONENTS; ++i) {
      SCOPED_TRACE(components[i]->name());
      EXPECT_NEAR(f.kvl(i).toDouble() / components[i]->kvli(T, P).toDouble(), 1.0, 1e-12);
    }
  }
}

// PT flashes: inside the window to the bisection's vapour fraction, outside it to 1 or 0.
TEST_F(TwoComponents, PtFlashConvergesToRachfordRice) {
  struct Case {
    double T, P;
    double expected;  // negative: worked out by bisection
  } cases[] = {{300.0, 5e5, -1.0},
               {300.0, 2e6, 0.0},
               {300.0, 1e5, 1.0},
               {310.0, 7e5, -1.0},
               {320.0, 9e5, -1.0}};
  const std::vector<double> z = {0.5, 0.5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.P);
    std::vector<double> K;
    for (int i = 0; i < NCOMPONENTS; ++i)
      K.push_back(components[i]->kvli(Value(c.T, "K"), Value(c.P, "Pa")).toDouble());
    const double expected = c.expected < 0.0 ? rachfordRice(z, K) : c.expected;
    if (c.expected < 0.0) {
      ASSERT_GT(expected, 0.01);
      ASSERT_LT(expected, 0.99);
    }
    VlT f(z);
    f.setFlash_(FlashMode::PT, Value(c.P, "Pa"), Value(c.T, "K"), true);
    f.estimate(Value(c.P, "Pa"), Value(c.T, "K"));
    const int code = f.solveFlash(false, false);
    EXPECT_EQ(code, 0) << f.message(code);
    EXPECT_TRUE(f.converged());
    EXPECT_GT(f.niter(), 0);
    EXPECT_NEAR(f.Temperature().toDouble(), c.T, 1e-6);
    EXPECT_NEAR(f.alfa().toDouble(), expected, 1e-6);
  }
}
