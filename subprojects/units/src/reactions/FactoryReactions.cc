#include "orvan/units/FactoryReactions.h"

// The start-up guards first, in this order: the derivative contexts, then the registry
// tables, so that both exist before the registry object below registers.
// clang-format off
#include "orvan/value/ActiveInitializer.h"
#include "orvan/persistency/NodeFactory.h"
// clang-format on

#include <limits>
#include <string>

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/IntegerOption.h"
#include "orvan/units/ReactionOxidationHydrocarbon.h"
#include "orvan/units/ReactionYield.h"
#include "orvan/units/ReactionsBuiltin.h"

std::int32_t FactoryReactions::count_ = 0;

namespace {

using Orvan::Persistency::Defaults;
using Orvan::Persistency::IntegerOption;

// Reactions are options of the units that embed them: never instantiable on their own,
// shown with their category's icon ("option") at 100 by 100.
template <class T>
void registerReaction(const char* description) {
  NodeFactory::registerClass<T>({.description = description, .category = "option"});
}

// A combustion preset: the hydrocarbon CxHy fixed where the caller gives no x or y.
void registerCombustion(const char* name, int x, int y, const char* description) {
  NodeFactory::registerPreset<ReactionOxidationHydrocarbon>(
      name, {.description = description, .fixed = Defaults("", "")("x", x)("y", y)});
}

// The 22 reaction classes in their published order.
void registerReactionTypes() {
  registerReaction<ReactionYield>("A reaction with specified fixed conversion");
  registerReaction<ReactionWaterGasShift>(
      "Water Gas Shift Reaction with specified fixed conversion");
  registerReaction<ReactionWaterGasC>(
      "Water gas production fron C with specified fixed conversion");
  registerReaction<ReactionOxidationEquilibriumCH4>(
      "Reaction of combustion of methane at equilibrium");
  registerReaction<ReactionOxidationCO>(
      "Reaction of total combustion of CO with specified fixed conversion");
  registerReaction<ReactionReformingCH4>(
      "Reaction of reforming of methane with specified fixed conversion");
  registerReaction<ReactionReformingC3H8>(
      "Reaction of reforming of propane with specified fixed conversion");
  registerReaction<ReactionWaterGasShiftEquilibrium>("Water Gas Shift Reaction at equilibrium");
  registerReaction<ReactionReformingEquilibriumCH4>(
      "Reaction of reforming of methane at equilibrium");
  registerReaction<ReactionReformingEquilibriumC3H8>(
      "Reaction of reforming of propane at equilibrium");
  registerReaction<ReactionReformingC2H6>(
      "Reaction of reforming of ethane with specified fixed conversion");
  registerReaction<ReactionReformingEquilibriumC2H6>(
      "Reaction of reforming of ethane at equilibrium");
  registerReaction<ReactionOxidationMeOH>(
      "Reaction of total combustion of methanol with specified fixed conversion");
  registerReaction<ReactionReformingMeOH>(
      "Reaction of reforming of methanol with specified fixed conversion");
  registerReaction<ReactionReformingEquilibriumMeOH>(
      "Reaction of reforming of methanol at equilibrium");
  registerReaction<ReactionSynthesisNH3>(
      "Reaction of synthesis of ammonia with specified fixed conversion");
  registerReaction<ReactionSynthesisEquilibriumNH3>(
      "Reaction of synthesis of ammonia at equilibrium");
  registerReaction<ReactionOxidationN2>(
      "Reaction of oxidation of nitrogen with specified fixed conversion");
  registerReaction<ReactionOxidationEquilibriumN2>(
      "Reaction of oxidation of nitrogen at equilibrium");
  registerReaction<ReactionOxidationNH3>(
      "Reaction of total combustion of ammonia with specified fixed conversion");
  registerReaction<ReactionOxidationPhenol>(
      "Reaction of total combustion of phenol with specified fixed conversion");
  // The published maximum is the largest int; the constructor itself refuses 999 and more.
  constexpr int largest = std::numeric_limits<int>::max();
  NodeFactory::registerClass<ReactionOxidationHydrocarbon>(
      {.description = "Parameterized reaction for the total combustion of a generic hydrocarbon",
       .category = "option",
       .integerOptions = {IntegerOption("x", "number of Carbon atoms", 1, -1, largest),
                          IntegerOption("y", "number of Hydrogen atoms", 4, -1, largest)}});
}

// The ten presets of the hydrocarbon combustion, after the types.
void registerCombustionPresets() {
  registerCombustion("ReactionOxidationC", 1, 0,
                     "Reaction of total combustion of carbon with specified fixed conversion");
  registerCombustion("ReactionOxidationH2", 0, 2,
                     "Reaction of total combustion of hydrogen with specified fixed conversion");
  registerCombustion("ReactionOxidationCH4", 1, 4,
                     "Reaction of total combustion of methane with specified fixed conversion");
  registerCombustion("ReactionOxidationC2H6", 2, 6,
                     "Reaction of total combustion of ethane with specified fixed conversion");
  registerCombustion("ReactionOxidationC2H4", 2, 4,
                     "Reaction of total combustion of ethylene with specified fixed conversion");
  registerCombustion("ReactionOxidationHydrocarbon<3,8>", 3, 8,
                     "Reaction of total combustion of propane with specified fixed conversion");
  registerCombustion("ReactionOxidationHydrocarbon<4,10>", 4, 10,
                     "Reaction of total combustion of butane with specified fixed conversion");
  registerCombustion("ReactionOxidationHydrocarbon<5,12>", 5, 12,
                     "Reaction of total combustion of pentane with specified fixed conversion");
  registerCombustion("ReactionOxidationHydrocarbon<6,14>", 6, 14,
                     "Reaction of total combustion of hexane with specified fixed conversion");
  registerCombustion("ReactionOxidationNaphthalene", 10, 8,
                     "Reaction of total combustion of napthalene with specified fixed conversion");
}

}  // namespace

// 32 names: the 22 types, then the 10 presets, nothing between them. A failing
// registration leaves the counter raised, so no later instance tries again.
FactoryReactions::FactoryReactions() {
  if (count_++ != 0) return;
  registerReactionTypes();
  registerCombustionPresets();
}

FactoryReactions::~FactoryReactions() { --count_; }

namespace {
// The module's own instance; the kernel's start-up builds another, which only counts.
FactoryReactions factoryReactions;
}  // namespace
