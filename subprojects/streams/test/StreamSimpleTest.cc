// The mass-balance-only streams: the routing of whole components to phases by their
// nature, the phase-separation balance that applies it through the calculation road, the
// five registered instances, zero flow, a component list that grows, copies and restore.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RoutedComponents.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/StreamSimple.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::MassBalanceMode;
using Orvan::Utility::PhaseIndex;
using Orvan::Utility::PhaseType;
using routedstreams::Kind;
using routedstreams::setComponents;
using routedstreams::waterNitrogenSand;

namespace {

class SimpleStreams : public routedstreams::WithRoutedComponents {};

std::unique_ptr<StreamBaseSimple> create(const std::string& type, const std::string& tag) {
  std::unique_ptr<Node> node(
      NodeFactory().create(type, Defaults(tag, "simple"), 0, nullptr, nullptr, nullptr));
  auto* stream = dynamic_cast<StreamBaseSimple*>(node.get());
  if (stream == nullptr) return nullptr;
  node.release();
  return std::unique_ptr<StreamBaseSimple>(stream);
}

// Total mass flow and mass fractions of the total phase ("flowoption" Mw), 300 K, 2 bar.
void setFeed(Stream& s, double mdot, const std::vector<double>& w) {
  s.T = Value(300.0, "K");
  s.P = Value(2e5, "Pa");
  s.Tphase->mdot = Value(mdot, "kg/s");
  for (std::size_t i = 0; i < w.size(); ++i) s.Tphase->w[i] = Value(w[i]);
}

Phase::Mass& phase(Stream& s, const std::string& tag) {
  return dynamic_cast<Phase::Mass&>(s.at(tag));
}

UnitArray massFlowUnit() {
  static const Value kgs(1.0, "kg/s");
  return kgs.unit();
}

TEST(PhaseTypeOfIndex, FollowsTheIndexFamilies) {
  struct Case {
    int index;
    int type;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 2}, {5, 3}, {13, 3}, {14, 0}, {-1, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<int>(phaseType(static_cast<PhaseIndex>(c.index))), c.type) << c.index;
}

// A solid goes to solid1 whatever its critical temperature; a fluid below T0 to the
// vapour; at T0 exactly and above to liquid1.
TEST_F(SimpleStreams, RoutingFollowsTheNatureOfEachComponent) {
  setComponents({{"hot", 18.0, 298.15},
                 {"cold", 28.0, 126.0},
                 {"coldSolid", 60.0, 100.0, true},
                 {"hotSolid", 60.0, 2000.0, true},
                 {"water", 18.0, 647.1}});
  StreamSimpleVapor s("S", "routing");
  const std::vector<PhaseIndex> expected = {PhaseIndex::liquid1, PhaseIndex::vapor,
                                            PhaseIndex::solid1, PhaseIndex::solid1,
                                            PhaseIndex::liquid1};
  EXPECT_EQ(StreamBaseSimple::destinations(), expected);
}

struct Instance {
  const char* name;
  const char* objective;
  std::vector<std::string> phases;  // tags in list order
  std::vector<PhaseIndex> indices;
};

const std::vector<Instance> instances = {
    {"StreamSimpleLiquid", "StreamSimple<0,1,0>", {"Lphase[0]"}, {PhaseIndex::liquid1}},
    {"StreamSimpleSolid", "StreamSimple<0,0,1>", {"Sphase[0]"}, {PhaseIndex::solid1}},
    {"StreamSimpleVapor", "StreamSimple<1,0,0>", {"Vphase[0]"}, {PhaseIndex::vapor}},
    {"StreamSimpleLiquidSolid",
     "StreamSimple<0,1,1>",
     {"Lphase[0]", "Sphase[0]"},
     {PhaseIndex::liquid1, PhaseIndex::solid1}},
    {"StreamSimpleLiquidSolidVapor",
     "StreamSimple<1,1,1>",
     {"Vphase[0]", "Lphase[0]", "Sphase[0]"},
     {PhaseIndex::vapor, PhaseIndex::liquid1, PhaseIndex::solid1}},
};

// Each instance by name: its phases, tags, indices, total phase, representation and the
// name its flash objective carries.
TEST_F(SimpleStreams, TheFiveInstances) {
  setComponents(waterNitrogenSand);
  for (const Instance& in : instances) {
    SCOPED_TRACE(in.name);
    std::unique_ptr<StreamBaseSimple> s = create(in.name, "F");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type(), in.name);
    EXPECT_EQ(s->representation(), MassBalanceMode::Mw);
    EXPECT_EQ(s->flowoption.value, "Mw");
    EXPECT_EQ(s->Tphase->type(), "PhaseSimpleTotal");
    EXPECT_EQ(s->Tphase->tag(), "Tphase");
    ASSERT_EQ(s->phases().size(), in.phases.size());
    for (std::size_t k = 0; k < in.phases.size(); ++k) {
      EXPECT_EQ(s->phases()[k]->tag(), in.phases[k]);
      EXPECT_EQ(s->phases()[k]->type(), "PhaseSimple");
      EXPECT_EQ(s->phases()[k]->phaseIndex(), in.indices[k]);
    }
    auto* flash = dynamic_cast<Flash*>(s.get());
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(s->objectiveFunction(), static_cast<ObjectiveNleAd*>(flash));
    EXPECT_EQ(flash->size(), 2u);
    EXPECT_EQ(flash->tagof(),
              std::string("single phase Flash objective function/") + in.objective + ":F");
    std::vector<Value> residuals(3, Value(5.0));
    EXPECT_EQ(flash->calculateResidualsEquilibrium(residuals, 0), 0);
    EXPECT_EQ(residuals[0].toDouble(), 5.0);
  }
}

struct Split {
  const char* stream;
  // Expected component mass flows (kg/s) of each listed phase, in list order.
  std::vector<std::vector<double>> flows;
};

// Water 5, nitrogen 3, sand 2 kg/s routed and balanced through the calculation road: the
// flows land whole in their phases (or in the first phase where their kind is missing),
// the others are zero in kg/s, and the fractions are the shares of the flows.
TEST_F(SimpleStreams, RoutedAndBalancedThroughTheRoad) {
  setComponents(waterNitrogenSand);
  const std::vector<Split> splits = {
      {"StreamSimpleLiquid", {{5, 3, 2}}},
      {"StreamSimpleVapor", {{5, 3, 2}}},
      {"StreamSimpleLiquidSolid", {{5, 3, 0}, {0, 0, 2}}},
      {"StreamSimpleLiquidSolidVapor", {{0, 3, 0}, {5, 0, 0}, {0, 0, 2}}},
  };
  for (const Split& split : splits) {
    SCOPED_TRACE(split.stream);
    std::unique_ptr<StreamBaseSimple> s = create(split.stream, "F");
    ASSERT_NE(s, nullptr);
    setFeed(*s, 10.0, {0.5, 0.3, 0.2});
    s->go(Calculatable::sequential, 0);
    EXPECT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    EXPECT_TRUE(s->warnings.value.empty()) << s->warnings.value.front();
    EXPECT_EQ(s->nCalculations.value, 1);
    EXPECT_DOUBLE_EQ(s->T.toDouble(), 300.0);
    EXPECT_DOUBLE_EQ(s->P.toDouble(), 2e5);
    ASSERT_EQ(s->phases().size(), split.flows.size());
    double sum = 0.0;
    for (std::size_t k = 0; k < split.flows.size(); ++k) {
      Phase::Mass& p = *s->phases()[k];
      SCOPED_TRACE(p.tag());
      double mdot = 0.0;
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(p.mdotcomps[i].toDouble(), split.flows[k][i], 1e-12) << i;
        EXPECT_TRUE(p.mdotcomps[i].unit() == massFlowUnit()) << i;
        mdot += split.flows[k][i];
      }
      EXPECT_NEAR(p.mdot.toDouble(), mdot, 1e-12);
      EXPECT_NEAR(p.fraction.toDouble(), mdot / 10.0, 1e-12);
      for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(p.w[i].toDouble(), split.flows[k][i] / mdot, 1e-12) << i;
      sum += p.fraction.toDouble();
    }
    EXPECT_NEAR(sum, 1.0, 1e-15);
    EXPECT_NEAR(s->Tphase->mdot.toDouble(), 10.0, 1e-12);
  }
}

// No material: the fractions are the equal split, never 0/0, and the road warns.
TEST_F(SimpleStreams, ZeroFlowGivesDefinedFractions) {
  setComponents(waterNitrogenSand);
  std::unique_ptr<StreamBaseSimple> s = create("StreamSimpleLiquidSolidVapor", "F");
  ASSERT_NE(s, nullptr);
  setFeed(*s, 0.0, {0.5, 0.3, 0.2});
  s->go(Calculatable::sequential, 0);
  ASSERT_EQ(s->warnings.value.size(), 1u);
  EXPECT_EQ(s->warnings.value.front(), "zero material flow");
  double sum = 0.0;
  for (Phase::Mass* p : s->phases()) {
    EXPECT_NEAR(p->fraction.toDouble(), 1.0 / 3.0, 1e-15) << p->tag();
    EXPECT_EQ(p->mdot.toDouble(), 0.0) << p->tag();
    sum += p->fraction.toDouble();
  }
  EXPECT_NEAR(sum, 1.0, 1e-15);
  // The balance itself, without the road's own handling of zero flow afterwards.
  s->updateFlash();
  for (Phase::Mass* p : s->phases()) EXPECT_NEAR(p->fraction.toDouble(), 1.0 / 3.0, 1e-15);
}

// A component added after the streams were built: the shared table is rebuilt, both by a
// new stream and by the calculation of a stream whose table went stale, and the added
// component is routed.
TEST_F(SimpleStreams, GrowingComponentListRebuildsTheTable) {
  const std::vector<Kind> two = {waterNitrogenSand[0], waterNitrogenSand[1]};
  setComponents(two);
  std::unique_ptr<StreamBaseSimple> old = create("StreamSimpleLiquidSolidVapor", "OLD");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(StreamBaseSimple::destinations().size(), 2u);
  components.addcomp(new routedstreams::RoutedComponent(waterNitrogenSand[2]));
  std::unique_ptr<StreamBaseSimple> fresh = create("StreamSimpleLiquidSolidVapor", "NEW");
  ASSERT_EQ(StreamBaseSimple::destinations().size(), 3u);
  EXPECT_EQ(StreamBaseSimple::destinations()[2], PhaseIndex::solid1);

  // A stream over three components, a table left at two by a stream built over two.
  std::unique_ptr<StreamBaseSimple> s = create("StreamSimpleLiquidSolidVapor", "S");
  setComponents(two);
  StreamSimpleVapor shrink("T", "");
  setComponents(waterNitrogenSand);
  ASSERT_EQ(StreamBaseSimple::destinations().size(), 2u);
  setFeed(*s, 10.0, {0.5, 0.3, 0.2});
  s->go(Calculatable::sequential, 0);
  EXPECT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  EXPECT_EQ(StreamBaseSimple::destinations().size(), 3u);
  EXPECT_NEAR(phase(*s, "Sphase[0]").mdotcomps[2].toDouble(), 2.0, 1e-12);
  EXPECT_NEAR(phase(*s, "Sphase[0]").fraction.toDouble(), 0.2, 1e-12);
}

// A stream whose phases were sized for fewer components than the list now holds is
// refused rather than read past its vectors.
TEST_F(SimpleStreams, StreamOlderThanTheComponentListIsRefused) {
  setComponents({waterNitrogenSand[0], waterNitrogenSand[1]});
  std::unique_ptr<StreamBaseSimple> s = create("StreamSimpleLiquid", "S");
  components.addcomp(new routedstreams::RoutedComponent(waterNitrogenSand[2]));
  try {
    s->updateFlash();
    ADD_FAILURE() << "no error";
  } catch (Error& e) {
    EXPECT_NE(e.message().find("fewer components"), std::string::npos) << e.message();
  }
}

// Copies: same tag, description and options, id 0, the source's values, new phases under
// the same tags; the source is untouched.
TEST_F(SimpleStreams, CopiesAndClones) {
  setComponents(waterNitrogenSand);
  StreamSimpleLiquidSolidVapor s("S", "source");
  setFeed(s, 10.0, {0.5, 0.3, 0.2});
  s.go(Calculatable::sequential, 0);
  StreamSimpleLiquidSolidVapor copy(s);
  std::unique_ptr<Node> cloned = s.clone();
  auto* clone = dynamic_cast<StreamSimpleLiquidSolidVapor*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  for (Stream* c : {static_cast<Stream*>(&copy), static_cast<Stream*>(clone)}) {
    EXPECT_EQ(c->tag(), "S");
    EXPECT_EQ(c->description(), "source");
    EXPECT_EQ(c->id(), 0u);
    EXPECT_EQ(c->type(), "StreamSimpleLiquidSolidVapor");
    EXPECT_EQ(c->flowoption.value, "Mw");
    EXPECT_DOUBLE_EQ(c->T.toDouble(), 300.0);
    ASSERT_EQ(c->phases().size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NE(c->phases()[k], s.phases()[k]);
      EXPECT_EQ(c->phases()[k]->tag(), s.phases()[k]->tag());
      EXPECT_DOUBLE_EQ(c->phases()[k]->fraction.toDouble(), s.phases()[k]->fraction.toDouble());
    }
    EXPECT_DOUBLE_EQ(phase(*c, "Lphase[0]").mdotcomps[0].toDouble(), 5.0);
  }
  copy.Tphase->mdot = Value(20.0, "kg/s");
  copy.go(Calculatable::sequential, 0);
  EXPECT_DOUBLE_EQ(phase(copy, "Lphase[0]").mdotcomps[0].toDouble(), 10.0);
  EXPECT_DOUBLE_EQ(phase(s, "Lphase[0]").mdotcomps[0].toDouble(), 5.0);
}

// Stored and restored by its type name, the stream comes back the same and keeps its
// stored "flowoption".
TEST_F(SimpleStreams, RestoredThroughTheStoreIsTheSameStream) {
  setComponents(waterNitrogenSand);
  std::unique_ptr<StreamBaseSimple> s = create("StreamSimpleLiquidSolid", "F");
  ASSERT_NE(s, nullptr);
  setFeed(*s, 10.0, {0.5, 0.3, 0.2});
  s->go(Calculatable::sequential, 0);
  s->flowoption = std::string("M");
  MemoryPersistency store;
  const uint32_t id = s->insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create(s->type(), Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<StreamSimpleLiquidSolid*>(node.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->flowoption.value, "M");
  ASSERT_EQ(restored->phases().size(), 2u);
  EXPECT_EQ(restored->phases()[1]->phaseIndex(), PhaseIndex::solid1);
  EXPECT_TRUE(static_cast<const Object&>(*restored) == static_cast<const Object&>(*s));
  EXPECT_DOUBLE_EQ(phase(*restored, "Sphase[0]").fraction.toDouble(), 0.2);
}

}  // namespace
