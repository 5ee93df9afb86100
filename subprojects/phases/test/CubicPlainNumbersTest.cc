// The cubic equations' plain-number forms, which the phase split's trial compositions run by
// the thousand: precompute and the fugacity coefficients on inputs without derivatives
// form every number equal bit for bit to the Value form's (which a temperature with a
// derivative takes), the root scans' pressure with its slope equals eos and deosdbeta, and a
// constant changed between two precomputes at the same temperature gives the fresh
// equation's numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/methane.h"
#include "TestComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/EosCubic.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

using namespace Phase::EosCubic;

// A form with the working members of precompute in view.
template <class E>
struct Open : E {
  using E::d2aidT2_;
  using E::d2amixidT2_;
  using E::d2sqrtai_;
  using E::daidT_;
  using E::damixidT_;
  using E::dsqrtai_;
  using E::sqrtai_;
  using E::amixi_;
  using E::A_;
  using E::B_;
  using E::dAdT_;
  using E::d2AdT2_;

  // Every number precompute writes, in one list.
  std::vector<Value> members() const {
    std::vector<Value> all;
    for (const auto* v : {&sqrtai_, &dsqrtai_, &d2sqrtai_, &daidT_, &d2aidT2_, &amixi_,
                          &damixidT_, &d2amixidT2_})
      all.insert(all.end(), v->begin(), v->end());
    for (const Value* v : {&A_, &dAdT_, &d2AdT2_, &B_}) all.push_back(*v);
    return all;
  }
};

// A component with ethane's critical constants, whose acentric factor and critical
// temperature a test moves.
struct Movable : testphases::MassOnlyComponent {
  Movable() : testphases::MassOnlyComponent("ethane-like", 30.07) {
    Pc_ = Value(4.872e6, "Pa");
    move(0.0995, 305.32);
  }
  void move(double omega, double Tc) {
    omega_ = Value(omega);
    Tc_ = Value(Tc, "K");
  }
};

std::vector<Value> fractions(const std::vector<double>& x) {
  return std::vector<Value>(x.begin(), x.end());
}

// The members after precompute at T and x on plain inputs.
template <class E>
std::vector<Value> plainForm(const Open<E>& eos, double T, const std::vector<double>& x) {
  eos.precompute(Value(T, "K"), Vector(fractions(x)));
  return eos.members();
}

// The members after precompute at T with T a direction of its own: the Value form.
template <class E>
std::vector<Value> valueForm(const Open<E>& eos, double T, const std::vector<double>& x) {
  BaseActive::rollContext(1);
  Value t(T, "K");
  t.value_rw().setActive(0);
  eos.precompute(t, Vector(fractions(x)));
  std::vector<Value> out = eos.members();
  t.value_rw().setInactive(0);
  BaseActive::unRollContext();
  return out;
}

// CO2 (0), methane (1) and the movable component (2) in the global list for the duration of
// a test.
class CubicPlainNumbers : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::CO2("CO2", false));
    components.addcomp(new purecomps::methane("methane"));
    components.addcomp(movable = new Movable());
  }
  void TearDown() override { components.clear(); }

  Movable* movable = nullptr;
};

struct State {
  const char* what;
  std::vector<double> x;
  double T;
};

const State states[] = {
    {"CO2", {1, 0, 0}, 250.0},
    {"methane, above Tc", {0, 1, 0}, 400.0},
    {"the ethane-like, cold", {0, 0, 1}, 120.0},
    {"CO2/methane", {0.3, 0.7, 0}, 200.0},
    {"three, unnormalised", {0.2, 0.5, 0.45}, 310.0},
    {"a trace", {1e-9, 0.999999999, 0}, 150.0},
};

// Every member precompute writes, plain inputs against a temperature with a derivative:
// the same number to the bit, and none of the plain ones with a derivative.
template <class E>
void compareForms(const char* form, int& numbers, int& differ, int& carried) {
  const Open<E> plain, active;
  for (const State& s : states) {
    SCOPED_TRACE(std::string(form) + " " + s.what);
    const std::vector<Value> p = plainForm(plain, s.T, s.x);
    const std::vector<Value> a = valueForm(active, s.T, s.x);
    ASSERT_EQ(p.size(), a.size());
    for (std::size_t k = 0; k < p.size(); ++k) {
      ++numbers;
      if (p[k].toDouble() != a[k].toDouble() || !(p[k].packedUnit() == a[k].packedUnit()))
        ++differ;
      if (p[k].value().dernorm() != 0.0) ++carried;
    }
  }
}

TEST_F(CubicPlainNumbers, PrecomputeEqualsTheValueFormBitForBit) {
  int numbers = 0, differ = 0, carried = 0;
  compareForms<PengRobinson>("Peng-Robinson", numbers, differ, carried);
  compareForms<KwongRedlichSoave>("SRK", numbers, differ, carried);
  compareForms<VanDerWaals>("Van der Waals", numbers, differ, carried);
  // Eight vectors of three components and four mixture numbers, six states, three forms.
  EXPECT_EQ(numbers, 3 * 6 * (8 * 3 + 4));
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(carried, 0);
}

// ln phi of every component at a reduced density, on plain inputs, against the same with T a
// direction of its own: the same number to the bit, and none of the plain ones with a
// derivative. Both kinds, a liquid held above its raw pressure and a vapour below it
// included (the pressure 20 bar against raw pressures from a few kPa to far above).
template <class E>
void compareFugacities(const char* form, int& numbers, int& differ, int& carried) {
  E eos;
  const Value P(2e6, "Pa");
  for (const State& s : states) {
    for (const double beta : {0.001, 0.05, 0.2, 0.6}) {
      for (const auto type : {Orvan::Utility::PhaseType::vapor, Orvan::Utility::PhaseType::liquid}) {
        SCOPED_TRACE(std::string(form) + " " + s.what + " beta " + std::to_string(beta));
        std::vector<Value> plain(3), onValues(3);
        eos.precompute(Value(s.T, "K"), Vector(fractions(s.x)));
        eos.beta_ = Value(beta);
        eos.preparefugacity_eos(P, Value(s.T, "K"), Vector(fractions(s.x)), One, type, plain);
        BaseActive::rollContext(1);
        Value t(s.T, "K");
        t.value_rw().setActive(0);
        eos.precompute(t, Vector(fractions(s.x)));
        eos.beta_ = Value(beta);
        eos.preparefugacity_eos(P, t, Vector(fractions(s.x)), One, type, onValues);
        t.value_rw().setInactive(0);
        BaseActive::unRollContext();
        for (std::size_t k = 0; k < plain.size(); ++k) {
          ++numbers;
          if (plain[k].toDouble() != onValues[k].toDouble() ||
              !(plain[k].packedUnit() == onValues[k].packedUnit()))
            ++differ;
          if (plain[k].value().dernorm() != 0.0) ++carried;
        }
      }
    }
  }
}

TEST_F(CubicPlainNumbers, FugacitiesEqualTheValueFormBitForBit) {
  int numbers = 0, differ = 0, carried = 0;
  compareFugacities<PengRobinson>("Peng-Robinson", numbers, differ, carried);
  compareFugacities<KwongRedlichSoave>("SRK", numbers, differ, carried);
  compareFugacities<VanDerWaals>("Van der Waals", numbers, differ, carried);
  EXPECT_EQ(numbers, 3 * 6 * 4 * 2 * 3);
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(carried, 0);
}

// The Newton steps that follow a root read the pressure with its slope: eos(T, beta, One) and
// deosdbeta to the bit, NaN both where the pressure cannot be formed.
TEST_F(CubicPlainNumbers, PressureWithSlopeIsTheEquationsBitForBit) {
  const PengRobinson pr;
  const KwongRedlichSoave srk;
  int points = 0, differ = 0;
  for (const KwongPengRedlichRobinsonSoave* eos :
       std::initializer_list<const KwongPengRedlichRobinsonSoave*>{&pr, &srk}) {
    for (const State& s : states) {
      SCOPED_TRACE(s.what);
      const Value T(s.T, "K");
      eos->precompute(T, Vector(fractions(s.x)));
      for (int k = 1; k <= 200; ++k) {
        const double beta = k < 200 ? 1e-8 * std::pow(1e8, k / 199.0) : 1.0;
        double slope = 0.0;
        const double p = eos->rawPressure(T, beta, slope);
        double P = std::numeric_limits<double>::quiet_NaN(), dP = P;
        try {
          P = eos->eos(T, Value(beta), One).toDouble();
          dP = eos->deosdbeta(T, Value(beta), One).toDouble();
        } catch (Error&) {
        }
        ++points;
        const auto same = [](double u, double v) { return u == v || (std::isnan(u) && std::isnan(v)); };
        if (!same(p, P) || !same(slope, dP)) ++differ;
      }
      double slope = 0.0;
      EXPECT_TRUE(std::isnan(eos->rawPressure(T, 1.0, slope)));
      EXPECT_TRUE(std::isnan(slope));
    }
  }
  EXPECT_EQ(points, 2 * 6 * 200);
  EXPECT_EQ(differ, 0);
}

// Nothing of one precompute serves the next: a component's acentric factor and critical
// temperature moved between two calls at the same T and composition give the numbers of an
// equation built after the move, and those of the Value form on the moved constants.
TEST_F(CubicPlainNumbers, AConstantMovedBetweenTwoCallsAtOneTemperature) {
  const std::vector<double> x = {0.3, 0.5, 0.2};
  const double T = 200.0;
  const Open<PengRobinson> used, fresh;
  const std::vector<Value> before = plainForm(used, T, x);
  movable->move(0.15, 310.0);
  const std::vector<Value> after = plainForm(used, T, x);
  const std::vector<Value> expected = plainForm(fresh, T, x);
  const std::vector<Value> onValues = valueForm(fresh, T, x);
  int moved = 0, differ = 0;
  for (std::size_t k = 0; k < after.size(); ++k) {
    if (after[k].toDouble() != before[k].toDouble()) ++moved;
    if (after[k].toDouble() != expected[k].toDouble() ||
        after[k].toDouble() != onValues[k].toDouble())
      ++differ;
  }
  EXPECT_EQ(differ, 0);
  // Its five pure numbers, the three mixing entries of every component (their sums hold its
  // root) and the mixture's four.
  EXPECT_EQ(moved, 5 + 3 * 3 + 4);
}

// One equation through the Value form (its members then carry T's derivative in their dense
// slots) and then through the plain form at another state: every member as a fresh
// equation's plain form gives it, to the bit, with no derivative left in any slot.
TEST_F(CubicPlainNumbers, ThePlainFormAfterTheValueFormLeavesNoDerivative) {
  struct Case {
    const char* what;
    std::vector<double> x;
    double TValue, TPlain;
  };
  const Case cases[] = {
      {"same state", {0.3, 0.5, 0.2}, 200.0, 200.0},
      {"another T", {0.3, 0.5, 0.2}, 320.0, 150.0},
      {"another x", {1, 0, 0}, 250.0, 250.0},
  };
  int numbers = 0, differ = 0, carried = 0, active = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Open<PengRobinson> used, fresh;
    for (const Value& v : valueForm(used, c.TValue, c.x))
      if (v.value().dernorm() != 0.0) ++active;
    // In the Value form's context: without directions an assignment writes no slot.
    BaseActive::rollContext(1);
    plainForm(used, c.TPlain, c.x);
    const std::vector<Value> after = plainForm(used, c.TPlain, c.x);
    BaseActive::unRollContext();
    const std::vector<Value> expected = plainForm(fresh, c.TPlain, c.x);
    ASSERT_EQ(after.size(), expected.size());
    for (std::size_t k = 0; k < after.size(); ++k) {
      ++numbers;
      if (after[k].toDouble() != expected[k].toDouble() ||
          !(after[k].packedUnit() == expected[k].packedUnit()))
        ++differ;
      if (after[k].value().dernorm() != 0.0) ++carried;
    }
  }
  EXPECT_EQ(numbers, 3 * (8 * 3 + 4));
  // B does not depend on T: every other member carried its derivative.
  EXPECT_EQ(active, 3 * (8 * 3 + 4 - 1));
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(carried, 0);
}

}  // namespace
