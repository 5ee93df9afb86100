// The decanter: its units and streams new and restored, the settings of its set-up (refused
// with fewer than nine components), its one water equation, and a water-hydrocarbon feed
// separated inside a flowsheet.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CompositesTesting.h"
#include "orvan/components/purecomps/benzene.h"
#include "orvan/components/purecomps/ndecane.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/components/purecomps/noctane.h"
#include "orvan/flowsheet/Decanter.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testcomposites::contains;

namespace {

using testcomposites::hydrocarbons;

// Builds each decanter against a fresh list of nine components, the fewest its set-up accepts. A
// test that needs another list replaces it before creating its decanter.
class DecanterTest : public testflowsheet::WithSheet {
protected:
  // The base class goes first; the nine hydrocarbon-case components then replace whatever list is
  // in force.
  void SetUp() override {
    WithSheet::SetUp();
    hydrocarbons(9);
  }
  // A decanter created by its registered name with neither parent nor store, so a test can call
  // its set-up and equations directly, without a flowsheet around it.
  static std::unique_ptr<Decanter> decanter() {
    return testcomposites::create<Decanter>(Defaults("DEC", "decanter"));
  }
  const std::set<std::string> expected = {"source", "sink", "DRUM", "SEP", "L12",
                                          "F",      "V",    "L1",   "L2"};
};

// Expected text of the water equation. With x the water fraction in L1, split * (1 + (xH2O - x) /
// x) reduces to split * xH2O / x, so too wet a light liquid lowers the share of water sent there.
const char* const description =
    "Q(\"SEP.outSplit\", 0, \"H2O\") * (One + (xH2O - (Q(\"L1:Tphase.x\", \"H2O\"))) / "
    "(Q(\"L1:Tphase.x\", \"H2O\")))";

}  // namespace

TEST_F(DecanterTest, StructureNewAndRestored) {
  auto d = decanter();
  // Differs from the 0.01 that the water equation test finds unset, so the last check shows that
  // the value came back through the store and not from a default.
  d->xH2O = Value(0.02);
  MemoryPersistency store;
  auto back = testcomposites::restore(*d, store);
  for (Decanter* s : {d.get(), back.get()}) {
    SCOPED_TRACE(s == d.get() ? "new" : "restored");
    EXPECT_EQ(childTags(*s), expected);
    EXPECT_EQ(ends(*s, "L12"), "DRUM:out2 -> SEP:in1");
    EXPECT_EQ(ends(*s, "F"), "source:out1 -> DRUM:in1");
    EXPECT_EQ(s->inletTag(0), "F");
    EXPECT_EQ(s->outletTag(0), "V");
    EXPECT_EQ(s->outletTag(1), "L1");
    EXPECT_EQ(s->outletTag(2), "L2");
    EXPECT_EQ(s->maxNIn.value, 1);
    EXPECT_EQ(s->maxNOut.value, 3);
    EXPECT_TRUE(s->cuts().empty());
    EXPECT_EQ(s->type(), "Decanter");
    EXPECT_EQ(s->sequential(), 5);
    EXPECT_TRUE(s->supportsSimultaneous());
    EXPECT_EQ(s->locationFromPort("out1"), VertexBase::north);
    EXPECT_EQ(s->locationFromPort("out2"), VertexBase::east);
    EXPECT_EQ(s->locationFromPort("out3"), VertexBase::south);
    // Names other than the three outlets fall back to west: the inlet, an outlet number beyond the
    // maximum of three, and a word that is no port name.
    for (const char* port : {"in1", "out4", "vapor"})
      EXPECT_EQ(s->locationFromPort(port), VertexBase::west);
  }
  EXPECT_NEAR(back->xH2O.toDouble(), 0.02, 1e-15);
}

TEST_F(DecanterTest, SetupSettingsAndItsRefusal) {
  hydrocarbons(10);
  auto d = decanter();
  // Read before set-up, because the settings cover the first nine components only and a tenth must
  // keep the value it was created with.
  const double tenth = d->Q("SEP.outSplit", 0, 9).toDouble();
  d->setup();
  EXPECT_EQ(d->S("DRUM.option"), "DH");
  EXPECT_EQ(d->S("SEP.option"), "D");
  for (const char* path : {"DRUM.deltaP", "DRUM.duty", "SEP.deltaP"}) {
    EXPECT_EQ(d->Q(path).toDouble(), 0.0) << path;
    EXPECT_TRUE(d->Q(path).input()) << path;
  }
  // In list order: n-hexane 0.2, H2O 0.5, benzene 0.5, CO2 1, n-octane 0.8, N2 0.5, n-decane 1, O2
  // 1, CH4 1. The settings go by position, so reordering the list would give them to other
  // components.
  const double row[9] = {0.2, 0.5, 0.5, 1, 0.8, 0.5, 1, 1, 1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(d->Q("SEP.outSplit", 0, k).toDouble(), row[k]) << k;
  EXPECT_EQ(d->Q("SEP.outSplit", 0, 9).toDouble(), tenth);

  // Eight components: refused before anything changes.
  hydrocarbons(8);
  auto e = decanter();
  const std::string message = errorOf([&] { e->setup(); });
  EXPECT_TRUE(contains(message, "need at least 9 components, the list holds 8")) << message;
  EXPECT_TRUE(contains(message, "Decanter::setup")) << message;
  // The options still hold their values from before set-up, not the "DH" and "D" it would assign;
  // likewise the first split is not 0.2.
  EXPECT_EQ(e->S("DRUM.option"), "PT");
  EXPECT_EQ(e->S("SEP.option"), "P");
  EXPECT_NE(e->Q("SEP.outSplit", 0, 0).toDouble(), 0.2);
}

// Two passes leave two assignments (the decanter's sequential assembly is its equations alone);
// water-free light liquid sends all water there, with a warning; at the specification the right
// side is the split itself.
TEST_F(DecanterTest, WaterEquation) {
  auto d = decanter();
  d->setup();
  Object& l1 = d->at("L1");
  // Four times the specified 0.01, so the equation must cut the split to a quarter.
  l1.Q("Tphase.x", "H2O") = Value(0.04);
  auto it = d->createAt();
  d->makeSequentialAssembly(it);
  ASSERT_EQ(d->assignments().size(), 2u);
  const Assignment& a = *d->assignments().front();
  // The second: SEP at the temperature of the drum's liquid.
  const Assignment& t = *d->assignments().back();
  EXPECT_EQ(t.tag, "temperature of the liquids' split");
  EXPECT_EQ(t.LHSP, &d->Q("SEP.T"));
  EXPECT_EQ(t.rhs(), d->Q("L12.T").toDouble());
  EXPECT_EQ(a.tag, "water content of organic phase");
  EXPECT_EQ(a.description, description);
  EXPECT_EQ(a.description.size(), 100u);
  Value& split = d->Q("SEP.outSplit", 0, "H2O");
  EXPECT_EQ(a.LHSP, &split);
  // Once the equation computes the split, it must count as a result and no longer as a
  // specification.
  EXPECT_TRUE(split.output());
  EXPECT_FALSE(split.input());
  // 0.5 * 0.01 / 0.04
  EXPECT_NEAR(a.rhs(), 0.125, 1e-15);

  // Later passes start from refreshFrom instead of createAt; the count staying at two shows that
  // the assignments are renewed, not appended.
  it = d->refreshFrom();
  l1.Q("Tphase.x", "H2O") = Value(0.01);
  d->makeSequentialAssembly(it);
  EXPECT_EQ(d->assignments().size(), 2u);
  EXPECT_NEAR(d->assignments().front()->rhs(), split.toDouble(), 1e-15);

  it = d->refreshFrom();
  // The formula would divide by zero here, so the right side becomes 1 instead. The single warning
  // also shows that the two earlier passes gave none.
  l1.Q("Tphase.x", "H2O") = Value(0.0);
  d->makeSequentialAssembly(it);
  EXPECT_EQ(d->assignments().front()->rhs(), 1.0);
  ASSERT_EQ(d->warnings.value.size(), 1u);
  EXPECT_TRUE(contains(d->warnings.value.front(), "no water in the light liquid"));

  // Without water in the list the first equation fails before any assignment.
  components.clear();
  components.addcomp(new purecomps::nhexane("C6H14"));
  auto e = decanter();
  it = e->createAt();
  // Called directly, since setup would already refuse a list this short and the missing water
  // would never be reached.
  const std::string message = errorOf([&] { e->makeUserEquations(it); });
  EXPECT_TRUE(contains(message, "Component H2O not found in component list")) << message;
  EXPECT_TRUE(e->assignments().empty());
}

// Hexane with some water and benzene at 300 K and 2 atm, all liquid: the light liquid ends at
// the specified water fraction, every component leaves.
TEST_F(DecanterTest, WaterHydrocarbonFeedInsideAFlowsheet) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Decanter", Defaults("DEC", "decanter"));
  fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream("FEED"), "source", "out", "DEC",
                "in1");
  // All three name the same port "out", so the order of adding matters: PL1 comes second and is
  // expected to carry what the inner stream L1 holds.
  for (const char* p : {"V", "L1", "L2"})
    fs->addStream("StreamIdealLiquidVapor", testflowsheet::stream(std::string("P") + p), "DEC",
                  "out", "sink", "in");
  fs->setup();
  const double F = 0.01;
  const std::vector<double> x = {0.6, 0.3, 0.1, 0, 0, 0, 0, 0, 0};
  testrouting::setState(streamAt(*fs, "FEED"), 2 * 101325.0, 300.0, F, x);
  fs->calculate(0);
  auto& d = dynamic_cast<Decanter&>(fs->at("DEC"));
  // The text after << is evaluated only when the check fails, that is when the list has an entry,
  // so front() is not called on an empty list.
  EXPECT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
  EXPECT_TRUE(d.errors.value.empty()) << d.errors.value.front();
  // The pass has converged when the equation returns the split it was given, which happens only at
  // the specified water fraction.
  EXPECT_NEAR(d.Q("L1:Tphase.x", "H2O").toDouble(), 0.01, 1e-8);
  EXPECT_NEAR(streamAt(*fs, "PL1").Q("Tphase.x", "H2O").toDouble(), 0.01, 1e-8);
  // Only the first three components are fed. For water the three products must add up to 0.3 *
  // 0.01 = 0.003 kmol/s, within 1e-12.
  for (int i = 0; i < 3; ++i) {
    double out = 0.0;
    for (const char* p : {"PV", "PL1", "PL2"})
      out += testrouting::componentFlow(streamAt(*fs, p), i);
    EXPECT_NEAR(out, x[static_cast<std::size_t>(i)] * F, 1e-10 * F) << i;
  }
}
