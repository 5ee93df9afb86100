#pragma once
// One-feed membrane module, retentate side at the feed composition (RTSC): with feed
// fraction z_i, permeate fraction y_i, stage cut theta and pressure ratio delta the
// permeate flow per unit feed, theta*y_i, is phi_i*(delta*z_i - y_i), so that the fraction
// of the feed of i that permeates is s_i = delta / (1/theta + 1/phi_i), taken at the
// estimate "stageCutEst". Everything else is the shared one-feed module (Membrane12.h).
#include <string>
#include <string_view>

#include "membranes/Membrane12.h"

class Membrane12Rtsc final : public Membrane12 {
public:
  static constexpr std::string_view typeName = "Membrane12Rtsc";
  static const std::string type_;

  Membrane12Rtsc(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                 Persistent* parent, Persistent* root);
  ~Membrane12Rtsc() override;

  const std::string& type() const override { return type_; }

protected:
  Value permeateSplit_(const Value& phi) const override;
  Closure permeatingClosure_() const override;
};
