#pragma once
// The optionally reactive flash drum "FlashDrum": any number of inlets mixed into the one
// outlet stream on "out1", which the flash engine (FlashDrumBase) then brings to the state
// its configuration "option" asks for. No internal stream: the outlet is what the engine
// flashes. "Tavg" records the mass-weighted mean temperature of the flowing inlets.
//
// With no inlet connected go records "no inlet connected, nothing to do" and changes
// nothing; with no material flowing in it leaves the outlet unflashed with the warning
// "Empty inlet stream" and, in the modes simultaneous and one-pass, still writes every
// residual (the reaction rates pinned to zero). An unconnected "out1" or an outlet that is
// not a stream is refused with an Error of the binding operation.
//
// Base of the units that run FlashDrum::go first and then work on the flashed outlet.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/core/Connectivity.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/units/FlashDrumBase.h"

class FlashDrum : public Connectivity, public FlashDrumBase {
public:
  static constexpr std::string_view typeName = "FlashDrum";
  static const std::string type_;

  FlashDrum(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
            Persistent* parent, Persistent* root);
  ~FlashDrum() override;

  void calculate(int level) override;
  void setup() override;
  void go(Calculatable::SolutionMode mode, int level) override;
  void setup_of() override;
  const std::string& type() const override { return type_; }
  void initializeNonPersistents() override;
  // The engine's "duty", W, while material flows (heatTaken).
  Value energyBalance() const override;
  ObjectiveNleAd* objectiveFunction() override { return FlashDrumBase::objectiveFunction(); }

  Quantity Tavg;

private:
  // Points myout_ and myout_Tphase_MNP at the stream on "out1".
  void bind_(const char* function);
};
