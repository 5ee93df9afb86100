#pragma once
// A heater: the utility condenses in the shell, the process fluid heats up in the tubes.
//
// A rating option of a HeatTransfer unit, named in its "embeddedTypeRatings". One shared
// ShellAndTube carries the geometry and both sides' variables; every calculation runs the
// geometry, the shell side (ShellCondensing), the tube side (TubesSensible) and then the overall
// coefficient, in this order. An Error of any step stops the sequence ("U" keeps its last
// value) and leaves with this class's preCalculate in its trail.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/units/ShellCondensing.h"
#include "orvan/units/TubesSensible.h"

class RatingHeatShellAndTubeHeater : public ShellCondensing, public TubesSensible {
public:
  static constexpr std::string_view typeName = "RatingHeatShellAndTubeHeater";
  static const std::string type_;

  RatingHeatShellAndTubeHeater(Orvan::Persistency::Defaults defaults, uint32_t id,
                               Persistency* store, Persistent* parent, Persistent* root);
  ~RatingHeatShellAndTubeHeater() override;

  // The shared flags first, then the shell side's, then the tube side's: the sides turn
  // their coefficients from inputs into results.
  void setup() override;
  void preCalculate() override;
  const std::string& type() const override { return type_; }
};
