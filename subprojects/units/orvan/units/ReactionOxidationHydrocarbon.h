#pragma once
// Total combustion of a hydrocarbon CxHy with oxygen, a fixed-conversion
// reaction:
//   CxHy + (x + y/4) O2 -> x CO2 + (y/2) H2O
// The integer options "x" and "y" (each strictly between -1 and 999; a negative
// or absent value gives the default 1 and 4) choose the hydrocarbon, which is
// the key component under its formula name ("CH4", "C2H6", "C10H8"; x 0 gives
// "H2", y 0 gives "C"). Every name must be in the component list exactly as
// written; the first missing one, in the order formula, "O2", "CO2", "H2O", is
// refused with ErrorNoComponent and nothing is built. A CO2 term exists only
// with carbon, a water term only with hydrogen.
//
// Registered as "ReactionOxidationHydrocarbon" and under ten presets that fix x
// and y; a preset builds this class, so it is stored and restored under this
// class's name.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/persistency/Integer.h"
#include "orvan/units/ReactionYield.h"

class ReactionOxidationHydrocarbon : public virtual ReactionYield {
public:
  static constexpr std::string_view typeName = "ReactionOxidationHydrocarbon";
  static const std::string type_;

  ReactionOxidationHydrocarbon(Orvan::Persistency::Defaults defaults, uint32_t id,
                               Persistency* store, Persistent* parent, Persistent* root);
  ~ReactionOxidationHydrocarbon() override;

  const std::string& type() const override { return type_; }

  // "C" with x when x > 1, then "H" with y when y > 1; empty for x = y = 0.
  static std::string formula(int x, int y);

  Integer x;
  Integer y;
};
