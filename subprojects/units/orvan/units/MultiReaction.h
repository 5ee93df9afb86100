#pragma once
// A reaction whose stoichiometry spans the phases of two sides of a unit: each side gives
// one reacting phase (outp[k], bound by the host), and coeffv[k][i] is the coefficient of
// component i in phase k. From a set conversion "z" of the key component "keycomp" in
// phase "keyphase" it computes the rate "conv" (kmol/s), lowered ("actz" < "z") where a
// reactant of either phase would run out, and writes the net molar flow change of every
// component of phase k into the scratch phase phases[k]; the host adds those to its
// outlets. Only the instance with two phases exists, registered by the unit registry as
// "MultiReaction<2>"; it is the base of MultiReactionTransfer and
// MultiReactionElectrochemical.
//
// A calculation that stops at a check (no phases, phases unbound, both phases empty, a key
// phase or component outside its range, a zero key coefficient) records the error and
// empties the scratch phases, so that a host adding them adds nothing; it is not counted.
// The key component may be any component of the list, the first included.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/phases/PhaseTotal.h"

namespace Phase {
class Mass;
}

template <int N>
class MultiReaction : public Model {
  static_assert(N == 2, "the reacting phases are always the two sides of a unit");

public:
  static constexpr std::string_view typeName = "MultiReaction<2>";
  static const std::string type_;

  MultiReaction(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                Persistent* parent, Persistent* root);
  MultiReaction(const MultiReaction&) = delete;
  MultiReaction& operator=(const MultiReaction&) = delete;
  ~MultiReaction() override;

  const std::string& type() const override { return type_; }
  Orvan::Utility::Category category() const override { return Orvan::Utility::Category::option; }
  void calculate(int level) override;
  void setup() override {}
  void initializeNonPersistents() override {}
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }

  // Bound by the host before every calculation; never changed by the reaction.
  std::vector<Phase::Mass*> outp;
  // Scratch phases with the net change of each phase; not children, never stored.
  std::vector<PhaseTotal> phases;
  Integer nPhases;
  Quantity z;
  Quantity actz;
  Quantity conv;
  // coeffv[k][i]: stoichiometric coefficient of component i in phase k.
  std::vector<std::vector<Quantity>> coeffv;
  Integer keyphase;
  Integer keycomp;

protected:
  // The checks every two-phase calculation starts with (phase count, binding, flow); on
  // failure the error is recorded, the scratch phases emptied, and false returned.
  bool checkPhases_();
  // Every component flow of every scratch phase to 0 kmol/s, totals derived.
  void emptyPhases_();
  // Totals and composition of every scratch phase from its component molar flows.
  void completePhases_();
};

extern template class MultiReaction<2>;
