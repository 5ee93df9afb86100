#pragma once
// Two-feed membrane module with the fluxes at the feed compositions (RTSC):
// J_i = permeance_i A (P_R x_R,i - P_P x_P,i), with the compartment pressures P_R and P_P
// at the middle of their drops; the permeate leaves with the sweep's n_P,i plus J_i, so
// that theta[i] = (n_P,i + N phi_i (delta x_R,i - x_P,i)) / (n_R,i + n_P,i). Everything
// else is the shared two-feed module (Membrane22.h).
#include <string>
#include <string_view>

#include "membranes/Membrane22.h"

class Membrane22Rtsc final : public Membrane22 {
public:
  static constexpr std::string_view typeName = "Membrane22Rtsc";
  static const std::string type_;

  Membrane22Rtsc(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                 Persistent* parent, Persistent* root);
  ~Membrane22Rtsc() override;

  const std::string& type() const override { return type_; }

protected:
  Value theta_(const Feeds& feeds) const override;
};
