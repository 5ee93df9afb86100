#pragma once
// The utility side of a heat exchange between two flash drums, "HeatTransfer": a flash
// drum that first calculates itself with its own configuration, then reads the duty and
// temperatures of the process-side drum named by the path in "processSide" (looked up in
// its parent model at every go) and reports the utility duty, the heat losses, the feed
// factor that would close the heat balance, the temperature changes, the end approaches
// and their mean. Side 1 is the process side, side 2 this unit. Neither this unit's feed
// nor the process side is changed: every result lands in the variables below.
//
// go refuses (an Error naming the unit, values set before the failing step kept):
//   - a unit with several inlets (with none, go ends after the flash-drum step, whose
//     error "no inlet connected, nothing to do" stands);
//   - a process side that is not a flash drum ("PK13FlashDrumBase") or has not exactly one
//     inlet ("Many*");
//   - (as errors on the unit naming the input, before anything changes) an "eta" outside
//     (0, 1] and a rating input its checkInputs refuses; with ratings, a side without flow
//     ("no flow in <stream> on the process side: nothing to rate"), when the unit's own
//     duty, unless given, is cleared rather than kept from the last calculation;
//   - a pair of flow options outside the approach table (ErrorBrowsing naming
//     "Flow Direction option second side").
// A zero own duty leaves "factor" as it was with a warning; a process side never
// calculated gives the warning "process side <path> not calculated", since the two units
// are not ordered by any stream between them.
//
// The rating children: "nRatings" options named by "embeddedTypeRatings[i]" (each type a
// RatingHeat), tagged "ratings[i]". setup() sets each one up after the unit's own flags;
// every go ends, for each rating in index order, with preCalculate(), rate(duty2, MTD) and
// calculate(0). A restored unit binds its stored ratings in index order. A rating reaches
// its host by its parent and may read the six cached pointers below from preCalculate()
// on: every go sets them before the first rating is called.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"
#include "orvan/units/FlashDrum.h"

class RatingHeat;
class Stream;

class HeatTransfer : public FlashDrum {
public:
  static constexpr std::string_view typeName = "HeatTransfer";
  static const std::string type_;

  HeatTransfer(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
               Persistent* parent, Persistent* root);
  ~HeatTransfer() override;

  void setup() override;
  void go(Calculatable::SolutionMode mode, int level) override;
  const std::string& type() const override { return type_; }

  Quantity eta;
  Quantity T1;
  Quantity T2;
  Quantity duty1;
  Quantity duty2;
  Quantity heat_losses;
  Quantity deltaT1;
  Quantity deltaT2;
  Quantity MTD;
  Quantity approach1;
  Quantity approach2;
  Quantity factor;
  String processSide;
  String flowoption1;
  String flowoption2;
  String MTDoption;
  Integer nRatings;
  std::vector<String> embeddedTypeRatings;
  // The rating children in index order; owned by the node, not by the vector.
  std::vector<RatingHeat*> ratings;

  // Set by every go before anything (a rating included) reads them; not owned. Before the
  // first go null.
  const FlashDrumBase* processUnit = nullptr;
  const FlashDrumBase* utilityUnit = nullptr;
  Stream* processInlet = nullptr;
  Stream* processOutlet = nullptr;
  Stream* utilityInlet = nullptr;
  Stream* utilityOutlet = nullptr;

private:
  // approach1 and approach2 from T1, T2 and the inlet temperatures by the flow options.
  void calculateApproaches_();

protected:
  // The drum's inputs, "eta" in (0, 1] and every rating's inputs.
  void checkInputs_(InputCheck& check) const override;
};
