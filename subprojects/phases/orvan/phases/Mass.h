#pragma once
// The base of every phase: the amounts and composition of one phase of a stream (or of the
// whole stream, for a total phase) on a mass basis, with the phase interface that streams,
// units and flowsheets call. Per-component vectors are sized from the global component list.
#include <cstdint>
#include <memory>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Enumerations.h"

namespace Phase {

// The flows-only mode of the same basis: N for the molar modes, M for the mass modes.
Orvan::Utility::MassBalanceMode flowonly(const Orvan::Utility::MassBalanceMode& mode);

class Mass : public Model {
public:
  Mass(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
       Persistent* root);
  // A copy would carry no registrations; concrete phases copy through their options.
  Mass(const Mass&) = delete;
  ~Mass() override;

  std::unique_ptr<Node> clone() const override = 0;
  Orvan::Utility::Category category() const override;
  // Runs this class's own Mw balance whatever the subclass; the level is not used.
  void calculate(int level) override;
  void setup() override;
  void initializeNonPersistents() override = 0;
  // A phase has no equation system of its own.
  ObjectiveNleAd* objectiveFunction() override;

  virtual void calculateMw_();
  virtual void calculateM_();
  virtual Mass& operator=(const Mass& other) = 0;
  virtual Mass& operator=(Mass&& other) = 0;
  virtual void setPhaseType(Orvan::Utility::PhaseType type);
  virtual Orvan::Utility::MassBalanceMode representation() const;
  // Element access in the phase's representation: mass flows and fractions here.
  virtual Value& totalFlow();
  virtual Value& flow(int i);              // no index check
  virtual const Value& flow(int i) const;  // std::out_of_range outside the vector
  virtual Value& frac(int i);              // no index check
  virtual std::vector<Quantity>& fracs();
  // Only logs: a mass phase has no properties.
  virtual void calculateProperties(const Value& P, const Value& T, bool writeH);
  virtual void calculateX(const Orvan::Utility::MassBalanceMode& mode);
  // Composition set-ups: each writes only the variables that the given mode starts from
  // and runs no balance.
  virtual void setEquimolar(const Orvan::Utility::MassBalanceMode& mode);
  virtual void setEquimass(const Orvan::Utility::MassBalanceMode& mode);
  virtual void setPure(const Orvan::Utility::MassBalanceMode& mode, int k);
  virtual void setImpure(const Orvan::Utility::MassBalanceMode& mode, int k, double impurity);
  virtual void setEquimolarNoKey(const Orvan::Utility::MassBalanceMode& mode, int k);
  virtual void setEquimassNoKey(const Orvan::Utility::MassBalanceMode& mode, int k);
  virtual bool isPure();
  virtual void clearComposition(const Orvan::Utility::MassBalanceMode& mode);
  virtual Mass& operator+=(const Mass& other);
  // Component flows never go below zero.
  virtual Mass& operator-=(const Mass& other);
  // Scales the flows, not the fractions; no balance runs.
  virtual Mass& operator*=(const Value& factor);

  Orvan::Utility::PhaseType phaseType() const { return phaseType_; }
  Orvan::Utility::PhaseIndex phaseIndex() const { return phaseIndex_; }
  // base advanced by offset, without a bound (the second liquid: liquid1 and 1).
  void setPhaseIndex(Orvan::Utility::PhaseIndex base, int offset);

  // Components first to end - 1 of rhs, in the representation of both phases (which must
  // be the same), then a flows-only balance.
  Mass& addComponents(const Mass& rhs, int first, int end);
  Mass& subtractComponents(const Mass& rhs, int first, int end);

  // Smooth test profiles of the mass fractions (mode Mw only), at least blend each.
  void setSymmetrical(const Orvan::Utility::MassBalanceMode& mode, double blend);
  void setAsymmetrical(const Orvan::Utility::MassBalanceMode& mode, bool rising, double blend);

  // Registers the four variables (keeping the values of vectors that are already full)
  // and marks the calculated ones as output.
  void addVariables();

private:
  Orvan::Utility::PhaseType phaseType_;
  Orvan::Utility::PhaseIndex phaseIndex_;

public:
  Quantity fraction;                // share of the stream's total flow
  Quantity mdot;                    // total mass flow
  std::vector<Quantity> w;          // mass fractions
  std::vector<Quantity> mdotcomps;  // component mass flows

protected:
  // ErrorRunTime "No components defined" with the caller's signature when the list is empty.
  static void requireComponents(const char* function);
  // ErrorRunTime whose message is the index when k is not a component index.
  static void requireIndex(const char* function, int k);
  [[noreturn]] static void unsupportedMode(const char* function,
                                           const Orvan::Utility::MassBalanceMode& mode);
  // Assigns a composition computed in full; one that is not finite (a zero sum divided
  // by) is refused with a warning and leaves the variable as it was.
  void writeComposition(const char* function, std::vector<Quantity>& target, const char* variable,
                        const std::vector<Value>& values);
  // The set-up the mode asks for: the fractions into w for Mw, the flows (kg/s) into
  // mdotcomps for M; any other mode is refused.
  void writeMassSetUp(const char* function, const Orvan::Utility::MassBalanceMode& mode,
                      const std::vector<Value>& fractions, const std::vector<Value>& flows);
  // Records a warning unless the same one is recorded already (a phase is calculated many
  // times within one solution).
  void warnOnce(const std::string& message);
};

}  // namespace Phase
