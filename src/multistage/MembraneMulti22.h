#pragma once
// The frame of the two-feed multi-stage membrane modules: a flowsheet that
// behaves like one two-feed membrane unit (retentate feed "retein" = "in1",
// sweep "permin" = "in2", products "reteout" = "out1" and "permout" = "out2")
// and holds n two-feed stages GM1 ... GMn of one stage model. The retentate
// runs from GMi to GM(i+1); the permeate side runs the same way (co-current:
// the sweep enters GM1, the permeate product leaves GMn) or against it
// (counter-current: the sweep enters GMn, each stage's permeate feeds the stage
// before it, the permeate product leaves GM1).
//
// Before every pass the module hands each stage A/n, deltaPretentate/n,
// deltaPpermeate/n and every permeance; after a pass "stageCut" is the permeate
// product's molar flow over that of both feeds. Stages with an estimated stage
// cut (the linear-average model) start, on the module's first calculation, at 1
// - 0.5^(1/n) and are closed by one flowsheet equation per stage (stageCutEst
// := stageCut, in the form Membrane22Linear::closureTarget gives: held where no
// component goes through the stage's law).
//
// Counter-current only: setup tears the inter-stage permeates PERMEATE2 ...
// PERMEATEn (a second setup tears nothing again), and the first calculation
// starts every torn copy PERMEATEibis from the sweep (the stream on the
// module's inlet 2 when one is attached, else the module's own PERMEATESWEEP)
// with its pressure lowered by (i - 1) deltaPpermeate / n; the sequential
// solution asks for n + n/2 passes. Before every pass the torn flows of a
// component that neither feed carries are set to exactly 0.
//
// "stages" is read with the strict bounds 1 and 2147483647 (1 stage is refused,
// missing or negative gives 10). Without any feed flow stageCut is 0 with a
// warning.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"

class MembraneMulti22 : public virtual Model, public FlowSheet {
public:
  enum class Flow { cocurrent, countercurrent };

  ~MembraneMulti22() override;

  // "GM" followed by i, for 1 <= i <= stages.
  std::string stagename(int i) const;

  void setup() override;
  void pre(Calculatable::SolutionMode mode, int level) override;
  void post(Calculatable::SolutionMode mode, int level) override;
  void makeUserEquations(std::list<Assignment*>::iterator& it) override;
  int sequential() override;
  // Puts every stage estimate at or beyond the closure's roots 0 and 1 back to the first
  // calculation's start, 1 - 0.5^(1/n); true when one was. The host calls it before a
  // calculation: from there the equations have nothing to go on from.
  bool restartEstimates();
  // The first calculation's starts: every stage estimate at 1 - 0.5^(1/n) and, counter-
  // current, the torn permeates from the sweep. A host calls it before calculating again
  // after a failed calculation, whose iterates are no start.
  void restart();

  Flow flow() const { return flow_; }
  // The permeate product: PERMEATE1 counter-current, PERMEATEn co-current.
  std::string permeateProduct() const;

  Quantity A;
  Quantity deltaPretentate;
  Quantity deltaPpermeate;
  std::vector<Quantity> permeance;
  Quantity stageCut;
  Integer stages;

protected:
  // name: the concrete class's type name, for its log lines and call trails;
  // stageType: the registered type of its stages; estimates: whether the stages
  // split at an estimated stage cut that the module closes.
  MembraneMulti22(std::string_view name, std::string_view stageType, Flow flow, bool estimates,
                  Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                  Persistent* parent, Persistent* root);

private:
  void addStreams_(const std::string& function, const Orvan::Persistency::Defaults& defaults);
  void seedTornCopies_();
  // A component that neither feed of the module carries flows nowhere inside it. The
  // simultaneous solution takes the torn flows of every component as unknowns, and the
  // rounding of its linear solves leaves those of such a component at +-1e-25 instead of
  // 0, which every stream of the loop then carries; they are set back to exactly 0
  // before every pass.
  void pinAbsentComponents_();
  std::string signature_(const char* prefix, const char* function) const;

  std::string name_;
  std::string stageType_;
  Flow flow_;
  bool estimates_;
};
