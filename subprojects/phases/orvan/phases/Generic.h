#pragma once
// A phase whose intensive properties come from a thermodynamic model that the phase owns
// alone: every property operation is forwarded to the model with the phase's own molar
// fractions "x". The concrete, creatable phases are PhaseGeneric<T>, which build their
// model of class T and hand it over here.
#include <memory>

#include "orvan/phases/GenericInterface.h"
#include "orvan/phases/MassMolarProperties.h"

namespace Phase {

class Generic : public MassMolarProperties {
public:
  using Interface = GenericInterface;

  // Takes the model over (the caller's pointer is left empty). A null model is refused
  // with an Error: a model-bound phase always has its model.
  Generic(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
          Persistent* parent, Persistent* root, std::unique_ptr<Interface> model);
  ~Generic() override;

  // The phase's type and its model's, kept equal.
  void setPhaseType(Orvan::Utility::PhaseType type) override;

  const Value& calculate_P(const Value& rho, const Value& T) const override;
  const Value& calculate_rho(const Value& P, const Value& T) const override;
  const Value& calculate_H(const Value& P, const Value& T) const override;
  const Value& calculate_Cp(const Value& P, const Value& T) const override;
  const Value& calculate_S(const Value& P, const Value& T) const override;
  Value mu(const Value& P, const Value& T) const override;
  Value kappa(const Value& P, const Value& T) const override;
  Value sigma(const Value& P, const Value& T) const override;
  // ln(fugacity coefficient) of component i kept by the model's last preparefugacity.
  const Value& fugacity(int i) const override;
  // The model's prepare and preparefugacity with this phase's own composition.
  virtual void prepare(const Value& T);
  virtual void preparefugacity(const Value& P, const Value& T) const;

  // How streams reach the model: non-owning, never null. They call its prepare and
  // preparefugacity with trial compositions of their own and its calculate_*_ directly.
  Interface& model() const { return *model_; }

  // The phase as a model-bound phase. A phase of a type without a model ("PhaseTotal",
  // "PhaseSimple<vapor>", ...) or a null phase is refused with ErrorDynamicCast naming its
  // type and tag, in the caller's name.
  static Generic& require(Node* phase, const char* function);
  static const Generic& require(const Node* phase, const char* function);

private:
  std::unique_ptr<Interface> model_;
};

}  // namespace Phase
