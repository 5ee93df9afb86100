#pragma once
// The base of every single-phase reaction that a unit embeds as an option: one reaction of
// fixed stoichiometry acting on the component flows of one phase of its host's streams.
// It holds the molar and mass-based coefficients of every component, the key component,
// the asked rate "conv", the rate actually applied "actconv" and the key component's
// conversion "z"; it binds to its phase (setout), copies that phase's flows (init) and
// gives each component's rate of formation (actualRate).
//
// It calculates nothing itself: ReactionYield implements the calculation, ReactionEquilibrium
// adds the equilibrium condition. It has no registered name and is never created by name.
//
// Calling order, a precondition of the class: construction (a derived constructor sets the
// coefficients and "keycomp"), setout by the host, then per calculation precalc (which calls
// init), bound and postcalc. actualRate uses "coeff" until the first init chooses the basis.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"

namespace Phase {
class Mass;
}

class Reaction : public Model {
public:
  static constexpr std::string_view typeName = "Reaction";
  static const std::string type_;

  // ErrorRunTime "no components defined" when the component list is empty.
  Reaction(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
           Persistent* parent, Persistent* root);
  Reaction(const Reaction&) = delete;
  Reaction& operator=(const Reaction&) = delete;
  ~Reaction() override;

  const std::string& type() const override { return type_; }
  Orvan::Utility::Category category() const override { return Orvan::Utility::Category::option; }
  void initializeNonPersistents() override {}
  // The host's equations hold a reaction's residual; a reaction has no system of its own.
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }

  virtual void precalc() = 0;
  virtual void bound() = 0;
  virtual void postcalc() = 0;

  // Binds the phase and forces its flow unit onto "actconv" and "conv" (numbers kept).
  void setout(Phase::Mass* phase);
  Phase::Mass* boundPhase() const { return out_; }
  // Copies the bound phase's flows into ni and chooses "coeffm" for kg/s, "coeff" for
  // kmol/s; any other unit is ErrorRunTime "incorrect units for ni".
  void init();
  // The bound phase's flow of component i itself, not a copy.
  Value& outflow(int i) const;
  // Rate of formation of component i: active coefficient times "actconv".
  Value actualRate(int i) const;
  // A flow after a rate of formation: flow + rate. A consumption that takes the whole flow,
  // as a rate cut back to what is there does, leaves zero (with the sum's derivatives), not
  // the few units in the last place that the cancellation leaves on either side of it.
  static Value remaining(const Value& flow, const Value& rate);
  const std::vector<Quantity>& activeCoefficients() const { return *active_; }
  const Value& inletFlow(int i) const { return ni[static_cast<std::size_t>(i)]; }

  // Molar coefficient of one component; the mass-based one follows with the molar mass.
  void setcoeff(int i, double nu);
  // By exact component name; ErrorNoComponent for a name not in the list.
  void setcoeff(const std::string& name, double nu);

  void setVanishingHeterogeneousComponentReactant() { vanishing_ = -1; }
  void setVanishingHeterogeneousComponentProduct() { vanishing_ = 1; }
  // -1 a solid reactant ran out, +1 a solid product ran out, 0 neither.
  int vanishing() const { return vanishing_; }

  Quantity conv;
  Quantity actconv;
  Quantity z;
  Integer keycomp;
  std::vector<Quantity> coeff;
  std::vector<Quantity> coeffm;

protected:
  void clearVanishing() { vanishing_ = 0; }

  Phase::Mass* out_ = nullptr;  // not owned
  std::vector<Value> ni;        // the bound phase's flows at the last init
  const std::vector<Quantity>* active_ = nullptr;
  int vanishing_ = 0;
};
