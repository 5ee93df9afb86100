#pragma once
// The two-feed multi-stage modules with linear-average stages
// ("Membrane22Linear"): each stage splits at its estimated stage cut, which the
// module seeds on its first calculation and closes with one equation per stage.
// Co- and counter-current (MembraneMulti22.h).
#include <string>
#include <string_view>

#include "multistage/MembraneMulti22.h"

class MembraneMulti22LinearCoflow final : public MembraneMulti22 {
public:
  static constexpr std::string_view typeName = "MembraneMulti22LinearCoflow";
  static const std::string type_;

  MembraneMulti22LinearCoflow(Orvan::Persistency::Defaults defaults, uint32_t id,
                              Persistency* store, Persistent* parent, Persistent* root);
  ~MembraneMulti22LinearCoflow() override;
  const std::string& type() const override { return type_; }
};

class MembraneMulti22LinearCounterflow final : public MembraneMulti22 {
public:
  static constexpr std::string_view typeName = "MembraneMulti22LinearCounterflow";
  static const std::string type_;

  MembraneMulti22LinearCounterflow(Orvan::Persistency::Defaults defaults, uint32_t id,
                                   Persistency* store, Persistent* parent, Persistent* root);
  ~MembraneMulti22LinearCounterflow() override;
  const std::string& type() const override { return type_; }
};
