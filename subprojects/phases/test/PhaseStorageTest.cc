// Phases stored and re-created by the type name they report: the stored "typeP" wins over
// the options, and the variables come back.
#include <gtest/gtest.h>

#include <memory>

#include "ModelFluids.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/PhaseIdeal.h"
#include "orvan/phases/PhaseSimple.h"

namespace {

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseType;

// Takes phases through a round trip: create by type name, set variables, insert into an in-memory
// store, then create again from the returned id. The two helpers differ only in the id and store
// they hand to the factory. The restoring calls pass options that contradict or omit the stored
// type, so a correct result can come only from the store.
class PhaseStorage : public testmodels::WithFluids {
protected:
  // Id 0 and a null store make a fresh phase from the options alone.
  std::unique_ptr<Node> create(const std::string& type, Defaults options) {
    return std::unique_ptr<Node>(
        NodeFactory().create(type, std::move(options), 0, nullptr, nullptr, nullptr));
  }
  // The id must be one that insert returned for this fixture's store.
  std::unique_ptr<Node> restore(const std::string& type, Defaults options, uint32_t id) {
    return std::unique_ptr<Node>(
        NodeFactory().create(type, std::move(options), id, &store, nullptr, nullptr));
  }
  MemoryPersistency store;
};

TEST_F(PhaseStorage, ModelBoundPhaseComesBackWithItsStoredType) {
  std::unique_ptr<Node> node = create("PhaseIdeal<vapor>", Defaults("V", "vapour"));
  auto& phase = dynamic_cast<PhaseGeneric<Phase::Ideal>&>(*node);
  phase.x[0] = Value(0.35);
  phase.x[1] = Value(0.65);
  const uint32_t id = node->insert(&store);
  // Stored under the class's name, not the alias's; the options of the caller do not count.
  ASSERT_EQ(node->type(), "PhaseIdeal");
  // Both the tag "X" and the type "solid" conflict with what was stored; the checks below expect
  // "V" and "vapor".
  std::unique_ptr<Node> back = restore(node->type(), Defaults("X")("typeP", "solid"), id);
  auto& restored = dynamic_cast<PhaseGeneric<Phase::Ideal>&>(*back);
  EXPECT_EQ(restored.typeP.value, "vapor");
  EXPECT_EQ(restored.phaseType(), PhaseType::vapor);
  EXPECT_EQ(restored.model().phaseType(), PhaseType::vapor);
  EXPECT_DOUBLE_EQ(restored.x[0].toDouble(), 0.35);
  EXPECT_DOUBLE_EQ(restored.x[1].toDouble(), 0.65);
  EXPECT_EQ(restored.tag(), "V");
}

TEST_F(PhaseStorage, SimplePhaseComesBackWithItsStoredType) {
  std::unique_ptr<Node> node = create("PhaseSimple<solid>", Defaults("S"));
  dynamic_cast<PhaseSimple&>(*node).mdot = Value(4, "kg/s");
  const uint32_t id = node->insert(&store);
  // The plain class name is used and no typeP is given. PhaseSimple would then default to vapor,
  // so "solid" has to come from the store.
  std::unique_ptr<Node> back = restore("PhaseSimple", Defaults(), id);
  auto& restored = dynamic_cast<PhaseSimple&>(*back);
  EXPECT_EQ(restored.typeP.value, "solid");
  EXPECT_EQ(restored.phaseType(), PhaseType::solid);
  EXPECT_DOUBLE_EQ(restored.mdot.toDouble(), 4);
}

}  // namespace
