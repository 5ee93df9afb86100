#pragma once
// The gas engine of the biogas plants "ICE": a flash drum whose embedded reaction burns all
// the methane of its inlets (fuel and air, mixed), whose one outlet, the flue gas, leaves at
// 1 atm and 353.15 K, and whose duty (the heat the drum gives off) is the engine's thermal
// power "Wt"; the net electric power "We" is the fixed yield "eta" of it.
//
// Built with one reaction, "ReactionOxidationCH4" (CH4 + 2 O2 -> CO2 + 2 H2O), unless the
// creator's options already say otherwise: a caller's "nReactions" and
// "embeddedTypeReactions[0]" are kept. setup() fixes the flash ("PT", 1 atm, 353.15 K) and
// full conversion of the first reaction, and leaves "eta" alone, so the owning plant may
// set it before or after. After every go "Wt" is the duty and "We" = "eta" x "Wt", with
// their derivatives; with no material flowing in the drum keeps its duty, and the two
// follow it. go first refuses, with an error naming it, an eta outside (0, 1], an inlet
// whose P or T is not positive or whose flow is not finite and flowing feeds without
// methane; it
// then leaves with nothing changed. Feeds with less oxygen than their methane burns with
// are calculated and end with an error that says so.
//
// Published as a flowsheet part only: no case holds a bare engine.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/persistency/Quantity.h"
#include "orvan/units/FlashDrum.h"

class ICE : public FlashDrum {
public:
  static constexpr std::string_view typeName = "ICE";
  static const std::string type_;

  ICE(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
      Persistent* root);
  ~ICE() override;

  void setup() override;
  void go(Calculatable::SolutionMode mode, int level) override;
  const std::string& type() const override { return type_; }

  Quantity eta;
  Quantity We;
  Quantity Wt;

private:
  // The checks go makes before it calculates; false when one failed. shortage: the error
  // a shortage of oxygen gives once calculated, empty without one.
  bool inputsAccepted_(std::string& shortage);
};
