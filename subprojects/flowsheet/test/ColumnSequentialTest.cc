// A distillation column solved by sequential passes, alone and inside a flowsheet: its stages
// are adiabatic in the passes as in the Newton solve (only the passes that start a Newton
// solve hold them at the constant-molar-overflow fractions), so the passes converge to the
// column that calculate() gives, with no duty on any stage. n-hexane / n-heptane 50/50 at 1 atm,
// 0.1 kmol/s; the reference of every case is a fresh column's calculate().
//
// The passes stop where the sum of the torn streams' last steps, each relative to its
// magnitude plus one, falls below seqTol (1e-6): flows in kmol/s then move by less than 1e-6,
// and a contraction of 0.9 to 0.97 per pass leaves them up to some ten times that from the
// fixed point. Products are compared to 3e-6 kmol/s at that tolerance; with seqTol 1e-10 the
// passes meet the Newton solve to 1e-9 kmol/s.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlowsheetTesting.h"
#include "orvan/components/purecomps/nheptane.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/flowsheet/Column.h"
#include "orvan/flowsheet/ColumnSection.h"
#include "orvan/utility/Diagnostic.h"

using Orvan::Persistency::Defaults;

namespace {

struct Case {
  int stages;
  int feedStage;
  double T;  // K, feed at 1 atm
  double RR;
  double BR;
};

// The named column: 10 stages, feed on the fifth, RR 2, BR 2, feed liquid at 330 K.
constexpr Case named{10, 5, 330.0, 2.0, 2.0};
constexpr double F = 0.1;
// Passes enough for every column of the sweep (the slowest needs some 215).
constexpr int passes = 400;

// What two solutions of one column are compared on.
struct Products {
  double D = 0.0, B = 0.0, DV = 0.0, xD = 0.0, xB = 0.0, Q1 = 0.0, QN = 0.0;
};

class ColumnSequential : public testflowsheet::WithSheet {
public:
  void SetUp() override {
    WithSheet::SetUp();
    components.clear();
    components.addcomp(new purecomps::nhexane("NC6H14"));
    components.addcomp(new purecomps::nheptane("NC7H16"));
  }

  static Defaults columnOptions(const Case& k) {
    return Defaults("COL", "column")("stages", k.stages)("feedStage", k.feedStage);
  }
  static void specify(Column& c, const Case& k) {
    c.RR = Value(k.RR);
    c.BR = Value(k.BR);
  }
  // A set-up column with its feed, not calculated.
  static std::unique_ptr<Column> column(const Case& k) {
    std::unique_ptr<Node> node(
        NodeFactory().create("Column", columnOptions(k), 0, nullptr, nullptr, nullptr));
    std::unique_ptr<Column> c(dynamic_cast<Column*>(node.release()));
    c->setup();
    specify(*c, k);
    testrouting::setState(stream(*c, "F"), p0, k.T, F, {0.5, 0.5});
    return c;
  }
  // FEED -> COL -> DV, D, B: the column inside a flowsheet.
  static std::unique_ptr<TestSheet> sheet(const Case& k) {
    auto fs = testflowsheet::newSheet();
    fs->addUnit("Column", columnOptions(k));
    fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("FEED"), "source", "out", "COL",
                  "in1");
    fs->addStream("StreamVapor", testflowsheet::stream("DV"), "COL", "out1", "sink", "in");
    fs->addStream("StreamLiquid", testflowsheet::stream("D"), "COL", "out2", "sink", "in");
    fs->addStream("StreamLiquid", testflowsheet::stream("B"), "COL", "out3", "sink", "in");
    fs->setup();
    specify(inner(*fs), k);
    testrouting::setState(stream(*fs, "FEED"), p0, k.T, F, {0.5, 0.5});
    return fs;
  }
  static Column& inner(FlowSheet& fs) { return dynamic_cast<Column&>(fs.at("COL")); }
  static Stream& stream(Object& o, const std::string& tag) {
    return dynamic_cast<Stream&>(o.at(tag));
  }
  // The products as the flowsheet o holds them (the column itself or the sheet around it).
  static Products products(Object& o, Column& c) {
    Products p;
    p.D = stream(o, "D").Q("Tphase.ndot").toDouble();
    p.B = stream(o, "B").Q("Tphase.ndot").toDouble();
    p.DV = stream(o, "DV").Q("Tphase.ndot").toDouble();
    p.xD = stream(o, "D").Q("Tphase.x[0]").toDouble();
    p.xB = stream(o, "B").Q("Tphase.x[0]").toDouble();
    p.Q1 = c.Q1.toDouble();
    p.QN = c.QN.toDouble();
    return p;
  }
  // Every error of the column, of its sections and of the flowsheet around it, if any.
  static std::vector<std::string> errors(Column& c, const Model* around = nullptr) {
    std::vector<std::string> all = c.errors.value;
    for (const char* s : {"ENRICH", "STRIP"})
      for (const std::string& e : dynamic_cast<Model&>(c.at(s)).errors.value) all.push_back(e);
    if (around != nullptr)
      all.insert(all.end(), around->errors.value.begin(), around->errors.value.end());
    return all;
  }
  // The largest stage duty in W, over both sections.
  static double largestStageDuty(Column& c) {
    double largest = 0.0;
    for (const char* s : {"ENRICH", "STRIP"}) {
      auto& section = dynamic_cast<ColumnSection&>(c.at(s));
      for (int i = 0; i < section.nStage.value; ++i)
        largest =
            std::max(largest, std::fabs(section.at(section.stagename(i)).Q("duty").toDouble()));
    }
    return largest;
  }
  // Flows to `flow` kmol/s, fractions to the same over the feed, duties to `duty` relative.
  static void expectSame(const Products& a, const Products& b, double flow, double duty) {
    EXPECT_NEAR(a.D, b.D, flow);
    EXPECT_NEAR(a.B, b.B, flow);
    EXPECT_NEAR(a.DV, b.DV, flow);
    EXPECT_NEAR(a.xD, b.xD, flow / F);
    EXPECT_NEAR(a.xB, b.xB, flow / F);
    EXPECT_NEAR(a.Q1, b.Q1, duty * std::fabs(b.Q1));
    EXPECT_NEAR(a.QN, b.QN, duty * std::fabs(b.QN));
  }
  // The reference: a fresh column's calculate().
  static Products reference(const Case& k) {
    auto c = column(k);
    c->calculate(0);
    EXPECT_TRUE(c->errors.value.empty()) << c->errors.value.front();
    return products(*c, *c);
  }
};

std::string first(const std::vector<std::string>& errors) {
  return errors.empty() ? "no error" : errors.front();
}

}  // namespace

// The named column by go(sequential): every stage adiabatic, no error, the products and
// duties of calculate(), and closed balances. The constant-molar-overflow answer passes held there
// would converge to (D = DF F = 0.04 kmol/s with a duty on every stage) is 0.001 away.
TEST_F(ColumnSequential, PassesMeetTheNewtonSolve) {
  const Products ref = reference(named);
  EXPECT_NEAR(ref.D, 0.0389982, 1e-7);
  EXPECT_NEAR(ref.B, 0.0610018, 1e-7);
  EXPECT_NEAR(ref.D + ref.B, F, 1e-12 * F);

  auto c = column(named);
  c->setMinSequential(passes);
  c->go(Calculatable::sequential, 0);
  const std::vector<std::string> failed = errors(*c);
  ASSERT_TRUE(failed.empty()) << first(failed);
  EXPECT_LT(c->NITER.value, passes);
  EXPECT_LE(largestStageDuty(*c), 1000.0);
  const Products p = products(*c, *c);
  expectSame(p, ref, 3e-6, 1e-4);
  EXPECT_NEAR(p.D + p.B + p.DV, F, 3e-6);

  // Converged further, the passes meet the Newton solve closer.
  auto tight = column(named);
  tight->setMinSequential(2 * passes);
  tight->seqTol = Value(1e-10);
  tight->go(Calculatable::sequential, 0);
  const std::vector<std::string> tightFailed = errors(*tight);
  ASSERT_TRUE(tightFailed.empty()) << first(tightFailed);
  const Products q = products(*tight, *tight);
  expectSame(q, ref, 1e-9, 1e-7);
  EXPECT_NEAR(q.D + q.B + q.DV, F, 1e-9);
}

// With the planned ten passes of a Newton start, go(sequential) stops at its limit and says
// so; no stage is reported non-adiabatic. The same column then calculated gives the fresh
// answer.
TEST_F(ColumnSequential, TenPassesEndAtTheirLimitNamed) {
  auto c = column(named);
  c->go(Calculatable::sequential, 0);
  EXPECT_EQ(c->NITER.value, c->sequential());
  EXPECT_FALSE(c->errors.value.empty());
  EXPECT_LE(largestStageDuty(*c), 1000.0);
  for (const char* s : {"ENRICH", "STRIP"})
    for (const std::string& e : dynamic_cast<Model&>(c->at(s)).errors.value)
      EXPECT_EQ(e.find("non-adiabatic"), std::string::npos) << s << ": " << e;
  c->calculate(0);
  ASSERT_TRUE(c->errors.value.empty()) << c->errors.value.front();
  expectSame(products(*c, *c), reference(named), 1e-9, 1e-7);
}

// A column converged by passes, its reflux changed and put back, solved by passes each time:
// each answer is that of a fresh column at the same specification.
TEST_F(ColumnSequential, EditedAndSolvedAgainByPasses) {
  auto c = column(named);
  c->setMinSequential(passes);
  Case changed = named;
  changed.RR = 3.0;
  for (const Case& k : {named, changed, named}) {
    SCOPED_TRACE(k.RR);
    specify(*c, k);
    c->go(Calculatable::sequential, 0);
    const std::vector<std::string> failed = errors(*c);
    ASSERT_TRUE(failed.empty()) << first(failed);
    expectSame(products(*c, *c), reference(k), 3e-6, 1e-4);
  }
}

// FEED -> COL -> DV, D, B: the flowsheet by go(sequential) and by calculate() gives the lone
// column's calculate().
TEST_F(ColumnSequential, InsideAFlowsheet) {
  const Products ref = reference(named);
  struct Mode {
    const char* name;
    bool sequential;
  };
  for (const Mode m : {Mode{"sequential", true}, Mode{"calculate", false}}) {
    SCOPED_TRACE(m.name);
    auto fs = sheet(named);
    Column& c = inner(*fs);
    if (m.sequential) {
      c.setMinSequential(passes);
      fs->go(Calculatable::sequential, 0);
    } else {
      fs->calculate(0);
    }
    const std::vector<std::string> failed = errors(c, fs.get());
    ASSERT_TRUE(failed.empty()) << first(failed);
    EXPECT_LE(largestStageDuty(c), 1000.0);
    expectSame(products(*fs, c), ref, m.sequential ? 3e-6 : 1e-9, m.sequential ? 1e-4 : 1e-7);
  }
}

namespace {

// A column that records the specification of its top and bottom stages after each pre step
// of a sequential pass.
class RecordingColumn : public Column {
public:
  RecordingColumn(Defaults d)
      : Model(d, 0, nullptr, nullptr, nullptr),
        VertexBase(d, 0, nullptr, nullptr, nullptr),
        Column(d, 0, nullptr, nullptr, nullptr) {}
  struct Seen {
    std::string top, bottom;
    double topAlfa, bottomAlfa;
  };
  void pre(Calculatable::SolutionMode mode, int level) override {
    Column::pre(mode, level);
    if (mode != Calculatable::sequential) return;
    seen.push_back({S("ENRICH:S[0].option"), S("STRIP:S[4].option"),
                    Q("ENRICH:S[0].alfa").toDouble(), Q("STRIP:S[4].alfa").toDouble()});
  }
  std::vector<Seen> seen;
};

}  // namespace

// The ten passes that start calculate()'s Newton solve hold the stages at the constant-
// molar-overflow fractions of a liquid feed with RR 2 and BR 2 (Ve / (Ve + Le) = 1.2 / 2 =
// 0.6 above the feed, Vs / (Vs + Ls) = 1.2 / 3 = 0.4 below); the passes of go(sequential)
// keep them adiabatic. Only the column's own few passes hold them: where more start the
// Newton solve (a limit raised to 20, as the retry's ten times as many raise it), each is an
// adiabatic pass, whose fixed point is the column itself rather than the approximation.
TEST_F(ColumnSequential, OnlyTheNewtonStartHoldsTheOverflowFractions) {
  const struct Row {
    int minSequential;  // 0: the flowsheet's own
    std::size_t passes;
    const char* option;
  } rows[] = {{0, 10, "PA"}, {20, 20, "PH"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.passes);
    RecordingColumn c(columnOptions(named));
    c.setup();
    specify(c, named);
    testrouting::setState(stream(c, "F"), p0, named.T, F, {0.5, 0.5});
    if (r.minSequential > 0) c.setMinSequential(r.minSequential);
    c.calculate(0);
    ASSERT_TRUE(c.errors.value.empty()) << c.errors.value.front();
    ASSERT_EQ(c.seen.size(), r.passes);
    for (const RecordingColumn::Seen& s : c.seen) {
      EXPECT_EQ(s.top, r.option);
      EXPECT_EQ(s.bottom, r.option);
      if (std::string(r.option) != "PA") continue;
      EXPECT_NEAR(s.topAlfa, 0.6, 1e-12);
      EXPECT_NEAR(s.bottomAlfa, 0.4, 1e-12);
    }
    if (r.minSequential > 0) continue;
    c.seen.clear();
    specify(c, {named.stages, named.feedStage, named.T, 3.0, named.BR});
    c.go(Calculatable::sequential, 0);
    ASSERT_FALSE(c.seen.empty());
    for (const RecordingColumn::Seen& s : c.seen) {
      EXPECT_EQ(s.top, "PH");
      EXPECT_EQ(s.bottom, "PH");
    }
  }
}

namespace {

// Columns of 4 and 10 stages, the feed liquid (330 K), near its bubble point (362 K) and
// partly vapour (380 K), reflux and boil-up ratios from 0.5 to 5.
const Case sweep[] = {
    {4, 2, 330.0, 0.5, 0.5},  {4, 2, 362.0, 5.0, 5.0},  {4, 2, 380.0, 2.0, 0.5},
    {10, 5, 330.0, 0.5, 5.0}, {10, 5, 362.0, 5.0, 0.5}, {10, 5, 380.0, 0.5, 0.5},
    {10, 3, 330.0, 2.0, 2.0}, {10, 7, 380.0, 2.0, 2.0},
};

struct Counts {
  int agreed = 0;
  int wrong = 0;   // no error, products off the Newton solve
  int failed = 0;  // an error recorded
};

// Each column by go(sequential) either agrees with calculate() or records an error.
Counts sweepColumns(const std::vector<Case>& cases) {
  Counts counts;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.stages << " stages, feed on " << k.feedStage << ", " << k.T
                                    << " K, RR " << k.RR << ", BR " << k.BR);
    const Products ref = ColumnSequential::reference(k);
    auto c = ColumnSequential::column(k);
    c->setMinSequential(passes);
    c->go(Calculatable::sequential, 0);
    if (const std::vector<std::string> failed = ColumnSequential::errors(*c); !failed.empty()) {
      ++counts.failed;
      ADD_FAILURE() << failed.front();
      continue;
    }
    const Products p = ColumnSequential::products(*c, *c);
    const bool same = std::fabs(p.D - ref.D) <= 3e-6 && std::fabs(p.B - ref.B) <= 3e-6 &&
                      std::fabs(p.xD - ref.xD) <= 3e-6 / F &&
                      ColumnSequential::largestStageDuty(*c) <= 1000.0;
    ++(same ? counts.agreed : counts.wrong);
    EXPECT_TRUE(same) << "D " << p.D << " against " << ref.D << ", xD " << p.xD << " against "
                      << ref.xD;
  }
  return counts;
}

}  // namespace

// Eight columns: zero wrong successes, and none of them fails.
TEST_F(ColumnSequential, SweepOfColumnsAgreesWithCalculate) {
  const Counts counts = sweepColumns(std::vector<Case>(std::begin(sweep), std::end(sweep)));
  EXPECT_EQ(counts.wrong, 0);
  EXPECT_EQ(counts.failed, 0);
  EXPECT_EQ(counts.agreed, static_cast<int>(std::size(sweep)));
}

// 81 columns of 4, 10 and 20 stages fed on the middle one, the same three feeds, reflux
// and boil-up ratios 0.5, 2 and 5 each (70 to 120 s): every one converges by passes (12 to
// 215 of them) to calculate()'s column.
TEST_F(ColumnSequential, DISABLED_GridOfColumnsAgreesWithCalculate) {
  std::vector<Case> cases;
  for (int n : {4, 10, 20})
    for (double T : {330.0, 362.0, 380.0})
      for (double RR : {0.5, 2.0, 5.0})
        for (double BR : {0.5, 2.0, 5.0}) cases.push_back({n, n / 2, T, RR, BR});
  const Counts counts = sweepColumns(cases);
  EXPECT_EQ(counts.wrong, 0);
  EXPECT_EQ(counts.failed, 0);
  EXPECT_EQ(counts.agreed, static_cast<int>(cases.size()));
}
