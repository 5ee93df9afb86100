#pragma once
// The creatable model-bound phase over the model class T: builds one T of its own, reads
// its phase type from the string option "typeP" (default "liquid") and publishes that
// option as a stored variable. The member definitions are in PhaseGenericDefinitions.h,
// included only where a model's phase is instantiated (PhaseIdeal.cc, ...).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "orvan/persistency/String.h"
#include "orvan/phases/Generic.h"

template <class T>
class PhaseGeneric : public Phase::Generic {
public:
  PhaseGeneric(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
               Persistent* parent, Persistent* root);
  PhaseGeneric(const std::string& tag, const std::string& description);
  PhaseGeneric(uint32_t id, Persistency* store);
  // Copies build a model of their own: models are never shared.
  PhaseGeneric(const PhaseGeneric& other);
  // Copies as well; the source is left unchanged.
  PhaseGeneric(PhaseGeneric&& other);
  ~PhaseGeneric() override;

  const std::string& type() const override { return type_; }
  std::unique_ptr<Node> clone() const override;
  // Hands the stored "x", "rho" and "AMW" to the model.
  void initializeNonPersistents() override;
  // Assignments copy the variable values; the model, "typeP" and the phase type stay.
  Phase::Mass& operator=(const Phase::Mass& other) override;
  Phase::Mass& operator=(Phase::Mass&& other) override;
  PhaseGeneric& operator=(const PhaseGeneric& other);
  PhaseGeneric& operator=(PhaseGeneric&& other);

  // Each model names its phase: T::phaseTypeName.
  static constexpr std::string_view typeName = T::phaseTypeName;
  static const std::string type_;

  String typeP;  // "vapor", "liquid" or "solid"
};
