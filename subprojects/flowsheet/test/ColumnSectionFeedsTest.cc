// The feeds of a column's sections are streams like any other: their phases are their
// state. Ten stages, feed on stage 5, reflux and boil-up ratios 2, n-hexane / n-heptane
// 50/50 at 330 K and 1 atm (a liquid): after the column is solved, the copy of each
// section's liquid feed inside the section ("ENRICH:FB", "STRIP:FB") holds the phases of the
// stream it copies, and its phases add up to its total.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "FlowsheetTesting.h"
#include "orvan/components/purecomps/nheptane.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/flowsheet/Column.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;

namespace {

class ColumnSectionFeeds : public testflowsheet::WithSheet {};

const Phase::MassMolarProperties& phase(Object& s, const char* tag) {
  return dynamic_cast<const Phase::MassMolarProperties&>(s.at(tag));
}

// n-hexane / n-heptane 50/50 at 330 K and 1 atm into a column of 10 stages fed on the
// fifth, reflux and boil-up ratios 2, calculated once.
std::unique_ptr<Column> hexaneHeptaneColumn() {
  components.clear();
  components.addcomp(new purecomps::nhexane("NC6H14"));
  components.addcomp(new purecomps::nheptane("NC7H16"));
  std::unique_ptr<Node> node(
      NodeFactory().create("Column", Defaults("COL", "column")("stages", 10)("feedStage", 5), 0,
                           nullptr, nullptr, nullptr));
  std::unique_ptr<Column> c(dynamic_cast<Column*>(node.release()));
  c->setup();
  c->RR = Value(2.0);
  c->BR = Value(2.0);
  testrouting::setState(dynamic_cast<Stream&>(c->at("F")), 101325.0, 330.0, 0.1, {0.5, 0.5});
  c->calculate(0);
  return c;
}

}  // namespace

TEST_F(ColumnSectionFeeds, PhasesAreTheStateOfTheStreamCopied) {
  std::unique_ptr<Column> c = hexaneHeptaneColumn();
  ASSERT_TRUE(c->errors.value.empty()) << c->errors.value.front();
  // Each section's feed inside it and the stream of the column it copies.
  const std::pair<const char*, const char*> feeds[] = {{"ENRICH:FB", "R"}, {"STRIP:FB", "SF"}};
  for (const auto& [inner, outer] : feeds) {
    SCOPED_TRACE(inner);
    auto& in = dynamic_cast<Stream&>(c->at(inner));
    auto& out = dynamic_cast<Stream&>(c->at(outer));
    const auto& total = phase(in, "Tphase");
    const auto& vapour = phase(in, "Vphase");
    const auto& liquid = phase(in, "Lphase");
    EXPECT_NEAR(vapour.fraction.toDouble() + liquid.fraction.toDouble(), 1.0, 1e-12);
    // The column's reflux and stripping feed are liquid streams: no vapour.
    const double outVapour =
        out.existsChild("Vphase") ? phase(out, "Vphase").fraction.toDouble() : 0.0;
    EXPECT_NEAR(vapour.fraction.toDouble(), outVapour, 1e-9);
    EXPECT_NEAR(vapour.ndot.toDouble() + liquid.ndot.toDouble(), total.ndot.toDouble(),
                1e-12 * total.ndot.toDouble());
    EXPECT_NEAR(total.ndot.toDouble(), phase(out, "Tphase").ndot.toDouble(),
                1e-12 * total.ndot.toDouble());
    EXPECT_NEAR(total.H.toDouble(), phase(out, "Tphase").H.toDouble(),
                1e-9 * std::fabs(phase(out, "Tphase").H.toDouble()));
    EXPECT_NEAR(in.T.toDouble(), out.T.toDouble(), 1e-9 * out.T.toDouble());
    // The enthalpy flow of its phases is that of its total.
    const double parts = vapour.fraction.toDouble() * vapour.H.toDouble() +
                         liquid.fraction.toDouble() * liquid.H.toDouble();
    EXPECT_NEAR(parts, total.H.toDouble(), 1e-6 * std::fabs(total.H.toDouble()));
  }
}

// A reflux ratio with no answer, set on a column already solved, is named by the column in
// every mode; put right, the column gives its first answer again.
TEST_F(ColumnSectionFeeds, RefluxWithoutAnswerNamedInEveryMode) {
  std::unique_ptr<Column> c = hexaneHeptaneColumn();
  ASSERT_TRUE(c->errors.value.empty()) << c->errors.value.front();
  const double top = c->Q("D.Tphase.x[0]").toDouble();
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    c->RR = Value(-1.0);
    std::string thrown;
    try {
      if (mode == 0)
        c->calculate(0);
      else
        c->go(mode == 1 ? Calculatable::sequential : Calculatable::simultaneous, 0);
    } catch (Error& e) {
      thrown = e.message();
    }
    EXPECT_TRUE(thrown.empty()) << thrown;
    bool named = false;
    for (const std::string& e : c->errors.value)
      named = named || e.find("RR = ") != std::string::npos;
    EXPECT_TRUE(named) << (c->errors.value.empty() ? "no error" : c->errors.value.front());
    c->RR = Value(2.0);
    c->calculate(0);
    EXPECT_TRUE(c->errors.value.empty()) << c->errors.value.front();
    EXPECT_NEAR(c->Q("D.Tphase.x[0]").toDouble(), top, 1e-7);
  }
}
