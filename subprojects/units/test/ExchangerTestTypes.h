#pragma once
// Reactions that exist only for the exchanger tests, registered under test names so that a
// unit can embed them by type name: an equilibrium reaction (the preset ones come with the
// reaction catalogue) and an electrochemical cell with fixed cell parameters.
#include <string>

#include "orvan/core/Vector.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/units/MultiReactionElectrochemical.h"
#include "orvan/units/ReactionEquilibrium.h"

namespace testexchangers {

class EquilibriumReaction : public ReactionEquilibrium {
public:
  static constexpr std::string_view typeName = "ReactionTestEquilibrium";
  EquilibriumReaction(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                      Persistent* parent, Persistent* root)
      : ReactionYield(defaults, id, store, parent, root),
        ReactionEquilibrium(defaults, id, store, parent, root) {}
  // Records the conversion and rate that the first calculation starts from.
  void precalc() override {
    if (!started) {
      started = true;
      firstZ = z.toDouble();
      firstConv = conv.toDouble();
    }
    ReactionYield::precalc();
  }
  bool started = false;
  double firstZ = 0.0;
  double firstConv = 0.0;
};

class Cell : public MultiReactionElectrochemical {
public:
  static constexpr std::string_view typeName = "MultiReactionTestCell";
  Cell(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
       Persistent* root)
      : MultiReactionElectrochemical(defaults, id, store, parent, root) {}
  void calculateCellParameters(const Value&, const Value&, const Vector&, const Vector&) override {}
};

inline void registerTestTypes() {
  if (!NodeFactory::registered(std::string(EquilibriumReaction::typeName)))
    NodeFactory::registerType<EquilibriumReaction>(std::string(EquilibriumReaction::typeName),
                                                   "test equilibrium reaction", "option", false, {},
                                                   {}, {}, "", 100, 100);
  if (!NodeFactory::registered(std::string(Cell::typeName)))
    NodeFactory::registerType<Cell>(std::string(Cell::typeName), "test cell", "option", false, {},
                                    {}, {}, "", 100, 100);
}

}  // namespace testexchangers
