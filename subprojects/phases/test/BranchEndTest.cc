// The end of a phase's branch in the cubic equations (EosInterface::branchEnd): where the
// slope dP/dbeta falls to the margin of the pressure row, 2 % of R T rho(beta = 1). At
// natural-gas compositions (CO2, methane, nitrogen) and cold liquids of methane and ethane,
// below the mechanical-critical temperature: the ends lie on either side of betac, the
// slope there is the margin and crosses it nowhere else on that side, and the derivatives in T and
// in the amounts are those of central differences of the end itself. At or above the
// mechanical-critical temperature there is no end.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BranchSearchCheck.h"
#include "CubicForms.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/PhaseCubic.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

using Orvan::Utility::PhaseType;
using namespace Phase::EosCubic;

class BranchEnd : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::CO2("CO2", false));
    components.addcomp(new purecomps::methane("methane"));
    components.addcomp(new purecomps::N2("N2", false));
    components.addcomp(new purecomps::ethane("ethane"));
  }
  void TearDown() override { components.clear(); }
};

using testphases::CubicForm;
using testphases::cubicForms;

struct Case {
  const char* what;
  std::vector<double> n;  // kmol, not normalised: the stream's incipient phases are not
  double T;
};

// The incipient liquids of the separator loop's natural gas at 185 K and 30 bar lie near
// the first rows; the others are a cold liquid and a light gas of two components.
const Case cases[] = {
    {"natural gas", {0.05, 0.9, 0.05, 0.0}, 185.0},
    {"methane-rich liquid, sum 0.93", {0.08, 0.8, 0.05, 0.0}, 175.0},
    {"CO2-rich liquid", {0.6, 0.38, 0.02, 0.0}, 240.0},
    {"methane-ethane", {0.0, 0.3, 0.0, 0.7}, 170.0},
};

std::vector<Value> amounts(const std::vector<double>& n) {
  std::vector<Value> v;
  for (double k : n) v.emplace_back(k);
  return v;
}

double sumOf(const std::vector<double>& n) {
  double s = 0.0;
  for (double k : n) s += k;
  return s;
}

double endAt(Phase::EosInterface& e, double T, const std::vector<double>& n, PhaseType type) {
  const std::vector<Value> x = amounts(n);
  return e.branchEnd(Value(T, "K"), Vector(x), Value(sumOf(n)), type).toDouble();
}

TEST_F(BranchEnd, SlopeAtTheMarginOnEitherSideOfTheCriticalDensity) {
  for (const CubicForm& f : cubicForms)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(f.name) + " " + c.what);
      auto e = f.make();
      const std::vector<Value> x = amounts(c.n);
      const Value T(c.T, "K"), sumx(sumOf(c.n));
      const double light = e->branchEnd(T, Vector(x), sumx, PhaseType::vapor).toDouble();
      const double dense = e->branchEnd(T, Vector(x), sumx, PhaseType::liquid).toDouble();
      const double betac = e->betac(sumx).toDouble();
      ASSERT_TRUE(std::isfinite(light) && std::isfinite(dense));
      EXPECT_LT(light, betac);
      EXPECT_GT(dense, betac);
      const double margin = e->slopeMargin(T, sumx).toDouble();
      for (double b : {light, dense})
        EXPECT_NEAR(e->deosdbeta(T, Value(b), sumx).toDouble(), margin, 1e-9 * margin);
      // The slope stays above the margin from each end outwards along its branch.
      for (double t : {0.25, 0.5, 0.75, 0.999}) {
        EXPECT_GT(e->deosdbeta(T, Value(light * t), sumx).toDouble(), margin);
        EXPECT_GT(e->deosdbeta(T, Value(dense + (1.0 - dense) * (1.0 - t)), sumx).toDouble(),
                  margin);
      }
    }
}

// The end is the only point of its side of betac where the slope crosses the margin: on a
// fine scan the slope is below it between betac and the end and above it beyond, so the
// raw pressure rises on from the end's and a root of the pressure row's kind (slope at
// least the margin) exists at P exactly where P is at least the end's pressure (a liquid)
// or at most it (a vapour, whose branch rises from 0).
TEST_F(BranchEnd, OnlyCrossingOfTheMarginOnItsSide) {
  int points = 0;
  for (const CubicForm& f : cubicForms)
    for (const Case& c : cases)
      for (PhaseType type : {PhaseType::vapor, PhaseType::liquid}) {
        SCOPED_TRACE(std::string(f.name) + " " + c.what + " " + Orvan::Utility::to_string(type));
        auto e = f.make();
        const std::vector<Value> x = amounts(c.n);
        const Value T(c.T, "K"), sumx(sumOf(c.n));
        const double end = e->branchEnd(T, Vector(x), sumx, type).toDouble();
        const double margin = e->slopeMargin(T, sumx).toDouble();
        const double betac = e->betac(sumx).toDouble();
        const bool dense = type == PhaseType::liquid;
        // Outwards from the end (towards 0 or 1) the slope is above the margin, inwards
        // (towards betac) below it.
        const double outer = dense ? 1.0 - 1e-9 : 1e-10;
        int wrong = 0;
        for (int k = 1; k < 400; ++k) {
          const double t = k / 400.0;
          const double out = end + t * (outer - end), in = end + t * (betac - end);
          wrong += !(e->deosdbeta(T, Value(out), sumx).toDouble() > margin);
          wrong += !(e->deosdbeta(T, Value(in), sumx).toDouble() < margin);
          points += 2;
        }
        EXPECT_EQ(wrong, 0);
      }
  EXPECT_EQ(points, 2 * 4 * 2 * 399 * 2);
}

// The derivatives along T (direction 0) and the amounts (1 ...) against central differences
// of the end, to 1e-6 of the end per unit of the variable.
TEST_F(BranchEnd, DerivativesAreThoseOfCentralDifferences) {
  for (const CubicForm& f : cubicForms)
    for (const Case& c : cases)
      for (PhaseType type : {PhaseType::vapor, PhaseType::liquid}) {
        SCOPED_TRACE(std::string(f.name) + " " + c.what + " " + Orvan::Utility::to_string(type));
        auto e = f.make();
        const int nc = static_cast<int>(c.n.size());
        BaseActive::rollContext(1 + nc);
        Value T(c.T, "K");
        T.value_rw().setActive(0);
        std::vector<Value> x = amounts(c.n);
        Value sumx(0.0);
        for (int k = 0; k < nc; ++k) {
          x[static_cast<std::size_t>(k)].value_rw().setActive(1 + k);
          sumx += x[static_cast<std::size_t>(k)];
        }
        const Value end = e->branchEnd(T, Vector(x), sumx, type);
        std::vector<double> slopes(static_cast<std::size_t>(1 + nc));
        for (int d = 0; d <= nc; ++d) slopes[static_cast<std::size_t>(d)] = end.value().der(d);
        BaseActive::unRollContext();
        const double b = end.toDouble();
        const double hT = 1e-4 * c.T;
        const double dT =
            (endAt(*e, c.T + hT, c.n, type) - endAt(*e, c.T - hT, c.n, type)) / (2.0 * hT);
        EXPECT_NEAR(slopes[0], dT, 1e-6 * b / c.T + 1e-4 * std::fabs(dT));
        for (int k = 0; k < nc; ++k) {
          std::vector<double> up(c.n), down(c.n);
          const double h = 1e-6;
          up[static_cast<std::size_t>(k)] += h;
          down[static_cast<std::size_t>(k)] -= h;
          if (down[static_cast<std::size_t>(k)] < 0.0) continue;
          const double dn = (endAt(*e, c.T, up, type) - endAt(*e, c.T, down, type)) / (2.0 * h);
          EXPECT_NEAR(slopes[static_cast<std::size_t>(1 + k)], dn, 1e-6 * b + 1e-4 * std::fabs(dn))
              << "amount " << k;
        }
      }
}

// The natural gas's mechanical-critical temperature Tcm(T) (a(T) over b) lies near 190 K:
// each temperature is checked against it. Below it both ends lie off betac; at or above it
// the raw pressure rises everywhere, and each side's roots end at its edge, betac.
TEST_F(BranchEnd, AtOrAboveTheMechanicalCriticalTemperatureTheEdges) {
  int below = 0, above = 0;
  for (const CubicForm& f : cubicForms)
    for (double T : {150.0, 185.0, 195.0, 210.0, 300.0}) {
      SCOPED_TRACE(std::string(f.name) + " " + std::to_string(T) + " K");
      auto e = f.make();
      const std::vector<double> n = {0.05, 0.9, 0.05, 0.0};
      const std::vector<Value> x = amounts(n);
      e->precompute(Value(T, "K"), Vector(x));
      const double betac = e->betac(One).toDouble();
      const double light = endAt(*e, T, n, PhaseType::vapor);
      const double dense = endAt(*e, T, n, PhaseType::liquid);
      if (T < e->Tcriticalmechanical(One).toDouble()) {
        EXPECT_LT(light, betac);
        EXPECT_GT(dense, betac);
        ++below;
      } else {
        EXPECT_EQ(light, betac);
        EXPECT_EQ(dense, betac);
        ++above;
      }
    }
  EXPECT_GE(below, 2);
  EXPECT_GE(above, 2);
}

// The end in two steps (searchBranchEnd on plain numbers, branchEndOf in Value) is branchEnd
// bit for bit with every derivative, inline and as sparse pairs, and the raw pressure there
// (rawEos) is eos's: at the cases and at 400 K, above the mechanical-critical temperature.
TEST_F(BranchEnd, SearchOnPlainNumbersIsTheEndBitForBit) {
  std::vector<testphases::BranchState> states;
  for (const Case& c : cases) states.push_back({c.T, c.n});
  states.push_back({400.0, cases[0].n});
  testphases::SearchCounts counts;
  for (const CubicForm& f : cubicForms)
    for (int directions : {5, 7}) {
      SCOPED_TRACE(std::string(f.name) + ", " + std::to_string(directions) + " directions");
      auto e = f.make();
      testphases::compareSearch(*e, states, directions, counts);
    }
  using testphases::Kind;
  EXPECT_EQ(counts.compared, 2 * 2 * 5 * 2);
  EXPECT_EQ(counts.differ, 0);
  EXPECT_EQ(counts.kinds[static_cast<int>(Kind::root)], 2 * 2 * 4 * 2);
  EXPECT_EQ(counts.kinds[static_cast<int>(Kind::edge)], 2 * 2 * 2);
}

}  // namespace
