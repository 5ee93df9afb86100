#pragma once
// A one-feed membrane module ("feed" -> "permeate", "retentate") built as a
// flowsheet of n one-feed stages GM1 ... GMn of the registered type "typeV".
// The stages lie in series on the retentate side (FEED -> GM1 -> RETENTATE1 ->
// GM2 ... -> GMn -> RETENTATE), their permeates PERMEATE1 ... PERMEATEn are
// mixed in "MIX" into the product PERMEATE.
//
// The module owns the inputs: before every pass it hands each stage A/n and
// deltaPretentate/n, the full Ppermeate and every permeance; after a pass
// "stageCut" is the permeate product's molar flow over the feed's. Each stage
// splits at its own estimate "stageCutEst"; one flowsheet equation per stage
// (stageCutEst := stageCut, in the form the stage gives) closes it, so that the
// sequential passes or the simultaneous solve make estimate and result agree. On the module's first
// calculation the estimates start at 1 - stageCut^(1/n), which gives the
// module's stageCut when every stage permeates the same fraction of what it is
// fed.
//
// "stages" is read with the strict bounds 1 and 2147483647: 1 stage is refused
// (the wiring always has a retentate between two stages), a missing or negative
// value gives 10. A feed without flow gives stageCut 0 with a warning instead
// of a division by zero.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"

class MembraneMulti12 : public virtual Model, public FlowSheet {
public:
  static constexpr std::string_view typeName = "MembraneMulti12";
  static const std::string type_;

  MembraneMulti12(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                  Persistent* parent, Persistent* root);
  ~MembraneMulti12() override;

  // "GM" followed by i, for 1 <= i <= stages.
  std::string stagename(int i) const;

  // Turns the stage variables the module supplies (A, Ppermeate,
  // deltaPretentate, the permeances) from inputs into outputs; the stages' own
  // set-up is not run.
  void setup() override;
  // Seeds the stage estimates on the first calculation and distributes the
  // inputs.
  void pre(Calculatable::SolutionMode mode, int level) override;
  // stageCut from the product flows; counts the calculation.
  void post(Calculatable::SolutionMode mode, int level) override;
  // Back to the first calculation's start: the next pass seeds the stage estimates from the
  // module's initial stageCut, as on a new module. For a solve whose start the last inputs
  // left where it cannot converge (every stage permeated, or none fed).
  void restartEstimates();
  // One equation per stage, stageCutEst := stageCut, in stage order.
  void makeUserEquations(std::list<Assignment*>::iterator& it) override;
  const std::string& type() const override { return type_; }

  String typeV;
  Quantity A;
  Quantity deltaPretentate;
  std::vector<Quantity> permeance;
  Quantity Ppermeate;
  Quantity stageCut;
  Integer stages;

private:
  // The module's stage cut before its first calculation, which seeds the estimates.
  static constexpr double initialStageCut_ = 0.5;
};
