// The NRTL models and their parameter stores: the stores' layout, setters and refusals; the
// activity coefficients of a binary against the closed form at worked states, their
// infinite-dilution limits and Gibbs-Duhem through the automatic derivatives; the excess
// enthalpy, entropy and heat capacity against differences of the model's own gE/RT.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/components/testing/TestFluids.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/ActivityNrtl.h"
#include "orvan/phases/ActivityParameters.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

using namespace Phase::Activity;
using Orvan::Utility::PhaseType;

constexpr double Rgas = 8314.4;  // J/(kmol*K)

std::vector<Value> values(const std::vector<double>& x) {
  std::vector<Value> v;
  for (double xi : x) v.emplace_back(xi);
  return v;
}

// The message of the Error that f throws, or "" when it throws none.
std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (Error& e) {
    return e.message();
  }
  return "";
}

bool mentions(const std::string& message, const std::string& text) {
  return message.find(text) != std::string::npos;
}

// Components for the test's duration; the stores are emptied again afterwards (resized to
// an empty list), so that every test starts from unsized stores.
class Nrtl : public testing::Test {
protected:
  void TearDown() override {
    orvantesting::ScopedComponents::install({});
    ParametersNrtl1::resize();
    ParametersNrtl2::resize();
  }
  // ethanol, water and, for n = 3, a second ethanol; a gas (ethanol with a Henry
  // coefficient) when asked for.
  static void install(int n, bool thirdIsGas = false) {
    std::vector<ComponentGeneric*> list = {new testfluids::ethanol("ethanol"),
                                           testfluids::water("water").release()};
    if (n == 3)
      list.push_back(thirdIsGas ? new testfluids::ethanol("gas", ParameterHenry(1.0e7, 1.0))
                                : new testfluids::ethanol("ethanol2"));
    if (n == 1) {
      delete list[1];
      list.pop_back();
    }
    orvantesting::ScopedComponents::install(list);
  }

  orvantesting::ScopedComponents scoped_;
};

// ---------------------------------------------------------------- parameter stores

TEST_F(Nrtl, StoresAreSizedForTheComponentList) {
  install(3);
  EXPECT_EQ(ParametersNrtl1::size(), 0);
  EXPECT_EQ(ParametersNrtl2::size(), 0);
  ParametersNrtl1::resize();
  ParametersNrtl2::resize();
  EXPECT_EQ(ParametersNrtl1::size(), 3);
  EXPECT_EQ(ParametersNrtl2::size(), 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(ParametersNrtl1::A(i, j), 0.0);
      EXPECT_EQ(ParametersNrtl1::B(i, j), 0.0);
      EXPECT_EQ(ParametersNrtl2::TD(i, j), 0.0);
      EXPECT_EQ(ParametersNrtl2::AB(i, j), 0.0);
    }
}

TEST_F(Nrtl, SettersWriteBothDirections) {
  install(3);
  ParametersNrtl1::resize();
  ParametersNrtl2::resize();
  ParametersNrtl1::setB(0, 1, 100, 200);
  EXPECT_EQ(ParametersNrtl1::B(0, 1), 100.0);
  EXPECT_EQ(ParametersNrtl1::B(1, 0), 200.0);
  ParametersNrtl1::setA(0, 1, 0.3);
  EXPECT_EQ(ParametersNrtl1::A(0, 1), 0.3);
  EXPECT_EQ(ParametersNrtl1::A(1, 0), 0.3);
  EXPECT_EQ(ParametersNrtl1::A(0, 0), 0.0);

  // (0, 2) of three components lies at 2 and (2, 0) at 6 of each row-major vector.
  ParametersNrtl2::setTABCD(0, 2, 1, 2, 3, 4, 5, 6, 7, 8);
  const struct {
    double& (*entry)(int, int);
    double ij, ji;
  } rows[] = {{ParametersNrtl2::TA, 1, 2},
              {ParametersNrtl2::TB, 3, 4},
              {ParametersNrtl2::TC, 5, 6},
              {ParametersNrtl2::TD, 7, 8}};
  for (const auto& row : rows) {
    EXPECT_EQ(row.entry(0, 2), row.ij);
    EXPECT_EQ(row.entry(2, 0), row.ji);
    EXPECT_EQ(&row.entry(2, 0) - &row.entry(0, 0), 6);
    EXPECT_EQ(&row.entry(0, 2) - &row.entry(0, 0), 2);
  }
  ParametersNrtl2::setAAB(1, 2, 0.2, 0.001);
  EXPECT_EQ(ParametersNrtl2::AA(2, 1), 0.2);
  EXPECT_EQ(ParametersNrtl2::AB(1, 2), 0.001);
}

// Each refused call names its condition and writes nothing.
TEST_F(Nrtl, SettersAndAccessorsRefuseBadIndices) {
  install(3);
  EXPECT_TRUE(mentions(errorOf([] { ParametersNrtl1::setA(0, 1, 0.3); }),
                       "A_.size() == static_cast<unsigned int>(NCOMPONENTS * NCOMPONENTS)"));
  EXPECT_TRUE(mentions(errorOf([] { ParametersNrtl2::setAAB(0, 1, 0.3, 0); }), "AA_.size()"));
  ParametersNrtl1::resize();
  ParametersNrtl2::resize();
  const struct {
    std::function<void()> call;
    const char* condition;
  } cases[] = {
      {[] { ParametersNrtl1::setA(1, 1, 0.3); }, "i != j"},
      {[] { ParametersNrtl1::setA(-1, 1, 0.3); }, "i >= 0"},
      {[] { ParametersNrtl1::setB(0, -2, 1, 2); }, "j >= 0"},
      {[] { ParametersNrtl1::setB(3, 0, 1, 2); }, "i < NCOMPONENTS"},
      {[] { ParametersNrtl1::setA(0, 3, 0.3); }, "j < NCOMPONENTS"},
      {[] { ParametersNrtl2::setTABCD(2, 2, 1, 1, 1, 1, 1, 1, 1, 1); }, "i != j"},
      {[] { ParametersNrtl2::setAAB(0, 5, 1, 1); }, "j < NCOMPONENTS"},
      {[] { ParametersNrtl1::A(0, 3); }, "A(0, 3)"},
      {[] { ParametersNrtl2::TC(-1, 0); }, "TC(-1, 0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    const std::string message = errorOf(c.call);
    EXPECT_TRUE(mentions(message, c.condition)) << message;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(ParametersNrtl1::A(i, j), 0.0);
      EXPECT_EQ(ParametersNrtl2::TA(i, j), 0.0);
    }
}

// Growing the list keeps every pair where it was: A(1, 0) stays A(1, 0).
TEST_F(Nrtl, ResizeKeepsEveryPair) {
  install(2);
  ParametersNrtl1::resize();
  ParametersNrtl1::setB(0, 1, 100, 200);
  ParametersNrtl1::setA(0, 1, 0.3);
  install(3);
  ParametersNrtl1::resize();
  EXPECT_EQ(ParametersNrtl1::size(), 3);
  EXPECT_EQ(ParametersNrtl1::B(0, 1), 100.0);
  EXPECT_EQ(ParametersNrtl1::B(1, 0), 200.0);
  EXPECT_EQ(ParametersNrtl1::A(1, 0), 0.3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(ParametersNrtl1::B(k, 2), 0.0);
    EXPECT_EQ(ParametersNrtl1::B(2, k), 0.0);
  }
  ParametersNrtl1::setB(1, 2, 7, 8);
  install(2);
  ParametersNrtl1::resize();
  EXPECT_EQ(ParametersNrtl1::size(), 2);
  EXPECT_EQ(ParametersNrtl1::B(1, 0), 200.0);
  EXPECT_EQ(ParametersNrtl1::A(0, 1), 0.3);
}

TEST_F(Nrtl, UnifacComponentsAreKeyedInOrderOfAddition) {
  ParametersUnifac::clearComponents();
  ComponentUnifac ethanol{{{1, 1}, {2, 1}, {14, 1}}}, water{{{16, 1}}};
  ParametersUnifac::addComponent(ethanol);
  ParametersUnifac::addComponent(water);
  EXPECT_EQ(ParametersUnifac::size(), 2);
  EXPECT_EQ(ParametersUnifac::at(0).subgroups, ethanol.subgroups);
  EXPECT_EQ(ParametersUnifac::at(1).subgroups.at(16), 1);
  try {
    ParametersUnifac::at(2);
    ADD_FAILURE() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "map::at");
  }
  EXPECT_EQ(ParametersUnifac::components().begin()->first, 0);
  ParametersUnifac::clearComponents();
  EXPECT_EQ(ParametersUnifac::size(), 0);
  ParametersUnifac::addComponent(water);
  EXPECT_EQ(ParametersUnifac::components().begin()->first, 0);
  ParametersUnifac::clearComponents();
}

// ---------------------------------------------------------------- the models

// Binary NRTL in closed form: ln gamma_1 and ln gamma_2 from tau_12, tau_21 and alpha.
struct Binary {
  double lng1, lng2;
};
Binary closedForm(double x1, double t12, double t21, double a12, double a21) {
  const double x2 = 1.0 - x1;
  const double G12 = std::exp(-a12 * t12), G21 = std::exp(-a21 * t21);
  const double d1 = x1 + x2 * G21, d2 = x2 + x1 * G12;
  return {x2 * x2 * (t21 * (G21 / d1) * (G21 / d1) + t12 * G12 / (d2 * d2)),
          x1 * x1 * (t12 * (G12 / d2) * (G12 / d2) + t21 * G21 / (d1 * d1))};
}

template <class M>
std::unique_ptr<M> liquidModel() {
  auto m = std::make_unique<M>();
  m->setPhaseType(PhaseType::liquid);
  return m;
}

void fillNrtl1(double a, double b01, double b10) {
  ParametersNrtl1::resize();
  ParametersNrtl1::setA(0, 1, a);
  ParametersNrtl1::setB(0, 1, b01, b10);
}

// NRTL-2 parameters of a binary; alpha and tau at T as the closed form needs them.
struct Nrtl2Pair {
  double AA, AB, TA[2], TB[2], TC[2], TD[2];
  void fill() const {
    ParametersNrtl2::resize();
    ParametersNrtl2::setTABCD(0, 1, TA[0], TA[1], TB[0], TB[1], TC[0], TC[1], TD[0], TD[1]);
    ParametersNrtl2::setAAB(0, 1, AA, AB);
  }
  double alpha(double T) const { return AA + AB * (T - 273.15); }
  double tau(int d, double T) const { return TA[d] + TB[d] / T + TC[d] * std::log(T) + TD[d] * T; }
};
const Nrtl2Pair nrtl2Pair{0.3, 0.001, {0.5, -0.2}, {100, 400}, {0.01, -0.02}, {1e-4, -2e-4}};

// Both kinds' parameters of a ternary for the identity checks: the worked binaries with
// the pairs 0-2 and 1-2 added; c02 is the NRTL-2 TC_02, the one number they differ in.
void fillTernary(double c02) {
  fillNrtl1(0.3, 50, 600);
  ParametersNrtl1::setA(0, 2, 0.2);
  ParametersNrtl1::setB(0, 2, -100, 350);
  ParametersNrtl1::setA(1, 2, 0.47);
  ParametersNrtl1::setB(1, 2, 250, -60);
  nrtl2Pair.fill();
  ParametersNrtl2::setTABCD(0, 2, 0.1, 0.3, 200, -50, c02, 0.01, 0, 1e-4);
  ParametersNrtl2::setTABCD(1, 2, -0.4, 0.2, 300, 120, 0.02, 0, -1e-4, 0);
  ParametersNrtl2::setAAB(0, 2, 0.25, -0.0005);
  ParametersNrtl2::setAAB(1, 2, 0.4, 0.0002);
}

// Worked state: alpha 0.3, B_01 = 50 K, B_10 = 600 K at 350 K and x_0 = 0.3 gives
// ln gamma = 0.6504359184614086 and 0.19077767565119128 (the closed form, evaluated apart).
TEST_F(Nrtl, Nrtl1BinaryMatchesTheClosedForm) {
  install(2);
  fillNrtl1(0.3, 50, 600);
  auto m = liquidModel<Nrtl1>();
  {
    const std::vector<Value> x = values({0.3, 0.7});
    m->prepare(Value(350.0, "K"), Vector(x));
    EXPECT_NEAR(std::log(m->gamma(0).val()), 0.6504359184614086, 1e-13);
    EXPECT_NEAR(std::log(m->gamma(1).val()), 0.19077767565119128, 1e-13);
  }
  const struct {
    double x0, T;
  } states[] = {{0.3, 350}, {0.05, 300}, {0.5, 320}, {0.95, 380}, {0.7, 273.15}};
  for (const auto& s : states) {
    SCOPED_TRACE(std::to_string(s.x0) + " at " + std::to_string(s.T) + " K");
    const std::vector<Value> x = values({s.x0, 1.0 - s.x0});
    m->prepare(Value(s.T, "K"), Vector(x));
    const Binary b = closedForm(s.x0, 50 / s.T, 600 / s.T, 0.3, 0.3);
    EXPECT_NEAR(std::log(m->gamma(0).val()), b.lng1, 1e-12 * (1 + std::fabs(b.lng1)));
    EXPECT_NEAR(std::log(m->gamma(1).val()), b.lng2, 1e-12 * (1 + std::fabs(b.lng2)));
    EXPECT_NEAR(m->tau(0, 1).val(), 50 / s.T, 1e-15);
    EXPECT_NEAR(m->G(1, 0).val(), std::exp(-0.3 * 600 / s.T), 1e-15);
    EXPECT_EQ(m->tau(1, 1).val(), 0.0);
    EXPECT_EQ(m->G(0, 0).val(), 1.0);
  }
}

TEST_F(Nrtl, Nrtl2BinaryMatchesTheClosedForm) {
  install(2);
  nrtl2Pair.fill();
  auto m = liquidModel<Nrtl2>();
  for (const auto& s : {std::pair{0.3, 330.0}, {0.8, 290.0}, {0.5, 273.15}, {0.1, 360.0}}) {
    const double x0 = s.first, T = s.second;
    SCOPED_TRACE(std::to_string(x0) + " at " + std::to_string(T) + " K");
    const std::vector<Value> x = values({x0, 1.0 - x0});
    m->prepare(Value(T, "K"), Vector(x));
    const double a = nrtl2Pair.alpha(T);
    const Binary b = closedForm(x0, nrtl2Pair.tau(0, T), nrtl2Pair.tau(1, T), a, a);
    EXPECT_NEAR(std::log(m->gamma(0).val()), b.lng1, 1e-12 * (1 + std::fabs(b.lng1)));
    EXPECT_NEAR(std::log(m->gamma(1).val()), b.lng2, 1e-12 * (1 + std::fabs(b.lng2)));
  }
  // At 273.15 K alpha is AA itself: G = exp(-AA*tau).
  const std::vector<Value> x = values({0.5, 0.5});
  m->prepare(Value(273.15, "K"), Vector(x));
  EXPECT_NEAR(m->G(0, 1).val(), std::exp(-0.3 * nrtl2Pair.tau(0, 273.15)), 1e-15);
  // Elsewhere alpha moves with AB: alpha' = AB, alpha'' = 0; tau's slopes are analytic.
  m->prepare(Value(300.0, "K"), Vector(x));
  Active d1, d2;
  EXPECT_NEAR(m->computeAlfa(1, 0, d1, d2).val(), 0.3 + 0.001 * 26.85, 1e-15);
  EXPECT_EQ(d1.val(), 0.001);
  EXPECT_EQ(d2.val(), 0.0);
  const double h = 1e-3;
  const double slope = (nrtl2Pair.tau(1, 300 + h) - nrtl2Pair.tau(1, 300 - h)) / (2 * h);
  // 2 TB/T^3 - TC/T^2 of the pair (1, 0): 400 and -0.02 at 300 K.
  const double curvature = 2 * 400 / (300.0 * 300 * 300) + 0.02 / (300.0 * 300);
  EXPECT_NEAR(m->computeTau(1, 0, d1, d2).val(), nrtl2Pair.tau(1, 300), 1e-14);
  EXPECT_NEAR(d1.val(), slope, 1e-9);
  EXPECT_NEAR(d2.val(), curvature, 1e-14 * curvature);
  EXPECT_NEAR(m->dtaudt(1, 0).val(), slope, 1e-9);
}

// At infinite dilution ln gamma_1 = tau_21 + tau_12 exp(-alpha tau_12): 1.8511497491894853
// for the worked pair, and 1.1678757712294332 for the other component.
TEST_F(Nrtl, InfiniteDilutionLimits) {
  install(2);
  fillNrtl1(0.3, 50, 600);
  auto m = liquidModel<Nrtl1>();
  std::vector<Value> x = values({0.0, 1.0});
  m->prepare(Value(350.0, "K"), Vector(x));
  EXPECT_NEAR(std::log(m->gamma(0).val()), 1.8511497491894853, 1e-13);
  EXPECT_NEAR(m->gamma(1).val(), 1.0, 1e-15);
  x = values({1.0, 0.0});
  m->prepare(Value(350.0, "K"), Vector(x));
  EXPECT_NEAR(std::log(m->gamma(1).val()), 1.1678757712294332, 1e-13);
  EXPECT_NEAR(m->gamma(0).val(), 1.0, 1e-15);
}

// Before its first prepare a model holds one coefficient per component, each 0, and no
// excess; its matrices are zero.
TEST_F(Nrtl, NewModelStartsAtZero) {
  install(3);
  auto m = liquidModel<Nrtl1>();
  EXPECT_EQ(m->gammaCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m->gamma(i).val(), 0.0);
  EXPECT_EQ(m->HE().toDouble(), 0.0);
  EXPECT_EQ(m->HE().getUnit(), Value(0.0, "J/kmol").getUnit());
  EXPECT_EQ(m->SE().getUnit(), Value(0.0, "J/(kmol*K)").getUnit());
  EXPECT_EQ(m->G(2, 1).val(), 0.0);
}

// With B = 0 every tau is 0 and G is 1 whatever alpha is: gamma 1, no excess.
TEST_F(Nrtl, ZeroEnergiesGiveTheIdealSolution) {
  install(3);
  ParametersNrtl1::resize();
  ParametersNrtl1::setA(0, 1, 0.3);
  ParametersNrtl1::setA(1, 2, 0.47);
  auto m = liquidModel<Nrtl1>();
  const std::vector<Value> x = values({0.2, 0.5, 0.3});
  m->prepare(Value(330.0, "K"), Vector(x));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m->gamma(i).val(), 1.0);
  EXPECT_EQ(m->gE().val(), 0.0);
  EXPECT_EQ(m->HE().toDouble(), 0.0);
  EXPECT_EQ(m->SE().toDouble(), 0.0);
  EXPECT_EQ(m->CpE().toDouble(), 0.0);
  EXPECT_EQ(m->HE().getUnit(), Value(0.0, "J/kmol").getUnit());
  EXPECT_EQ(m->CpE().getUnit(), Value(0.0, "J/(kmol*K)").getUnit());
}

// One component evaluates no pair, so its unsized store is never asked.
TEST_F(Nrtl, OneComponentNeedsNoParameters) {
  install(1);
  auto m = liquidModel<Nrtl2>();
  const std::vector<Value> x = values({1.0});
  m->prepare(Value(300.0, "K"), Vector(x));
  EXPECT_EQ(m->gamma(0).val(), 1.0);
  EXPECT_EQ(m->HE().toDouble(), 0.0);
  EXPECT_EQ(m->dgEdT().val(), 0.0);
}

// A dissolved gas has gamma 1 but dilutes the others: theirs are those of the ternary.
TEST_F(Nrtl, DissolvedGasHasNoCoefficientButCounts) {
  install(3, true);
  ParametersNrtl1::resize();
  ParametersNrtl1::setA(0, 1, 0.3);
  ParametersNrtl1::setB(0, 1, 50, 600);
  ParametersNrtl1::setA(0, 2, 0.3);
  ParametersNrtl1::setB(0, 2, 300, 200);
  ParametersNrtl1::setA(1, 2, 0.3);
  ParametersNrtl1::setB(1, 2, 400, 100);
  auto m = liquidModel<Nrtl1>();
  const std::vector<Value> x = values({0.3, 0.5, 0.2});
  m->prepare(Value(350.0, "K"), Vector(x));
  EXPECT_EQ(m->gamma(2).val(), 1.0);
  // The binary without the gas differs: the gas enters the sums.
  const Binary b = closedForm(0.3 / 0.8, 50 / 350.0, 600 / 350.0, 0.3, 0.3);
  EXPECT_GT(std::fabs(std::log(m->gamma(0).val()) - b.lng1), 1e-3);
  // gE/RT = sum_j x_j S1_j/S0_j over all three, computed here from tau and G.
  double gE = 0.0;
  for (int j = 0; j < 3; ++j) {
    double S0 = 0.0, S1 = 0.0;
    for (int k = 0; k < 3; ++k) {
      S0 += x[k].toDouble() * m->G(k, j).val();
      S1 += x[k].toDouble() * m->G(k, j).val() * m->tau(k, j).val();
    }
    gE += x[j].toDouble() * S1 / S0;
  }
  EXPECT_NEAR(m->gE().val(), gE, 1e-14);
}

// sum_i x_i d ln gamma_i / dx_k = 0 for every k, with the fractions as active directions.
TEST_F(Nrtl, GibbsDuhemThroughTheAutomaticDerivatives) {
  install(3);
  fillTernary(0.0);
  std::unique_ptr<Phase::Activity::Nrtl> models[] = {liquidModel<Nrtl1>(), liquidModel<Nrtl2>()};
  BaseActive::rollContext(3);
  for (auto& m : models) {
    for (const auto& xs :
         {std::vector<double>{0.2, 0.5, 0.3}, {0.7, 0.1, 0.2}, {0.05, 0.05, 0.9}}) {
      std::vector<Value> x = values(xs);
      for (int k = 0; k < 3; ++k) x[static_cast<std::size_t>(k)].value_rw().setActive(k);
      m->prepare(Value(335.0, "K"), Vector(x));
      for (int k = 0; k < 3; ++k) {
        double sum = 0.0, scale = 0.0;
        for (int i = 0; i < 3; ++i) {
          const double slope = m->gamma(i).der(k) / m->gamma(i).val();
          sum += xs[static_cast<std::size_t>(i)] * slope;
          scale += std::fabs(xs[static_cast<std::size_t>(i)] * slope);
        }
        EXPECT_LT(std::fabs(sum), 1e-13 * (1 + scale)) << "k = " << k;
        EXPECT_GT(scale, 1e-3);  // the slopes are not all zero
      }
      for (int k = 0; k < 3; ++k) x[static_cast<std::size_t>(k)].value_rw().setInactive(k);
    }
  }
  BaseActive::unRollContext();
}

// HE = -R T^2 d(gE/RT)/dT and CpE = dHE/dT against central differences of the model's own
// gE/RT and HE; SE = (HE - GE)/T.
TEST_F(Nrtl, ExcessPropertiesFollowFromGE) {
  install(3);
  fillTernary(0.05);
  std::unique_ptr<Phase::Activity::Nrtl> models[] = {liquidModel<Nrtl1>(), liquidModel<Nrtl2>()};
  const std::vector<Value> x = values({0.2, 0.5, 0.3});
  const double T = 335.0, h = 1e-3;
  for (auto& m : models) {
    auto at = [&](double t) {
      m->prepare(Value(t, "K"), Vector(x));
      return std::pair{m->gE().val(), m->HE().toDouble()};
    };
    const auto plus = at(T + h), minus = at(T - h);
    at(T);
    const double HE = m->HE().toDouble(), CpE = m->CpE().toDouble();
    const double dgE = (plus.first - minus.first) / (2 * h);
    EXPECT_NEAR(HE, -Rgas * T * T * dgE, 1e-7 * std::fabs(HE));
    EXPECT_NEAR(CpE, (plus.second - minus.second) / (2 * h), 1e-6 * std::fabs(CpE) + 1e-3);
    EXPECT_NEAR(m->SE().toDouble(), (HE - Rgas * T * m->gE().val()) / T, 1e-12 * std::fabs(HE / T));
    EXPECT_NEAR(m->dgEdT().val(), dgE, 1e-7 * std::fabs(dgE));
    EXPECT_NEAR(m->hE().val(), HE / (Rgas * T), 1e-12 * std::fabs(m->hE().val()));
    EXPECT_GT(std::fabs(CpE), 1.0);  // a case with a heat capacity to compare
  }
}

// The excess part as one Gibbs energy, through the automatic derivatives along T and the
// molar amounts n_k (x = n/sum n, sum n = 1): ln gamma_i = d(n gE/RT)/dn_i,
// HE = -R T^2 d(gE/RT)/dT, SE = -d(R T gE/RT)/dT, CpE = dHE/dT, and the model's whole
// heat capacity the temperature slope of its enthalpy.
TEST_F(Nrtl, ExcessGibbsEnergyIdentitiesThroughTheAutomaticDerivatives) {
  install(3);
  fillTernary(0.05);
  std::unique_ptr<Phase::Activity::Nrtl> models[] = {liquidModel<Nrtl1>(), liquidModel<Nrtl2>()};
  constexpr int dT = 0, dn0 = 1;
  BaseActive::rollContext(4);
  for (auto& m : models) {
    for (const auto& ns : {std::vector<double>{0.2, 0.5, 0.3}, {0.6, 0.1, 0.3}}) {
      Value T(320.0, "K");
      const Value P(1e5, "Pa");
      T.value_rw().setActive(dT);
      std::vector<Value> n = values(ns);
      Value total(0.0);
      for (int k = 0; k < 3; ++k) {
        n[static_cast<std::size_t>(k)].value_rw().setActive(dn0 + k);
        total += n[static_cast<std::size_t>(k)];
      }
      std::vector<Value> x;
      for (const Value& nk : n) x.push_back(nk / total);
      m->prepare(T, Vector(x));
      const Active& gE = m->gE();
      const double t = T.toDouble();
      for (int i = 0; i < 3; ++i) {
        double mu = gE.val();  // d(n gE)/dn_i at n = 1
        for (int k = 0; k < 3; ++k)
          mu += ((k == i ? 1.0 : 0.0) - ns[static_cast<std::size_t>(k)]) * gE.der(dn0 + k);
        EXPECT_NEAR(std::log(m->gamma(i).val()), mu, 1e-12) << "i = " << i;
      }
      const double HE = m->HE().toDouble();
      EXPECT_NEAR(HE, -Rgas * t * t * gE.der(dT), 1e-10 * std::fabs(HE));
      EXPECT_NEAR(m->SE().toDouble(), -(Rgas * gE.val() + Rgas * t * gE.der(dT)),
                  1e-10 * std::fabs(m->SE().toDouble()));
      EXPECT_NEAR(m->CpE().toDouble(), m->HE().value().der(dT),
                  1e-9 * std::fabs(m->CpE().toDouble()));
      const Value H = m->calculate_H_(P, T, Vector(x));
      const Value Cp = m->calculate_Cp_(P, T, Vector(x));
      // The ideal liquid routes agree with their slopes to about 1e-8.
      EXPECT_NEAR(Cp.toDouble(), H.value().der(dT), 1e-7 * Cp.toDouble());
      T.value_rw().setInactive(dT);
      for (int k = 0; k < 3; ++k) n[static_cast<std::size_t>(k)].value_rw().setInactive(dn0 + k);
    }
  }
  BaseActive::unRollContext();
}

// The model's liquid fugacity is ln(K_i gamma_i), the ideal model's ln K_i plus ln gamma_i;
// its enthalpy, entropy and heat capacity are the ideal ones plus the excess.
TEST_F(Nrtl, PropertiesAddTheExcessToTheIdealModel) {
  install(2);
  fillNrtl1(0.3, 50, 600);
  auto m = liquidModel<Nrtl1>();
  Phase::Ideal ideal;
  ideal.setPhaseType(PhaseType::liquid);
  const std::vector<Value> x = values({0.3, 0.7});
  const Value T(350.0, "K"), P(2e5, "Pa"), sumx(1.0);
  m->prepare(T, Vector(x));
  m->preparefugacity(P, T, Vector(x), sumx);
  ideal.preparefugacity(P, T, Vector(x), sumx);
  for (int i = 0; i < 2; ++i)
    EXPECT_NEAR(m->fugacity(i).toDouble(),
                ideal.fugacity(i).toDouble() + std::log(m->gamma(i).val()), 1e-12);
  const double HE = m->HE().toDouble();
  EXPECT_NEAR(m->calculate_H_(P, T, Vector(x)).toDouble(),
              ideal.calculate_H_(P, T, Vector(x)).toDouble() + HE, 1e-6);
  EXPECT_NEAR(m->calculate_S_(P, T, Vector(x)).toDouble(),
              ideal.calculate_S_(P, T, Vector(x)).toDouble() + m->SE().toDouble(), 1e-9);
  EXPECT_NEAR(m->calculate_Cp_(P, T, Vector(x)).toDouble(),
              ideal.calculate_Cp_(P, T, Vector(x)).toDouble() + m->CpE().toDouble(), 1e-9);
  // The excess of the last prepare, even at another temperature.
  const Value T2(360.0, "K");
  EXPECT_NEAR(m->calculate_H_(P, T2, Vector(x)).toDouble(),
              ideal.calculate_H_(P, T2, Vector(x)).toDouble() + HE, 1e-6);
}

// The refusals: unsized stores, a list changed since the model was built, a composition of
// zeros, a phase that is not liquid, an index outside the components.
TEST_F(Nrtl, Refusals) {
  install(2);
  auto m1 = liquidModel<Nrtl1>();
  auto m2 = liquidModel<Nrtl2>();
  const std::vector<Value> x = values({0.3, 0.7});
  const Value T(350.0, "K");
  std::string message = errorOf([&] { m1->prepare(T, Vector(x)); });
  EXPECT_TRUE(mentions(message, "NCOMPONENTS == ParametersNrtl1::size()")) << message;
  EXPECT_TRUE(mentions(message, "Phase::Activity::Nrtl::setTemperature")) << message;
  EXPECT_TRUE(mentions(message, "Phase::Activity::Nrtl::prepare")) << message;
  EXPECT_EQ(m1->T().val(), 0.0);  // nothing written
  message = errorOf([&] { m2->prepare(T, Vector(x)); });
  EXPECT_TRUE(mentions(message, "NCOMPONENTS == ParametersNrtl2::size()")) << message;

  fillNrtl1(0.3, 50, 600);
  m1->prepare(T, Vector(x));
  const double gamma0 = m1->gamma(0).val();
  const std::vector<Value> zeros = values({0.0, 0.0});
  message = errorOf([&] { m1->prepare(T, Vector(zeros)); });
  EXPECT_TRUE(mentions(message, "no positive fraction")) << message;
  EXPECT_EQ(m1->gamma(0).val(), gamma0);
  EXPECT_TRUE(std::isfinite(m1->HE().toDouble()));

  m1->setPhaseType(PhaseType::vapor);
  message = errorOf([&] { m1->preparefugacity(Value(1e5, "Pa"), T, Vector(x), Value(1.0)); });
  EXPECT_TRUE(mentions(message, "phaseType() == Orvan::Utility::PhaseType::liquid")) << message;
  m1->setPhaseType(PhaseType::liquid);

  EXPECT_TRUE(mentions(errorOf([&] { m1->gamma(2); }), "outside"));
  EXPECT_TRUE(mentions(errorOf([&] { m1->gamma(-1); }), "outside"));
  EXPECT_TRUE(mentions(errorOf([&] { m1->tau(0, 2); }), "outside"));

  // A model built for two components refuses a list of three, even with a fitting store.
  install(3);
  ParametersNrtl1::resize();
  const std::vector<Value> x3 = values({0.3, 0.3, 0.4});
  message = errorOf([&] { m1->prepare(T, Vector(x3)); });
  EXPECT_TRUE(mentions(message, "component list changed")) << message;
}

}  // namespace
