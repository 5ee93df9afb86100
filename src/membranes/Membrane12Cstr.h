#pragma once
// One-feed membrane module with both compartments well mixed (CSTR): the retentate side
// is at the retentate composition x_i = (z_i - theta*y_i)/(1 - theta), so that the
// fraction of the feed of i that permeates is
//   s_i = 1 / (1 + ((1 - theta)/delta) * (1/theta + 1/phi_i)),
// taken at the estimate "stageCutEst". Everything else is the shared one-feed module
// (Membrane12.h).
#include <string>
#include <string_view>

#include "membranes/Membrane12.h"

class Membrane12Cstr final : public Membrane12 {
public:
  static constexpr std::string_view typeName = "Membrane12Cstr";
  static const std::string type_;

  Membrane12Cstr(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                 Persistent* parent, Persistent* root);
  ~Membrane12Cstr() override;

  const std::string& type() const override { return type_; }

protected:
  Value permeateSplit_(const Value& phi) const override;
  Closure permeatingClosure_() const override;
  bool takesAllOf_(const Stream& feed) const override;
};
