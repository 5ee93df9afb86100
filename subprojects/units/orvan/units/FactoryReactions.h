#pragma once
// The reaction type registry: makes the reactions that units embed creatable by name
// through NodeFactory, in the category "option", never instantiable on their own. The
// first instance in the process registers, every later one only counts itself; the
// registrations are never removed.
//
// "Reaction", "ReactionEquilibrium" and "MultiReactionElectrochemical" are bases and have
// no name. The two-phase reactions ("MultiReaction<2>", "MultiReactionTransfer") are rows
// of the unit registry.
#include <cstdint>

class FactoryReactions {
public:
  FactoryReactions();
  // Removes nothing: the registrations belong to NodeFactory.
  ~FactoryReactions();
  FactoryReactions(const FactoryReactions&) = delete;
  FactoryReactions& operator=(const FactoryReactions&) = delete;

  static std::int32_t instances() { return count_; }

private:
  static std::int32_t count_;
};
