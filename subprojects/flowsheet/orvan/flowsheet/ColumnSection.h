#pragma once
// One section of a distillation column: a counter-current cascade of adiabatic equilibrium
// stages, S[0] at the top to S[nStage-1] at the bottom. Couple 0 ("A", bottom to top, streams
// of "typeV") is the vapour and is torn; couple 1 ("B", top to bottom, streams of "typeU") is
// the liquid and the reference. So the vapour enters at the bottom as "FA" (inlet "in1") and
// leaves the top as "A" ("out1"); the liquid enters the top as "FB" ("in2") and leaves the
// bottom as "B" ("out2"). A creator's own "nStreams", "option[0]" and "referenceStream" win
// over the section's two-couple settings.
//
// Set-up makes every stage adiabatic ("PH", duty 0 W, input); after every pass a stage whose
// duty exceeds 1000 W in magnitude is reported as an error of the section (once per stage,
// nothing thrown). setPressureProfile lays a linear profile on the stages before a solution;
// calculateProperties fills the fourteen hydraulic variables from the end streams after one,
// which the tray ratings read through their link.
#include <cstdint>
#include <string_view>

#include "orvan/flowsheet/MultiStage.h"
#include "orvan/persistency/Quantity.h"

class ColumnSection : public MultiStage {
public:
  static constexpr std::string_view typeName = "ColumnSection";
  static const std::string type_;

  ColumnSection(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                Persistent* parent, Persistent* root);
  ~ColumnSection() override;

  void setup() override;
  void post(Calculatable::SolutionMode mode, int level) override;
  // Stage i gets the pressure top + i * step; the flags of "P" stay.
  void setPressureProfile(Value top, Value step);
  // Mass flows, densities, surface tensions and viscosities at the two ends.
  void calculateProperties();
  const std::string& type() const override { return type_; }

  Quantity Gtop;
  Quantity Gbtm;
  Quantity Ltop;
  Quantity Lbtm;
  Quantity rhoGtop;
  Quantity rhoGbtm;
  Quantity rhoLtop;
  Quantity rhoLbtm;
  Quantity sigmaTop;
  Quantity sigmaBtm;
  Quantity etaGtop;
  Quantity etaGbtm;
  Quantity etaLtop;
  Quantity etaLbtm;
};
