#pragma once
// A mass-balance-only phase of a given type (vapor, liquid or solid): no molar amounts, no
// properties, no model. The phases of the mass-balance-only streams.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "orvan/persistency/String.h"
#include "orvan/phases/Mass.h"

class PhaseSimple : public Phase::Mass {
public:
  // The phase type comes from the option "typeP" (default "vapor"); a text that names no
  // phase type is refused with an Error.
  PhaseSimple(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
              Persistent* parent, Persistent* root);
  ~PhaseSimple() override;

  const std::string& type() const override { return type_; }
  // Same class, options and variable values; id 0, no parent, no store.
  std::unique_ptr<Node> clone() const override;
  // Only checks that components are defined: nothing is kept outside the variables.
  void initializeNonPersistents() override;
  // Copy the variable values; "typeP" and the phase type stay.
  Phase::Mass& operator=(const Phase::Mass& other) override;
  Phase::Mass& operator=(Phase::Mass&& other) override;

  static constexpr std::string_view typeName = "PhaseSimple";
  static const std::string type_;

  String typeP;
};
