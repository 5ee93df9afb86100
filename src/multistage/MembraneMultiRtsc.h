#pragma once
// The two-feed multi-stage modules with RTSC stages ("Membrane22Rtsc"): the
// stages have no stage-cut estimate, so the module adds no equations of its
// own. Co- and counter-current (MembraneMulti22.h).
#include <string>
#include <string_view>

#include "multistage/MembraneMulti22.h"

class MembraneMulti22RtscCoflow final : public MembraneMulti22 {
public:
  static constexpr std::string_view typeName = "MembraneMulti22RtscCoflow";
  static const std::string type_;

  MembraneMulti22RtscCoflow(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                            Persistent* parent, Persistent* root);
  ~MembraneMulti22RtscCoflow() override;
  const std::string& type() const override { return type_; }
};

class MembraneMulti22RtscCounterflow final : public MembraneMulti22 {
public:
  static constexpr std::string_view typeName = "MembraneMulti22RtscCounterflow";
  static const std::string type_;

  MembraneMulti22RtscCounterflow(Orvan::Persistency::Defaults defaults, uint32_t id,
                                 Persistency* store, Persistent* parent, Persistent* root);
  ~MembraneMulti22RtscCounterflow() override;
  const std::string& type() const override { return type_; }
};
