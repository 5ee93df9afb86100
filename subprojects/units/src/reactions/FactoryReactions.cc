#include "orvan/units/FactoryReactions.h"

#include <string>

#include "orvan/persistency/NodeFactory.h"
#include "orvan/units/ReactionYield.h"

std::int32_t FactoryReactions::count_ = 0;

// The published list keeps the registration order of the full table. The preset reactions
// built later follow "ReactionYield" in their published order: the water-gas, reforming,
// oxidation, ammonia and nitrogen reactions with their equilibrium variants, then
// "ReactionOxidationHydrocarbon" with its integer options "x" and "y", then its ten
// presets from "ReactionOxidationC" to "ReactionOxidationNaphthalene".
FactoryReactions::FactoryReactions() {
  if (count_++ != 0) return;
  // Reactions are options of the units that embed them, never instantiable on their own.
  NodeFactory::registerClass<ReactionYield>(
      {.description = "A reaction with specified fixed conversion", .category = "option"});
}

FactoryReactions::~FactoryReactions() { --count_; }

namespace {
// The module's own instance; the kernel's start-up builds another, which only counts.
FactoryReactions factoryReactions;
}  // namespace
