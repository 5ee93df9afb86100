#pragma once
// A straight pipe run "Pipe": a flash drum (one inlet, one outlet) whose pressure drop is
// computed from the pipe's geometry (PipeBase) and the inlet: friction over the length plus
// the concentrated losses "vhConcentrated" (velocity heads), and the elevation term
// g "h" rho, where rho is "rho" except for "beggs-brill", which weighs the pipe's content
// with its holdup: rhoL "hL" + rhoV (1 - "hL"). The outlet is then flashed by the engine at the
// reduced pressure with the inlet's enthalpy less "duty" (configuration "DH", set by every
// calculation).
//
// A single-phase inlet uses its own density and viscosity; a multi-phase inlet the model
// named by "tpfm": "homogeneous" (no-slip mixture) or "beggs-brill" (BeggsBrill.h). Any other
// name is refused for a multi-phase inlet (ErrorBrowsing) before anything changes.
//
// Refusals before anything changes, each an error on the unit naming the input, its value and
// its range (InputCheck.h): "L" or "de" not positive, "s" outside [0, de/2), "eps" or
// "vhConcentrated" negative, "h" or "duty" not finite, an inlet that is no state. None or several
// inlets record an error on the unit and calculate nothing. An inlet without flow gives "v",
// "E", "Re" and "f" 0 and leaves "tau" (and "hL" of a multi-phase inlet) as they were.
// A drop above one tenth of the inlet pressure is calculated with a warning.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"
#include "orvan/units/FlashDrum.h"
#include "orvan/units/PipeBase.h"

class Stream;

class Pipe : public FlashDrum, public PipeBase {
public:
  static constexpr std::string_view typeName = "Pipe";
  static const std::string type_;

  Pipe(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
       Persistent* root);
  ~Pipe() override;

  void setup() override;
  void go(Calculatable::SolutionMode mode, int level) override;
  const std::string& type() const override { return type_; }

  Quantity v;
  Quantity Re;
  Quantity vhConcentrated;
  Quantity vhDistributed;
  Quantity E;
  Quantity f;
  Quantity rho;
  Quantity deltaPfrictional;
  Quantity deltaPgravitational;
  Quantity tau;
  Quantity hL;
  String tpfm;

private:
  // Each sets "rho", "Re", "f" and "hL" and returns the density of the elevation term.
  Value singlePhase_(const char* function);
  Value homogeneous_(const char* function);
  Value beggsBrill_(const char* function, const Value& g);
  // One line at every verbosity above -10, with no asterisks: label and value.
  void debug_(const char* label, const Value& value) const;

  Stream* inlet_ = nullptr;  // not owned; refreshed by every go
};
