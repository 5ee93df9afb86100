// The distillation column's balances: a column either ends its solve with every component
// and its energy balanced between feed, duties and products, or records an error; and the
// estimates of its torn streams start the first pass from states their own phases can hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "FlowsheetTesting.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/methanol.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/flowsheet/Column.h"

using Orvan::Persistency::Defaults;

namespace {

enum class Mixture { propaneButane, methanolWater };

struct Feed {
  const char* name;
  Mixture mixture;
  int stages;
  int feedStage;
  double z;   // mole fraction of the light component
  double T;   // K, at 1 atm
  double F;   // kmol/s
  double RR;  // reflux ratio
  double BR;  // boil-up ratio
};

// What the products miss of the feed: per component (kmol/s, the largest) and of the energy
// (W), with the sum of the magnitudes of the energy terms as its scale.
struct Balances {
  double component = 0.0;
  double energy = 0.0;
  double energyScale = 0.0;
};

class ColumnBalanceTest : public testflowsheet::WithSheet {
public:
  static void use(Mixture m) {
    components.clear();
    if (m == Mixture::methanolWater) {
      components.addcomp(new purecomps::methanol("CH3OH"));
      components.addcomp(new purecomps::water("H2O"));
    } else {
      components.addcomp(new purecomps::propane("C3H8"));
      components.addcomp(new purecomps::butane("NC4H10"));
    }
  }
  static Stream& stream(Object& fs, const std::string& tag) {
    return dynamic_cast<Stream&>(fs.at(tag));
  }
  // A set-up column with its feed and specifications, not calculated.
  static std::unique_ptr<Column> column(const Feed& k) {
    use(k.mixture);
    std::unique_ptr<Node> node(NodeFactory().create(
        "Column", Defaults("COL", "column")("stages", k.stages)("feedStage", k.feedStage), 0,
        nullptr, nullptr, nullptr));
    std::unique_ptr<Column> c(dynamic_cast<Column*>(node.release()));
    c->setup();
    c->RR.set(k.RR, "");
    c->BR.set(k.BR, "");
    testrouting::setState(stream(*c, "F"), p0, k.T, k.F, {k.z, 1.0 - k.z});
    return c;
  }
  // The duties are the drums' heat taken out: F h_F - Q1 - QN is what the products carry.
  static Balances balances(Column& c) {
    Balances b;
    Stream& feed = stream(c, "F");
    const char* const products[] = {"DV", "D", "B"};
    for (int j = 0; j < 2; ++j) {
      double miss = testrouting::componentFlow(feed, j);
      for (const char* p : products) miss -= testrouting::componentFlow(stream(c, p), j);
      b.component = std::max(b.component, std::fabs(miss));
    }
    const double in = testrouting::enthalpyFlow(feed);
    b.energy = in - c.Q1.toDouble() - c.QN.toDouble();
    b.energyScale = std::fabs(in) + std::fabs(c.Q1.toDouble()) + std::fabs(c.QN.toDouble());
    for (const char* p : products) {
      const double out = testrouting::enthalpyFlow(stream(c, p));
      b.energy -= out;
      b.energyScale += std::fabs(out);
    }
    return b;
  }
  // Converged (no error) with both balances closed to 1e-9, or an error recorded; true
  // where converged.
  static bool closedOrFailed(const Feed& k) {
    auto c = column(k);
    c->calculate(0);
    if (!c->errors.value.empty()) return false;
    const Balances b = balances(*c);
    EXPECT_LE(b.component, 1e-9 * k.F);
    EXPECT_LE(std::fabs(b.energy), 1e-9 * b.energyScale);
    return true;
  }
};

const Feed propaneButane10{
    "propane / n-butane, 10 stages", Mixture::propaneButane, 10, 4, 0.5, 250.0, 0.01, 2.0, 2.0};
const Feed propaneButane11{"propane / n-butane, 11 stages",
                           Mixture::propaneButane,
                           11,
                           4,
                           0.6843,
                           284.48,
                           0.017398,
                           2.0,
                           2.0};
const Feed methanolWater19{"methanol / water, 19 stages",
                           Mixture::methanolWater,
                           19,
                           6,
                           0.2986,
                           330.69,
                           0.019888,
                           4.335,
                           4.554};

}  // namespace

// A converged ten-stage propane / n-butane column: the condenser takes heat out (Q1 > 0),
// the reboiler puts it in (QN < 0), and feed, duties and products balance to rounding.
TEST_F(ColumnBalanceTest, DutiesAreTheHeatTakenOut) {
  auto c = column(propaneButane10);
  c->calculate(0);
  ASSERT_TRUE(c->errors.value.empty()) << c->errors.value.front();
  EXPECT_GT(c->Q1.toDouble(), 0.0);
  EXPECT_LT(c->QN.toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(c->Q1.toDouble(), c->Q("COND.duty").toDouble());
  EXPECT_DOUBLE_EQ(c->QN.toDouble(), c->Q("REB.duty").toDouble());
  const Balances b = balances(*c);
  EXPECT_LE(b.component, 1e-12 * propaneButane10.F);
  EXPECT_LE(std::fabs(b.energy), 1e-12 * b.energyScale);
  // Taken as heat put in, the duties would miss twice their sum.
  EXPECT_GT(std::fabs(b.energy + 2.0 * (c->Q1.toDouble() + c->QN.toDouble())),
            1e-3 * std::fabs(c->Q1.toDouble()));
}

// The estimates seed the torn copies of the reflux, the boil-up and the section vapours
// from their own phase of the pseudo-flash. A torn copy keeps its enthalpy through its own
// flash, so boil-up and stripping vapours holding a liquid's enthalpy would flash to the
// 50 K bound on the first pass ("flash temperature 1.21176 K clipped") and a reflux holding
// a vapour's would rise to 401 K. Each copy holds its own phase's state: flashed again, as
// the pass does, it keeps its temperature.
TEST_F(ColumnBalanceTest, TornCopiesStartFromTheirOwnPhase) {
  for (const Feed& k : {propaneButane11, methanolWater19}) {
    SCOPED_TRACE(k.name);
    auto c = column(k);
    c->pre(Calculatable::sequential, 0);
    std::vector<std::string> copies = {"BVbis", "Rbis"};
    for (int i = 1; i < k.feedStage; ++i)
      copies.push_back("ENRICH:A[" + std::to_string(i) + "]bis");
    for (int i = 1; i < k.stages - k.feedStage; ++i)
      copies.push_back("STRIP:A[" + std::to_string(i) + "]bis");
    for (const std::string& tag : copies) {
      SCOPED_TRACE(tag);
      Stream& s = stream(*c, tag);
      ASSERT_FALSE(s.cutsource.value.empty());
      const double T = s.T.toDouble();
      const double H = s.Q("Tphase.H").toDouble();
      s.calculate(0);
      EXPECT_TRUE(s.errors.value.empty()) << s.errors.value.front();
      EXPECT_NEAR(s.T.toDouble(), T, 1e-6 * T);
      EXPECT_NEAR(s.Q("Tphase.H").toDouble(), H, 1e-9 * std::fabs(H));
    }
  }
}

// The liquid leaving the enrichment section, torn where it joins the feed's liquid, carries
// Le F under constant molar overflow: Ls F less the feed's liquid (1 - alfa) F. A seed of
// (Ls - 1) F, the feed counted as all liquid, is Le F only for a feed at its bubble point:
// for a vapour feed at reflux and boil-up 1.5 it is a negative flow whose component flows
// have no effect on any equation ("singular matrix"), at 2.0 a fifth of the flow and a
// Newton solve that stalls on a plateau.
TEST_F(ColumnBalanceTest, TornEnrichmentLiquidStartsAtItsOverflow) {
  Feed vapourFeed = propaneButane11;
  vapourFeed.RR = 1.5;
  vapourFeed.BR = 1.5;
  for (const Feed& k : {propaneButane11, vapourFeed, methanolWater19}) {
    SCOPED_TRACE(k.name + std::string(", RR ") + std::to_string(k.RR));
    auto c = column(k);
    c->pre(Calculatable::sequential, 0);
    const double liquid = stream(*c, "ELbis").Q("Tphase.ndot").toDouble();
    EXPECT_NEAR(liquid, k.F * c->Le.toDouble(), 1e-12 * k.F);
    EXPECT_NEAR(liquid + stream(*c, "FL").Q("Tphase.ndot").toDouble(),
                stream(*c, "SF").Q("Tphase.ndot").toDouble(), 1e-10 * k.F);
  }
}

// Columns at the edge of their feasible region, where an end with "dubious convergence",
// no error and products off the feed can hide (a methanol / water column at 350 K whose
// stripping section would miss 3.65 MW): each either converges with its balances closed or
// records an error.
TEST_F(ColumnBalanceTest, ConvergedWithBalancesClosedOrAnError) {
  struct Row {
    Feed feed;
    bool converges;  // known to converge: the balance branch is taken
  };
  const Row rows[] = {
      {propaneButane10, true},
      {propaneButane11, true},
      {methanolWater19, true},
      {{"methanol / water at 350 K", Mixture::methanolWater, 19, 6, 0.1, 350.0, 0.017398, 4.335,
        4.554},
       false},
      // A lean feed: a warning alone must not stand for 2.5e-6 kmol/s of methanol missing.
      {{"lean methanol / water, 11 stages", Mixture::methanolWater, 11, 4, 0.1, 330.69, 0.019888,
        4.335, 4.554},
       true},
      // A vapour feed whose torn enrichment liquid, started with a negative flow, ends "the
      // Jacobian could not be factorised (singular)".
      {{"vapour propane / n-butane, reflux and boil-up 1.5", Mixture::propaneButane, 11, 4, 0.6843,
        284.48, 0.017398, 1.5, 1.5},
       true},
      // Nineteen stages whose last stripping stages hold the light component as a trace of
      // 1e-8 beside a heavy one whose K is within 1e-7 of 1: two phases exist there only in
      // a band of about 1e-6 K, across which the split runs from 0 to 1.
      {{"propane / n-butane, 19 stages, reflux and boil-up 4", Mixture::propaneButane, 19, 6, 0.3,
        240.0, 0.017398, 4.0, 4.0},
       true},
      {{"methanol / water at 350 K, 19 stages", Mixture::methanolWater, 19, 6, 0.2986, 350.0,
        0.019888, 4.335, 4.554},
       true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.feed.name);
    const bool converged = closedOrFailed(r.feed);
    if (r.converges) {
      EXPECT_TRUE(converged);
    }
  }
}

// A coarse grid around the columns above: reflux and boil-up, feed temperature, stages.
TEST_F(ColumnBalanceTest, GridOfColumnsClosedOrAnError) {
  int converged = 0;
  for (Mixture m : {Mixture::propaneButane, Mixture::methanolWater})
    for (double ratio : {1.5, 4.0})
      for (int stages : {6, 12}) {
        const bool pb = m == Mixture::propaneButane;
        const Feed k{pb ? "propane / n-butane" : "methanol / water",
                     m,
                     stages,
                     stages / 2,
                     pb ? 0.5 : 0.3,
                     pb ? 250.0 : 340.0,
                     0.01,
                     ratio,
                     ratio};
        SCOPED_TRACE(std::string(k.name) + ", ratios " + std::to_string(ratio) + ", " +
                     std::to_string(stages) + " stages");
        converged += closedOrFailed(k) ? 1 : 0;
      }
  // Every column of the grid converges, its balances closed.
  EXPECT_EQ(converged, 8);
}

namespace {

// The outcomes of a sweep of columns: converged with the balances closed, ended with an
// error (of which a balance check's), converged with a balance open (a fault).
struct SweepCounts {
  int closed = 0, failed = 0, balanceErrors = 0, unbalanced = 0;
};

struct Shape {
  int stages, feedStage;
};

// Both mixtures, the four reflux / boil-up pairs given, the shapes given, two feed
// temperatures and two feed compositions; one line per column.
SweepCounts sweepColumns(const std::vector<std::pair<double, double>>& ratios,
                         const std::vector<Shape>& shapes) {
  SweepCounts n;
  for (Mixture m : {Mixture::propaneButane, Mixture::methanolWater})
    for (const auto& [RR, BR] : ratios)
      for (const Shape& s : shapes)
        for (int hot : {0, 1})
          for (int lean : {0, 1}) {
            const bool pb = m == Mixture::propaneButane;
            const double T = pb ? (hot ? 284.48 : 240.0) : (hot ? 350.0 : 330.69);
            const Feed k{pb ? "propane / n-butane" : "methanol / water",
                         m,
                         s.stages,
                         s.feedStage,
                         pb ? (lean ? 0.3 : 0.6843) : (lean ? 0.1 : 0.2986),
                         T,
                         pb ? 0.017398 : 0.019888,
                         RR,
                         BR};
            auto c = ColumnBalanceTest::column(k);
            c->calculate(0);
            const Balances b = ColumnBalanceTest::balances(*c);
            const bool ok = c->errors.value.empty();
            const bool balanced =
                b.component <= 1e-9 * k.F && std::fabs(b.energy) <= 1e-9 * b.energyScale;
            std::cout << "SWEEP " << k.name << " RR " << RR << " BR " << BR << " stages "
                      << s.stages << "/" << s.feedStage << " T " << T << " z " << k.z << ": "
                      << (ok ? (balanced ? "converged, closed" : "CONVERGED, UNBALANCED")
                             : "error: " + c->errors.value.front())
                      << " (component " << b.component << " kmol/s, energy " << b.energy << " W)\n";
            if (ok && balanced) ++n.closed;
            if (ok && !balanced) ++n.unbalanced;
            if (!ok) ++n.failed;
            for (const std::string& e : c->errors.value)
              if (e.find("balance not closed") != std::string::npos) {
                ++n.balanceErrors;
                break;
              }
          }
  std::cout << "SWEEP converged and closed " << n.closed << ", error " << n.failed
            << " (of which balance errors " << n.balanceErrors << "), converged but unbalanced "
            << n.unbalanced << "\n";
  return n;
}

const std::vector<std::pair<double, double>> sweptRatios = {
    {1.5, 1.5}, {2.0, 3.0}, {4.0, 4.0}, {4.335, 4.554}};

}  // namespace

// The columns of six and of eleven stages at the lowest and the highest ratios of the sweep
// below converge with their balances closed.
TEST_F(ColumnBalanceTest, SweepOfShortColumnsConverges) {
  const SweepCounts n = sweepColumns({{1.5, 1.5}, {4.335, 4.554}}, {Shape{6, 3}, Shape{11, 4}});
  EXPECT_EQ(n.closed, 32);
  EXPECT_EQ(n.failed, 0);
  EXPECT_EQ(n.unbalanced, 0);
}

// The finer sweep (the label sweeps): 96 columns over both mixtures, four reflux / boil-up
// pairs, three shapes, two feed temperatures and two feed compositions. Every column
// converges with its balances closed, those of nineteen stages too, whose last stripping
// stages hold the light component as a trace beside a heavy one whose K is within 1e-6 of 1
// (the split row there is clamped between the bounds' pieces, ColumnNewtonStopTest.cc; the
// rich feed at reflux and boil-up 1.5 converges from the retry's adiabatic passes).
TEST_F(ColumnBalanceTest, DISABLED_SweepOfColumns) {
  struct Row {
    Shape shape;
    int closed, failed;
  };
  const Row rows[] = {{{6, 3}, 32, 0}, {{11, 4}, 32, 0}, {{19, 6}, 32, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.shape.stages) + " stages");
    const SweepCounts n = sweepColumns(sweptRatios, {r.shape});
    EXPECT_EQ(n.closed, r.closed);
    EXPECT_EQ(n.failed, r.failed);
    EXPECT_EQ(n.balanceErrors, 0);
    EXPECT_EQ(n.unbalanced, 0);
  }
}
