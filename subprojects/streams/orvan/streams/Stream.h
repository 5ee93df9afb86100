#pragma once
// The material stream: an edge of the flowsheet graph carrying temperature, pressure, a
// total phase "Tphase" with the stream's overall amount and composition, and the list of
// phases over which its flash distributes that material. This is the stream half of every
// stream class: it owns the variables, the phase list and the thermodynamics (totals,
// equation-of-state residuals and estimates); a concrete class adds its phases and derives
// from a flash (Flash or a variant), which owns specification, unknowns and solver.
//
// Construction contract of a concrete class: resize phases_, add "Tphase" with addPhase at
// position 4294967295 and link it with Phase::Total::setStream, add the listed phases at
// positions 0, 1, ..., then call postconstruct_(id).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orvan/core/EdgeBase.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"
#include "orvan/phases/StreamInterface.h"
#include "orvan/phases/TotalPhaseEdge.h"
#include "orvan/streams/FlashBase.h"
#include "orvan/utility/Enumerations.h"

namespace Phase {
class Generic;
class Mass;
}  // namespace Phase

// The balances of the graph read the total phase Tphase through TotalPhaseEdge.
class Stream : public EdgeBase,
               public virtual FlashBase,
               public StreamInterface,
               public TotalPhaseEdge {
public:
  // Called by the concrete classes only; the virtual bases are built by them.
  Stream(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
         Persistent* root);
  ~Stream() override;

  // The calculation road: specification, balance of the total phase, start values of a
  // pristine stream, flash, mass balances and properties, outcome.
  void go(Calculatable::SolutionMode mode, int level) override;
  virtual void precompute_isIdeal();
  virtual Stream& operator=(const Stream& other) = 0;
  std::unique_ptr<Node> clone() const override = 0;
  virtual Stream& operator=(Stream&& other) = 0;
  // The balance mode in which every phase of the stream keeps its data (Nx or Mw).
  virtual Orvan::Utility::MassBalanceMode representation() const = 0;
  void setup() override;
  // Imposes a specification from the stream's "P", "T" and total phase; Undefined takes
  // the mode named by "flashoption". A mode or text this class does not handle is refused
  // before "flashoption" or the flash change.
  virtual void setFlash(Orvan::Utility::FlashMode fm);
  virtual void estimateFlash();
  // Copies the flash's solved T_ and P_ into "T" and "P" as the flash mode fixes them.
  virtual void updateFlash();
  void calculate(int level) override;
  void initializeNonPersistents() override;
  void prepare_residuals() override;
  int calculateResidualsEos(std::vector<Value>& residuals, uint32_t offset) override;
  void estimateEos(const Value& P, const Value& T) override;
  const Value& calculateTotalP(const Value& rho) const override;
  // With no phase contributing there is no density: an error is recorded and 0 returned.
  const Value& calculateTotalRho() const override;
  const Value& calculateTotalH() const override;
  const Value& calculateTotalS() const override;
  const std::vector<Phase::Mass*>& phases() const override;
  const Value& phase_fraction(Phase::Mass* phase) const override;

  void addVariables();
  // Creates the child phase (or, when restoring, finds it) and enters it in the list at
  // position index. A phase that breaks the list's rules is refused with ErrorRunTime
  // naming the broken condition, and nothing is recorded.
  Phase::Mass* addPhase(std::string type, std::string tag, std::string description,
                        unsigned int index, Persistency* store);
  // Last step of every concrete constructor: equal fractions for a new stream (negative
  // id) and the density unknowns of the equation-of-state phases handed to the flash.
  void postconstruct_(int id);
  Phase::Mass* findPhase(const Orvan::Utility::PhaseIndex& index);
  int findPhaseIndex(const Orvan::Utility::PhaseIndex& index) const;
  // All material into the phase with that index; refused, with nothing changed, when no
  // listed phase has it.
  void setphase(const Orvan::Utility::PhaseIndex& index);
  Orvan::Utility::PhaseType phaseType(int position) const;
  Orvan::Utility::PhaseIndex phaseIndex(int position) const;
  std::size_t nphases() const { return phases().size(); }
  int numberOfPhases(Orvan::Utility::PhaseType type) const;

  // Mass balances of the phases and properties at the stream's "P" and "T".
  void calculateX(const Orvan::Utility::MassBalanceMode& mode);
  void calculateXnoFlash(const Orvan::Utility::MassBalanceMode& mode);
  // Molar enthalpy of vaporization of the volatile part of the total composition.
  Value dhvl(const Value& T) const;

  // The total phase's composition in the mode named by "flowoption".
  void setEquimolar();
  void setEquimass();
  void setPure(int i);
  void setImpure(int i, double amount);
  void setEquimolarNoKey(int i);
  void setEquimassNoKey(int i);
  void setSymmetrical(double parameter);
  void setAsymmetrical(bool direction, double parameter);
  void clearComposition();
  void setMaximumIterations(int n);
  // Multiplies the flows and switches the flash to "PH".
  void scale(const Value& factor);
  Stream& operator+=(const Stream& other);
  Stream& operator*=(const Value& factor);
  // A zero divisor is refused with nothing changed.
  Stream& operator/=(const Value& divisor);

  // A total flow of at most this magnitude is flashed with zero residuals.
  static double minFlow_;

  std::map<Orvan::Utility::PhaseIndex, int> phasesmap;

protected:
  mutable Value Ptot_;
  mutable Value H_;
  mutable Value S_;
  mutable Value vtot_;
  mutable Value rhotot_;
  int vphases_ = 0;
  int lphases_ = 0;
  int sphases_ = 0;

public:
  Quantity T;
  Quantity P;
  Integer NITER_NLEFlash;
  String flowoption;
  String flashoption;

protected:
  std::vector<Phase::Mass*> phases_;

private:
  // The composition mode named by "flowoption".
  Orvan::Utility::MassBalanceMode flowMode_() const;
  // Balance mode of the road: flows only in cut mode, else the one "flowoption" names.
  Orvan::Utility::MassBalanceMode balanceMode_(bool cut) const;
  // Whether the phase takes part in the totals: bound to a model, with a positive fraction.
  bool contributes_(Phase::Mass* phase) const;
  // Records an error once, also from the const totals that find no state.
  void recordError_(const std::string& message) const;
  // Why the density of some phase is no stable root of its own type at the flash's T;
  // empty when every one is.
  std::string densityOffBranch_();
  // Each density unknown onto its root at the flash's P and T, where the solver's step test
  // stopped short of it.
  void settleDensities_();
  // Records why the calculation has no state and makes that refusal its flash's verdict:
  // for a refusal before the flash runs and a model's refusal on the way.
  void refuseUnsolved_(const std::string& why);
  // go() past the specification: the flash, its balances and the judgement of its state.
  void flash_(bool standalone, Calculatable::SolutionMode mode, bool cut,
              const std::vector<Phase::Generic*>& incipient);
  // Why an RT flash has no answer: every phase of the stream (present: of the state found)
  // is a condensed phase whose density does not depend on P; empty otherwise.
  std::string densityIndependentOfPressure_(bool present) const;
  // Why the total's enthalpy (PH, RH), entropy (PS, SA) or density (RH, RT) misses its
  // specification beyond the flash's tolerance; empty when it meets it.
  std::string specificationMissed_() const;
  // After a failed flash the total's specified enthalpy, entropy or density are the user's
  // again, not the last iterate's.
  void keepSpecification_();

protected:
  // go() of a class that reports, at a specified vapour fraction (PA, SA) of 0 or 1, the
  // phase about to form: each of the incipient phases that holds nothing gets its properties
  // at the state found, which the flash solved for. Where a model refuses them, the
  // calculation has no state to report: its verdict is that refusal, in the model's words.
  void go(Calculatable::SolutionMode mode, int level,
          const std::vector<Phase::Generic*>& incipient);
  // The first log line of every setFlash: the mode, P and T, then H, S and rho of a total
  // phase that carries properties.
  std::string setFlashLine_(Orvan::Utility::FlashMode fm) const;
};

// The one state of an outlet without flow, decided from its inlets alone: the outlet's total
// phase takes the mixture its inlets would bring, each inlet's fractions weighing the same,
// those of torn copies only where no other inlet has any, and no flow. Inside a Newton solve
// the mixture carries the inlets' slopes. Inlets without a composition leave it as it is.
void holdInletsMixture(Stream& out, const std::vector<EdgeBase*>& inlets);

// A stream without flow at its own P and T takes the state a lone flash of its mixture gives
// there; a flash that fails leaves it at that mixture, P and T.
void flashWithoutFlow(Stream& s);

// Mixes the inlets' total phases into the outlet's total phase; P receives the lowest
// inlet pressure and T the mass-weighted mean inlet temperature (298.15 K and 101325 Pa
// when nothing flows). verbosity is the calling unit's.
void gather(int verbosity, EdgeBase* outlet, std::vector<EdgeBase*>& inlets, Value& P, Value& T);
