#pragma once
// The total phase of a mass-balance-only stream: a mass-balance phase without a type,
// linked to its stream.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "orvan/phases/Mass.h"
#include "orvan/phases/Total.h"

class PhaseSimpleTotal : public Phase::Mass, public Phase::Total {
public:
  PhaseSimpleTotal(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                   Persistent* parent, Persistent* root);
  ~PhaseSimpleTotal() override;

  const std::string& type() const override { return type_; }
  // Same options and variable values; id 0, no parent, no store, no stream.
  std::unique_ptr<Node> clone() const override;
  // Only checks that components are defined.
  void initializeNonPersistents() override;
  Phase::Mass& operator=(const Phase::Mass& other) override;
  Phase::Mass& operator=(Phase::Mass&& other) override;

  static constexpr std::string_view typeName = "PhaseSimpleTotal";
  static const std::string type_;
};
