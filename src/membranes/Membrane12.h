#pragma once
// A gas-separation membrane module with one feed and two products, the permeate ("out1",
// synonym "permeate") and the retentate ("out2", "retentate"), with lumped parameters. It
// is a two-outlet Separator: before every calculation it works out, from the membrane area
// "A", the per-component "permeance", the compartment pressures and the estimated stage cut
// "stageCutEst", the fraction of each component's feed that permeates, writes it into the
// Separator's first split row with the temperature and per-outlet pressure drops, and lets
// the Separator calculate. Afterwards "stageCut" is the stage cut the split achieved, over
// the first inlet's composition. The estimate is never closed here: a flowsheet that uses
// the module adds the equation stageCutEst = stageCut, in the form stageCutClosure gives.
//
// The split rule, the only difference between the module kinds, comes from the derived
// class (Membrane12Rtsc: retentate at feed composition; Membrane12Cstr: well mixed).
//
// Guards the permeation law needs: without feed flow, without area, without any permeance
// or without a pressure ratio above one nothing permeates (splits 0, with a warning that
// names the input) instead of dividing by zero or splitting against the pressure; a
// component without permeance gets the split 0 of the limit; a non-positive permeate
// pressure is refused with ErrorRunTime before anything is written, since it has no finite
// split. An estimate that is not a positive number where gas permeates starts again at
// initialStageCutEst. go first records an error for every input outside its range (the
// area, the permeances and the retentate drop negative or not a number, a negative feed
// flow, a feed's temperature or pressure not positive) and then leaves with nothing
// changed.
//
// Pressures: the Separator holds every outlet at or above (1 - beta) times the feed
// pressure. A permeate pressure below that floor is taken at the floor, with a warning, by
// the permeation law as by the stored permeate; a retentate drop clipped at beta times the
// feed pressure that would leave the retentate below the permeate is refused by name: go
// records the error on the unit and calculates nothing.
//
// go ends by judging the outlets against the second law: streams whose entropy falls beyond
// the duty the Separator gives off are the unit's error, naming the loss.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "membranes/MembraneShared.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/units/Separator.h"

class Stream;

class Membrane12 : public Separator, protected MembraneShared {
public:
  ~Membrane12() override;

  void go(Calculatable::SolutionMode mode, int level) override;
  int calculateResidualsLocal() override;
  void setup_of() override;

  // The split fractions, temperature and pressure settings of the Separator from the
  // current inputs and inlet streams.
  void pre_calculate();
  // "stageCut" from the permeate split row and the first inlet's composition.
  void post_calculate();

  // The equation that closes the estimate, stageCutEst := target, solved as the residual
  // (stageCutEst - target) * scale. Where gas permeates, its only root is the module's
  // own stage cut: stageCutEst - stageCut alone also vanishes where nothing or everything
  // permeates at any area (the split laws' trivial roots), and a solve that started near
  // one of them stayed there. Where nothing permeates the estimate has no meaning: it is
  // held where it is (a positive start if it is not), so that the next calculation with
  // gas to permeate starts from it.
  struct Closure {
    Value target;
    Value scale;
  };
  Closure stageCutClosure() const;
  // A flowsheet's solver moves the estimate on its logarithm, from this floor to 1 (any
  // positive value stays reachable): a stage cut of 5e-6 at 1e-3 m2 or 1e-10 at a huge
  // feed is then stepped and judged relative to its size, not against 1, and no step
  // leaves it non-positive.
  static constexpr double stageCutFloor = 1e-12;
  // The estimate of a new module.
  static constexpr double initialStageCutEst = 0.5;

  std::vector<Quantity> permeance;
  Quantity Ppermeate;
  Quantity deltaPretentate;
  Quantity A;
  Quantity stageCutEst;
  Quantity Pretentate;
  Quantity stageCut;
  Quantity delta;
  std::vector<Quantity> permeationFactor;

protected:
  // name: the derived class's type name, for the call trail and the log lines.
  Membrane12(std::string_view name, Orvan::Persistency::Defaults defaults, uint32_t id,
             Persistency* store, Persistent* parent, Persistent* root);
  // The construction options with "nOutlets" 2 added unless the caller set it.
  static Orvan::Persistency::Defaults withOutlets(Orvan::Persistency::Defaults defaults);

  // Permeate split fraction of one component from its permeation factor phi > 0, with
  // the pressure ratio "delta" and the estimate "stageCutEst".
  virtual Value permeateSplit_(const Value& phi) const = 0;
  // The closure where gas permeates (pressure ratio above one, some permeation factor).
  virtual Closure permeatingClosure_() const = 0;
  // Whether the membrane takes all the feed brings at the permeation factors and the
  // pressure ratio pre_calculate set (feed: the first inlet): every split is then 1.
  virtual bool takesAllOf_(const Stream&) const { return false; }
  // The inputs and the feeds, each one outside its range recorded as an error naming it;
  // false then.
  bool inputsAccepted_(const std::string& function);
  bool takesAll_ = false;

  // Why the last pre_calculate refused the pressures without writing anything (go records
  // it as the unit's error and calculates nothing); empty where they were accepted.
  std::string refusal_;
  // Whether the last pre_calculate found gas that can permeate; none before the first.
  std::optional<bool> permeates_;
};
