// Nineteen-stage propane / n-butane columns fed at 284.48 K whose last stripping stage is
// n-butane with a trace of propane: its two phases exist only within about 1e-6 K of its
// bubble point, and the split sum's slope in alfa there is the trace's. The one-phase
// corrections leave the stage's split row that slope on the liquid side (8e-8 in T against
// 3.9 on the two-phase side): from there the rich feed at reflux 2 and boil-up 3 takes a
// Newton step 2.1e6 long, of which its search takes 3e-6, and ends "dubious convergence" at
// 9.6e-7 against 1e-11. In the lean one at 4 / 4 a step of 1.2e-6 K takes the stage across
// its dew point, where a split held on 1 from 0.44 makes its residuals jump by 0.1 and the
// reboiler's feed go to nothing. With the row clamped between the bounds' pieces and the
// held split continuous, each converges, its products carrying the feed. The rich vapour feed
// at reflux and boil-up 1.5 has its bottoms nearly all n-butane, where the passes held at the
// constant-molar-overflow fractions give a bottoms of 0.375 of the feed, at least 16 %
// propane: Newton solves from there crept through the trace band a stage at a time and ended
// at their iteration limit; the retry from adiabatic passes converges.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "FlowsheetTesting.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/flowsheet/Column.h"

using Orvan::Persistency::Defaults;

namespace {

class ColumnNewtonStop : public testflowsheet::WithSheet {
protected:
  static Stream& stream(Object& fs, const std::string& tag) {
    return dynamic_cast<Stream&>(fs.at(tag));
  }
  static std::unique_ptr<Column> column(double z, double T, double RR, double BR) {
    components.clear();
    components.addcomp(new purecomps::propane("C3H8"));
    components.addcomp(new purecomps::butane("NC4H10"));
    std::unique_ptr<Node> node(
        NodeFactory().create("Column", Defaults("COL", "column")("stages", 19)("feedStage", 6), 0,
                             nullptr, nullptr, nullptr));
    std::unique_ptr<Column> c(dynamic_cast<Column*>(node.release()));
    c->setup();
    c->RR.set(RR, "");
    c->BR.set(BR, "");
    testrouting::setState(stream(*c, "F"), p0, T, 0.017398, {z, 1.0 - z});
    return c;
  }
};

}  // namespace

TEST_F(ColumnNewtonStop, TraceStageColumnsConvergeWithTheirBalancesClosed) {
  struct Row {
    const char* name;
    double z, RR, BR;
  } rows[] = {{"rich, 2 / 3", 0.6843, 2.0, 3.0},
              {"lean, 4 / 4", 0.3, 4.0, 4.0},
              {"rich, 1.5 / 1.5", 0.6843, 1.5, 1.5}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto c = column(r.z, 284.48, r.RR, r.BR);
    c->calculate(0);
    ASSERT_TRUE(c->errors.value.empty()) << c->errors.value.front();
    for (int j = 0; j < 2; ++j) {
      double miss = testrouting::componentFlow(stream(*c, "F"), j);
      for (const char* p : {"DV", "D", "B"}) miss -= testrouting::componentFlow(stream(*c, p), j);
      EXPECT_LE(std::fabs(miss), 1e-9 * 0.017398) << j;
    }
    EXPECT_GT(stream(*c, "B").Q("Tphase.ndot").toDouble(), 0.0);
  }
}
