#pragma once
// The flash of a material stream as both halves of a stream class see it: the stream half
// (Stream) owns the phases and answers the totals and the equation-of-state residuals, the
// flash half (Flash and its variants) owns the specification, the unknowns and the solver.
// A concrete stream derives from both; this class is a virtual base of each, so the two
// halves meet in one object and call each other through the operations below.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orvan/streams/FlashOutcome.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/value/Value.h"

class SolverNleInterface;
class Vector;
namespace twofluid {
class FlashState;
}

class FlashBase {
public:
  FlashBase();
  FlashBase(const FlashBase&) = delete;
  FlashBase& operator=(const FlashBase&) = delete;
  virtual ~FlashBase();

  // The flash's own temperature and pressure: the unknowns while a flash is solved, the
  // state units read from a stream.
  const Value& Temperature() const { return T_; }
  const Value& Pressure() const { return P_; }
  void setIdeal(bool ideal) { isIdeal_ = ideal; }
  bool isIdeal() const { return isIdeal_; }

  // The stored specification, read by units and tests.
  Orvan::Utility::FlashMode flashMode() const { return flashMode_; }
  bool zeroResiduals() const { return zero_residuals_; }
  const Value& Pset() const { return Pset_; }
  const Value& Tset() const { return Tset_; }
  const Value& Hset() const { return Hset_; }
  const Value& Sset() const { return Sset_; }
  const Value& rhoset() const { return rhoset_; }
  // Why the last flash's end is no state (a temperature or pressure that was not a number,
  // a clamp to a bound that misses the tolerance, a judge's refusal); empty where none.
  const std::string& clipError() const;
  // The verdict of the last flash solved alone: what every caller reads (FlashOutcome.h).
  const FlashOutcome& outcome() const { return outcome_; }
  // v without derivatives in either form (every inline slot cleared, the pair store freed),
  // as a new number; outside any context only, where no form is current.
  static void dropDerivatives(Value& v);
  // The flash's temperature, pressure and set-points so: a set-point that no evaluation of a
  // solve writes (the outlet of a unit without feed) enters its Jacobian with what it holds.
  void dropDerivatives();

  // Stream side.
  virtual const Value& calculateTotalP(const Value& rho) const = 0;
  virtual const Value& calculateTotalRho() const = 0;
  virtual const Value& calculateTotalH() const = 0;
  virtual const Value& calculateTotalS() const = 0;
  virtual void prepare_residuals() = 0;
  // Flash side: work a flash variant needs before every residual evaluation.
  virtual void prepare_Flash_residuals() = 0;
  virtual int calculateResidualsEos(std::vector<Value>& residuals, uint32_t offset) = 0;
  virtual void estimateEos(const Value& P, const Value& T) = 0;
  virtual int calculateResidualsEquilibrium(std::vector<Value>& residuals, uint32_t offset) = 0;
  virtual void estimateEquilibrium(const Value& P, const Value& T) = 0;
  virtual void setFlash_(const Orvan::Utility::FlashMode& fm, const Value& first,
                         const Value& second, bool strict) = 0;
  virtual int solveFlash(bool simultaneous, bool skip) = 0;
  virtual std::string message(int code) = 0;
  virtual void setup_(std::vector<Value*> unknowns, std::vector<const double*> lower,
                      std::vector<const double*> upper) = 0;
  virtual SolverNleInterface* solver() = 0;
  virtual int niter() const = 0;
  virtual void estimate(const Value& P, const Value& T) = 0;
  virtual const Value& Fraction(Orvan::Utility::PhaseIndex index, bool flag) const = 0;
  virtual Vector X(Orvan::Utility::PhaseIndex index) const = 0;
  virtual const Value& Sumx(Orvan::Utility::PhaseIndex index) const = 0;
  virtual bool converged() const = 0;

protected:
  // The verdict of a flash that returned code, read from its state as it stands: the
  // refusal a step recorded, else the solver's end judged by its residuals.
  FlashOutcome judged_(int code);
  // The last step of every flash solved alone: the verdict (a step's, or judged_ of the
  // solver's code) recorded and made the outcome, with the code that agrees with it (a
  // refusal's code where the verdict's was 0 or "another start may do"). Returns that code.
  int settle_(const FlashOutcome& verdict);
  // Records a step's refusal of the end (FlashOutcome::refused) and returns its code.
  int refuse_(std::string why, FlashOutcome::Kind kind = FlashOutcome::Kind::refused,
              std::vector<double> states = {});
  // Records a step's verdict: a refusal is the one the end carries from then on. Returns it.
  const FlashOutcome& record_(const FlashOutcome& verdict);
  // Withdraws a step's refusal: a later step found the state after all.
  void withdrawRefusal_() { refusal_.reset(); }
  bool refused_() const { return refusal_.has_value(); }
  // Whether a step of the flash ended on a state: its solver returned 0 and the verdict
  // read from the state is a success.
  bool ended_(int code) { return code == 0 && judged_(code).succeeded(); }
  // The streams whose flash a scan along T judges last settle its verdict there.
  friend class RisingRoot;
  // The state a step keeps and puts back.
  friend class twofluid::FlashState;

  bool isIdeal_ = true;
  Orvan::Utility::FlashMode flashMode_ = Orvan::Utility::FlashMode::PT;
  bool zero_residuals_ = false;
  Value T_;
  Value P_;
  Value Pset_;
  Value Tset_;
  Value Hset_;
  Value Sset_;
  Value rhoset_;
  // The refusal the flash's steps recorded on its end, none where none did: settle_ makes it
  // the outcome.
  std::optional<FlashOutcome> refusal_;
  FlashOutcome outcome_;
};
