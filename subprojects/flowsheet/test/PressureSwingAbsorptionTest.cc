// Pressure-swing absorption: its structure new and restored, the split derived from
// recovery and purity, the recovery from the feed pressure, the warnings on the feed, the
// refusals, and a syngas purified inside a flowsheet.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CompositesTesting.h"
#include "orvan/flowsheet/PressureSwingAbsorption.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testcomposites::contains;

namespace {

// H2, H2O, N2, O2, CH4, CO, CO2.
const std::vector<double> syngas = {0.75, 0.01, 0.01, 0.0, 0.03, 0.05, 0.15};

class PressureSwingAbsorptionTest : public testflowsheet::WithSheet {
protected:
  // The base set-up runs first, then the syngas components are put in place. Fractions are given
  // by index, so their order must agree with the syngas vector above: 0 is hydrogen, 4 methane, 5
  // carbon monoxide.
  void SetUp() override {
    WithSheet::SetUp();
    testcomposites::syngasComponents();
  }
  static std::unique_ptr<PressureSwingAbsorption> psa() {
    return testcomposites::create<PressureSwingAbsorption>(Defaults("PSA", "purification"));
  }
  // Writes the state straight into the inner feed stream S01, so that pre and post can be called
  // on the unit without a flowsheet around it. The vector x holds one fraction per component, in
  // list order.
  static void feed(PressureSwingAbsorption& p, double P, double T,
                   const std::vector<double>& x = syngas) {
    testrouting::setState(streamAt(p, "S01"), P, T, 0.01, x);
  }
  // Row 0 belongs to the separator's out1, the hydrogen product: the value is the share of the
  // component's feed that leaves there.
  static double split(PressureSwingAbsorption& p, const char* component) {
    return p.Q("SEPARATOR.outSplit", 0, component).toDouble();
  }
  // Row 0 of the separator's split, every component.
  static std::vector<double> row(PressureSwingAbsorption& p) {
    // A snapshot the refusal tests take before and after a failing call. It reads NCOMPONENTS when
    // called, so it also fits the shorter list used there.
    std::vector<double> r;
    for (int i = 0; i < NCOMPONENTS; ++i) r.push_back(p.Q("SEPARATOR.outSplit", 0, i).toDouble());
    return r;
  }
  const std::set<std::string> expectedChildren = {"source", "sink", "SEPARATOR", "F2",
                                                  "S03",    "S01",  "S02",       "S04"};
};

}  // namespace

TEST_F(PressureSwingAbsorptionTest, StructureNewAndRestored) {
  const std::string idealType =
      testrouting::stream("X", "StreamIdealLiquidVapor")->type();  // the class behind the name
  auto p = psa();
  MemoryPersistency store;
  // Differs from the default of 0.7, so finding 0.8 in the restored unit shows that the value came
  // from the store.
  p->recovery = Value(0.8);
  auto back = testcomposites::restore(*p, store);
  // One set of checks for both units: the restored one must have the same children and wiring,
  // with nothing added twice.
  for (PressureSwingAbsorption* s : {p.get(), back.get()}) {
    SCOPED_TRACE(s == p.get() ? "new" : "restored");
    EXPECT_EQ(childTags(*s), expectedChildren);
    EXPECT_EQ(ends(*s, "S03"), "SEPARATOR:out2 -> F2:in1");
    EXPECT_EQ(ends(*s, "S01"), "source:out1 -> SEPARATOR:in1");
    EXPECT_EQ(ends(*s, "S02"), "SEPARATOR:out1 -> sink:in1");
    EXPECT_EQ(ends(*s, "S04"), "F2:out1 -> sink:in2");
    for (const char* t : {"S01", "S02", "S03", "S04"}) EXPECT_EQ(s->at(t).type(), idealType) << t;
    EXPECT_EQ(s->inletTag(0), "S01");
    EXPECT_EQ(s->outletTag(0), "S02");
    EXPECT_EQ(s->outletTag(1), "S04");
    EXPECT_EQ(s->synonyms.at("h2"), "out1");
    EXPECT_EQ(s->synonyms.at("offgas"), "out2");
    EXPECT_EQ(s->maxNIn.value, 1);
    EXPECT_EQ(s->maxNOut.value, 2);
    EXPECT_EQ(s->type(), "PressureSwingAbsorption");
    EXPECT_EQ(s->locationFromPort("out1"), VertexBase::north);
    EXPECT_EQ(s->locationFromPort("out2"), VertexBase::south);
    // West is the answer for whatever is not out1 or out2 here. The synonym h2 is not resolved: it
    // stands for out1, yet gives west, not north.
    for (const char* port : {"in1", "out3", "h2"})
      EXPECT_EQ(s->locationFromPort(port), VertexBase::west);
  }
  EXPECT_NEAR(back->recovery.toDouble(), 0.8, 1e-15);
  EXPECT_EQ(back->option.value, "calculated");
  EXPECT_TRUE(back->cuts().empty());
}

// recovery 0.85, purity 0.99999, a feed of 0.75 hydrogen: each impurity lets through
// 0.75 * 0.85 * 1e-5 / (0.99999 * 0.25).
TEST_F(PressureSwingAbsorptionTest, FixedRecoverySplitAndSettings) {
  // Per mole of feed the product holds 0.75 * 0.85 = 0.6375 hydrogen, and at purity 0.99999 it may
  // carry 0.6375 * 1e-5 / 0.99999 = 6.375e-6 of impurities. Shared evenly over the 0.25 of
  // impurities fed, that is 2.550026e-5 of each.
  auto p = psa();
  feed(*p, 2.5e6, 310.0);
  p->option = std::string("fixed");
  p->recovery = Value(0.85);
  // This option and the pressure drop below are set to values that pre must replace, by PT and
  // 40000 Pa.
  p->S("F2.option") = "DH";
  p->Q("SEPARATOR.deltaP") = Value(1.0, "Pa");
  p->pre(Calculatable::sequential, 0);
  EXPECT_NEAR(split(*p, "H2"), 0.85, 1e-15);
  for (const char* c : {"H2O", "N2", "O2", "CH4", "CO", "CO2"})
    EXPECT_NEAR(split(*p, c), 2.550026e-5, 1e-11) << c;
  EXPECT_NEAR(p->recovery.toDouble(), 0.85, 1e-15);
  EXPECT_EQ(p->S("SEPARATOR.option"), "D");
  EXPECT_NEAR(p->Q("SEPARATOR.deltaP").toDouble(), 40000.0, 1e-9);
  EXPECT_NEAR(p->Q("SEPARATOR.T").toDouble(), 310.0, 1e-12);
  EXPECT_EQ(p->S("F2.option"), "PT");
  // 1 atm + 2 psi: 101325 + 2 * 6894.757 = 115114.51 Pa.
  EXPECT_NEAR(p->Q("F2.P").toDouble(), 115114.51, 0.005);
  EXPECT_NEAR(p->Q("F2.T").toDouble(), 313.15, 1e-12);

  // Fixed with the default recovery.
  auto q = psa();
  feed(*q, 2.5e6, 310.0);
  q->option = std::string("fixed");
  q->pre(Calculatable::sequential, 0);
  EXPECT_NEAR(split(*q, "H2"), 0.7, 1e-15);
}

// The option stays at its default, calculated, where recovery = 1 - 10^(-0.7 * P / 1.5e6 - 0.07).
// At 1.5e6 Pa the exponent is -0.77 and the recovery 1 - 0.169824 = 0.830176.
TEST_F(PressureSwingAbsorptionTest, RecoveryFromFeedPressure) {
  const struct {
    double P, recovery;
  } cases[] = {{1.5e6, 0.830176}, {2.5e6, 0.942013}, {3e6, 0.966116}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.P);
    auto p = psa();
    p->recovery = Value(0.5);  // overwritten
    feed(*p, c.P, 310.0);
    p->pre(Calculatable::sequential, 0);
    EXPECT_NEAR(p->recovery.toDouble(), c.recovery, 5e-7);
    EXPECT_NEAR(split(*p, "H2"), p->recovery.toDouble(), 1e-15);
  }
}

// The second row gives no warning at 323.15 K, 0.25 hydrogen and 101325 + 300 * 6894.757 =
// 2.1698e6 Pa; the other rows lie beyond on one side or the other. Whole lists are compared, so
// the order counts too: pressure, temperature, hydrogen.
TEST_F(PressureSwingAbsorptionTest, FeedWarnings) {
  const double atm = 101325.0, psi = 6894.757293174671;
  const struct {
    double P, T, xH2;
    std::vector<std::string> warnings;
  } cases[] = {
      {300000.0, 300.0, 0.5, {"Warning: inlet pressure too low"}},
      {atm + 300.0 * psi, 323.15, 0.25, {}},
      {3e6,
       270.0,
       0.2,
       {"Warning: inlet pressure too high", "Warning: inlet temperature too low",
        "Warning: inlet hydrogen concentration too low"}},
      {1e6,
       330.0,
       1.0,
       {"Warning: inlet temperature too high", "Warning: inlet hydrogen concentration too high"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.P);
    auto p = psa();
    std::vector<double> x(7, 0.0);
    x[0] = c.xH2;
    // Methane makes up the rest, so the fractions add up to one.
    x[4] = 1.0 - c.xH2;
    feed(*p, c.P, c.T, x);
    // Called without pre: the warnings depend on the feed alone, and the calculation is counted
    // even when there are some.
    p->post(Calculatable::sequential, 0);
    EXPECT_EQ(p->warnings.value, c.warnings);
    EXPECT_EQ(p->nCalculations.value, 1);
  }
}

// Nothing is split on an option, a purity or a component list that cannot give a split; a
// feed of pure hydrogen lets nothing else through.
TEST_F(PressureSwingAbsorptionTest, Refusals) {
  // The option is compared exactly: a capital letter or a trailing blank is enough to be refused.
  for (const char* text : {"Fixed", "", "calculated "}) {
    SCOPED_TRACE(text);
    auto p = psa();
    feed(*p, 2.5e6, 310.0);
    p->option = std::string(text);
    const std::vector<double> before = row(*p);
    const std::string message = errorOf([&] { p->pre(Calculatable::sequential, 0); });
    EXPECT_TRUE(contains(message, "Model browsing error: Object " + std::string(text) +
                                      " not found in model PSA of type Recovery mode"))
        << message;
    EXPECT_TRUE(contains(message, "PressureSwingAbsorption::pre")) << message;
    // Exact equality, since a refused call must not have written to the split.
    EXPECT_EQ(row(*p), before);
  }
  for (double purity : {0.0, -0.1, 1.5}) {
    SCOPED_TRACE(purity);
    auto p = psa();
    feed(*p, 2.5e6, 310.0);
    p->purity = Value(purity);
    const std::vector<double> before = row(*p);
    const std::string message = errorOf([&] { p->pre(Calculatable::sequential, 0); });
    EXPECT_TRUE(contains(message, "purity = ")) << message;
    EXPECT_TRUE(contains(message, " must lie in (0, 1]")) << message;
    EXPECT_EQ(row(*p), before);
    // A successful pre sets this option to D; still finding P shows that the refusal came before
    // the separator's settings were changed.
    EXPECT_EQ(p->S("SEPARATOR.option"), "P");
  }
  {
    auto p = psa();
    // Without impurities in the feed their share would be a division by zero (1 - 1.0), so the
    // split must be exactly 0 for them.
    feed(*p, 2.5e6, 310.0, {1.0, 0, 0, 0, 0, 0, 0});
    p->option = std::string("fixed");
    p->pre(Calculatable::sequential, 0);
    EXPECT_NEAR(split(*p, "H2"), 0.7, 1e-15);
    for (const char* c : {"H2O", "N2", "O2", "CH4", "CO", "CO2"}) EXPECT_EQ(split(*p, c), 0.0) << c;
  }
  // Without carbon monoxide in the list the lookups fail before the first split is written.
  components.clear();
  // Six components in the former order without carbon monoxide. The unit below is created only
  // after the change, so that it is built for this list.
  components.addcomp(new purecomps::H2("H2", true));
  components.addcomp(new purecomps::water("H2O"));
  components.addcomp(new purecomps::N2("N2", true));
  components.addcomp(new purecomps::O2("O2", true));
  components.addcomp(new purecomps::methane("CH4"));
  components.addcomp(new purecomps::CO2("CO2", true));
  auto p = psa();
  // Methane takes over the missing 0.05: 0.03 + 0.05 = 0.08.
  feed(*p, 2.5e6, 310.0, {0.75, 0.01, 0.01, 0.0, 0.08, 0.15});
  const std::vector<double> before = row(*p);
  const std::string message = errorOf([&] { p->pre(Calculatable::sequential, 0); });
  EXPECT_TRUE(contains(message, "Component CO not found in component list")) << message;
  EXPECT_EQ(row(*p), before);
  EXPECT_EQ(p->S("SEPARATOR.option"), "P");
  // Still the default: had the calculated recovery been stored before the failing lookup, it would
  // be 0.942 at this pressure.
  EXPECT_NEAR(p->recovery.toDouble(), 0.7, 1e-15);
}

// A syngas at 2 MPa through the purification as a unit of a flowsheet: the product holds
// the purity and the recovered hydrogen, the offgas leaves at 1 atm + 2 psi and 313.15 K.
TEST_F(PressureSwingAbsorptionTest, SyngasPurifiedInsideAFlowsheet) {
  // The outer streams connect through the synonyms h2 and offgas, which must lead to out1 and out2
  // of the unit.
  auto fs = testflowsheet::newSheet();
  fs->addUnit("PressureSwingAbsorption", Defaults("PSA", "purification"));
  fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("FEED"), "source", "out", "PSA",
                "in1");
  fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("H2"), "PSA", "h2", "sink", "in");
  fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("OFF"), "PSA", "offgas", "sink",
                "in");
  fs->setup();
  const double F = 0.01;
  testrouting::setState(streamAt(*fs, "FEED"), 2e6, 310.0, F, syngas);
  // The exponent is -0.9333 - 0.07 = -1.0033, so about 0.9008 of the hydrogen is recovered.
  const double recovery = 1.0 - std::pow(10.0, -0.7 * 2e6 / 1.5e6 - 0.07);
  fs->calculate(0);
  auto& p = dynamic_cast<PressureSwingAbsorption&>(fs->at("PSA"));
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
  EXPECT_TRUE(p.warnings.value.empty()) << p.warnings.value.front();
  EXPECT_NEAR(p.recovery.toDouble(), recovery, 1e-15);
  Stream& h2 = streamAt(*fs, "H2");
  Stream& off = streamAt(*fs, "OFF");
  EXPECT_NEAR(h2.Q("Tphase.x", "H2").toDouble(), 0.99999, 1e-9);
  EXPECT_NEAR(testrouting::componentFlow(h2, 0), recovery * 0.75 * F, 1e-9 * F);
  EXPECT_NEAR(off.P.toDouble(), 115114.51, 0.005);
  EXPECT_NEAR(off.T.toDouble(), 313.15, 1e-9);
  // Each component must balance over both outlets, whatever the split gave; the tolerance is
  // relative to the total feed, as oxygen has no flow of its own.
  for (int i = 0; i < 7; ++i)
    EXPECT_NEAR(testrouting::componentFlow(h2, i) + testrouting::componentFlow(off, i),
                syngas[static_cast<std::size_t>(i)] * F, 1e-10 * F)
        << i;
}
