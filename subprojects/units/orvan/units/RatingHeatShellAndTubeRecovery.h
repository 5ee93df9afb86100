#pragma once
// A heat-recovery exchanger: both fluids stay in one phase, the utility in the shell, the
// process fluid in the tubes.
//
// A rating option of a HeatTransfer unit, named in its "embeddedTypeRatings". One shared
// ShellAndTube carries the geometry and both sides' variables; every calculation runs the
// geometry, the shell side (ShellSensible), the tube side (TubesSensible) and then the overall
// coefficient, in this order. An Error of any step stops the sequence ("U" keeps its last
// value) and leaves with this class's preCalculate in its trail.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/units/ShellSensible.h"
#include "orvan/units/TubesSensible.h"

class RatingHeatShellAndTubeRecovery : public ShellSensible, public TubesSensible {
public:
  static constexpr std::string_view typeName = "RatingHeatShellAndTubeRecovery";
  static const std::string type_;

  RatingHeatShellAndTubeRecovery(Orvan::Persistency::Defaults defaults, uint32_t id,
                                 Persistency* store, Persistent* parent, Persistent* root);
  ~RatingHeatShellAndTubeRecovery() override;

  // The shared flags first, then the shell side's, then the tube side's: the sides turn
  // their coefficients from inputs into results.
  void setup() override;
  void preCalculate() override;
  const std::string& type() const override { return type_; }
};
