#pragma once
// One zone of a cross-flow reboiler: the process liquid "SL" ("in1", "liquid") boils in the
// flash drum "COLD" into the mixture "B" ("out1", "mixture") while the steam "STMIN" ("in2",
// "steam") condenses in the heat-transfer unit "HOT" into "WATOU" ("out2", "water"); HOT's
// heat balance is tied to COLD's duty through its "processSide" (by default "COLD"). The
// zone has no variables or equations of its own: an owning reboiler drives it through
// "COLD.P", "COLD.alfa", "HOT.T" and the first rating of HOT ("HOT:ratings[0]..."), which HOT
// creates from the relayed options "nRatings" and "embeddedTypeRatings[i]". Every option of
// the zone reaches both units and the four streams.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "orvan/flowsheet/FlowSheet.h"

class Zone : public FlowSheet {
public:
  static constexpr std::string_view typeName = "Zone";
  static const std::string type_;

  Zone(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
       Persistent* root);
  ~Zone() override;

  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode, int) override {}
  void makeUserEquations(std::list<Assignment*>::iterator&) override {}
  // COLD flashes at its pressure and vapour fraction ("PA"); then every child is set up.
  void setup() override;
  const std::string& type() const override { return type_; }

private:
  void build_(const Orvan::Persistency::Defaults& defaults);
};
