#pragma once
// The interface of every equation of state (the cubic ones, PC-SAFT, GERG-2004). It owns
// the phase's density unknown, the reduced density beta_: no model solves for it, the
// stream's flash holds its address as one of the flash unknowns, bounded by betavm() for a
// vapour and betalm() for a liquid, and drives it until the phase's pressure equals the
// stream's. The equations of state implement the operations; the streams use beta_, the
// bounds, estimate and calculateResiduals, through DensityUnknown.
//
// Shared here: the pressure with the mechanical-critical handling, which keeps a vapour
// off the liquid branch and a liquid off the vapour branch while the solver tries any beta
// between the bounds, and the residual entropy, enthalpy and heat capacity from the
// Helmholtz derivatives. A trial point where the pressure cannot be formed (beta on the
// bound that a correction divides by, a pressure that is not finite) is refused with an
// Error, so that the solver steps back instead of carrying infinities.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "orvan/phases/DensityUnknown.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/value/Value.h"

class Vector;

namespace Phase {

// The bits of v's dense derivative slots ORed together two slots to a register, and to one
// number shifted left by shift: by 1 the sign drops out, and the result is 0 exactly where
// every slot is +0.0 or -0.0.
using SlotLanes = std::uint64_t __attribute__((vector_size(16)));
[[gnu::always_inline]] inline SlotLanes slotLanes(const Value& v) {
  static_assert(BaseActive::denseSlots == 6);
  const double* d = v.value().denseDerivatives();
  SlotLanes s0, s1, s2;
  std::memcpy(&s0, d, sizeof s0);
  std::memcpy(&s1, d + 2, sizeof s1);
  std::memcpy(&s2, d + 4, sizeof s2);
  return s0 | s1 | s2;
}
[[gnu::always_inline]] inline std::uint64_t slotBits(const Value& v, int shift) {
  const SlotLanes all = slotLanes(v) << shift;
  return all[0] | all[1];
}

class EosInterface : public virtual Diagnostic, public DensityUnknown {
public:
  EosInterface();
  EosInterface(const EosInterface&) = delete;
  EosInterface& operator=(const EosInterface&) = delete;

  // The reduced density at the critical point, kept in betac_.
  virtual const Value& betac(const Value& sumx) const = 0;
  // Sets beta_ to a start value for a phase of that type at (P, T, x).
  virtual void estimate(const Value& P, const Value& T, const Vector& x,
                        Orvan::Utility::PhaseType type) = 0;
  // Evaluates and keeps what depends on temperature and composition only; every other
  // operation uses the parameters of the last call.
  virtual void precompute(const Value& T, const Vector& x) const = 0;
  virtual Value rho_(const Value& beta, const Value& sumx) const = 0;
  virtual Value eos(const Value& T, const Value& beta, const Value& sumx) const = 0;
  virtual Value deosdbeta(const Value& T, const Value& beta, const Value& sumx) const = 0;
  virtual Value deosdV(const Value& T, const Value& beta, const Value& sumx) const = 0;
  virtual Value deosdT(const Value& T, const Value& beta, const Value& sumx) const = 0;
  virtual Value Tcriticalmechanical(const Value& sumx) const = 0;
  // The raw pressure (Pa) at the reduced density beta, T and the composition of the last
  // precompute, as eos() forms it; NaN where it cannot be formed. Plain numbers, for the root
  // scans that evaluate it at every point: a model may form it without derivatives and
  // without moving its state (PC-SAFT does), else it is eos() itself.
  virtual double rawPressure(const Value& T, double beta) const;
  // The same with deosdbeta at beta into slope (NaN where either cannot be formed), for the
  // Newton steps that follow a root along a changing composition.
  virtual double rawPressure(const Value& T, double beta, double& slope) const;
  // deosdbeta at beta after eos(T, beta, sumx), on plain numbers (NaN where either cannot be
  // formed), for the search of branchEnd: a model may form it without derivatives and
  // without moving its state (PC-SAFT does), else it is deosdbeta itself.
  virtual double rawSlope(const Value& T, double beta, const Value& sumx) const;
  // The reduced density a phase approaches but never reaches: b/v -> 1 of the cubic
  // equations; the root scans of the split run up to it.
  virtual double densestBeta() const { return 1.0; }
  // Writes sResidual_, hResidual_ and cpResidual_ at the current beta_, relative to the
  // ideal gas at the same T and the caller's P, for sumx kmol; the compressibility factor
  // is formed with the caller's P, not the pressure of the equation of state.
  virtual void calculateResiduals(const Value& P, const Value& T, const Value& sumx) const;
  // ln(fugacity coefficient) of every component of the global list into lnphi.
  virtual void preparefugacity_eos(const Value& P, const Value& T, const Vector& x,
                                   const Value& sumx, Orvan::Utility::PhaseType type,
                                   std::vector<Value>& lnphi) const = 0;
  virtual Value helmholtz(const Value& sumx, const Value& T, const Value& beta) const = 0;
  virtual Value helmholtzi(const Value& sumx, const Value& T, const Value& beta, int i) const = 0;
  virtual Value helmholtzT(const Value& sumx, const Value& T, const Value& beta) const = 0;
  virtual Value helmholtzT2(const Value& sumx, const Value& T, const Value& beta) const = 0;
  ~EosInterface() override;

  // The density unknown beta_: bounded below by betalm() for a liquid and above by
  // betavm() for a vapour, else by 0 and 1; the residual properties follow it.
  Value& unknown() override { return beta_; }
  const double& lowerBound(Orvan::Utility::PhaseType type) const override;
  const double& upperBound(Orvan::Utility::PhaseType type) const override;
  void estimateUnknown(const Value& P, const Value& T, const Vector& x,
                       Orvan::Utility::PhaseType type) override {
    estimate(P, T, x, type);
  }
  void updateAtUnknown(const Value& P, const Value& T, const Value& sumx) const override {
    calculateResiduals(P, T, sumx);
  }

  // The pressure of the phase at the current beta_ (Pa) into P: the raw pressure where the
  // phase is mechanically stable and of its type, smooth substitutes that push the solver
  // back elsewhere. Runs precompute(T, x) first; writes Pcalc_, Pcm_ and dpdbeta_.
  void calculatePressureEos_(const Value& T, const Vector& x, const Value& sumx,
                             Orvan::Utility::PhaseType type, Value& P) const;

  // Empty where the raw pressure at beta_ is P (to 1e-6 relative); else that the phase of
  // this type does not exist at (P, T) and its density is the substitute pressure's, with
  // the raw pressure and the state, for the stream's warning.
  std::string substituteAt(const Value& P, const Value& T, const Vector& x, const Value& sumx,
                           Orvan::Utility::PhaseType type) const;
  // The roots of the raw pressure at (P, T) and the normalised composition x where it rises
  // with density (the mechanically stable ones), lightest first, found on a scan of the
  // reduced density; plain numbers, for the phase-split start and check of the two-phase
  // streams. The model is left as it was.
  std::vector<double> stableRoots(double P, double T, const Vector& x);
  // stableRoots after its precompute at T and x, without its keep: for a caller that keeps the
  // state itself and evaluates the roots on the same precompute.
  std::vector<double> stableRootsPrecomputed(double P, double T);
  // The reduced density of a phase on one side of betac (dense: above it) where the raw
  // pressure rises with density: its root at P where it has one (the densest of a dense
  // phase, the lightest of a light one), else the end of its branch, the point of the scan
  // nearest P. NaN where the side holds no stable point. The model is left as it was.
  double ownBranch(double P, double T, const Vector& x, bool dense, double betac);
  // The least dP/dbeta that the pressure row of the phase counts as stable at T for sumx
  // kmol of the composition of the last precompute: 2 % of R T rho(beta = 1). In a loop so
  // shallow that the slope at betac falls by less than 1.5 times this, calculatePressureEos_
  // counts slopes down to that fall as stable (the saturated roots' are about twice it).
  virtual Value slopeMargin(const Value& T, const Value& sumx) const;
  // The slope at which branchEnd ends the branch of a phase of this type: slopeMargin
  // unless a model moves it (a cubic vapour's near its mechanical-critical temperature).
  virtual Value endMargin(const Value& T, const Value& sumx, Orvan::Utility::PhaseType type) const {
    (void)type;
    return slopeMargin(T, sumx);
  }
  // The reduced density where the branch of a phase of this type ends at T and the
  // composition x (sumx kmol): where dP/dbeta falls to endMargin, on the dense side of betac
  // for a liquid and the light side for a vapour. Where that is slopeMargin, below which
  // the pressure row calls a slope unstable, the pressure row has no root of the type's kind
  // past it, so the end is where such a root vanishes: a liquid has one at P exactly where
  // the raw pressure at the end is at most P, a vapour where it is at least P (a cubic
  // vapour near its mechanical-critical temperature ends further in, where the row's margin
  // still calls the slopes before the end unstable). Refined by Newton's method on plain
  // numbers, then one step in Value, whose derivatives in T and x are therefore the
  // implicit function's. Where the slope is at least the margin at betac itself, the side's
  // roots end at its edge: the end is betac, as at or above the mechanical-critical
  // temperature of the cubic equations, where their pressure row refuses no slope and the
  // raw pressure rises everywhere. NaN where the side holds no end. Runs precompute(T, x);
  // beta_ and the pressure members stay as they are. In a shallow loop the pressure row
  // keeps roots on slopes below slopeMargin too (calculatePressureEos_).
  Value branchEnd(const Value& T, const Vector& x, const Value& sumx,
                  Orvan::Utility::PhaseType type) const {
    return branchEndOf(searchBranchEnd(T, x, sumx, type), T, sumx);
  }
  // branchEnd in two steps, for a caller that reads its derivatives only at times: the search
  // on plain numbers, which runs precompute(T, x), and whose value is branchEnd's to the bit;
  // then, with the model still at that precompute, the end in Value from the search.
  struct BranchSearch {
    double value = std::numeric_limits<double>::quiet_NaN();  // the end's value
    enum class Kind { none, edge, root, slopes } kind = Kind::none;
    double beta = 0.0, slope = 0.0;  // for a root: the plain root and dg/dbeta there
    Value margin;                    // endMargin, formed before the search moved betac_
  };
  virtual BranchSearch searchBranchEnd(const Value& T, const Vector& x, const Value& sumx,
                                       Orvan::Utility::PhaseType type) const;
  Value branchEndOf(const BranchSearch& search, const Value& T, const Value& sumx) const;
  // eos(T, beta, sumx) on plain numbers, NaN where it cannot be formed: a model may form it
  // without derivatives and without moving its state (PC-SAFT does), else it is eos() itself.
  virtual double rawEos(const Value& T, double beta, const Value& sumx) const;
  // ln phi_i at (P, T, x) on the reduced density beta into lnphi (plain numbers), as the
  // phase of that type evaluates it, with the model left as it was; returns the molar
  // density (kmol/m3). x is normalised.
  double lnphiAt(double P, double T, const Vector& x, double beta, std::vector<double>& lnphi,
                 Orvan::Utility::PhaseType type = Orvan::Utility::PhaseType::vapor);
  // lnphiAt after its precompute at T and x, without its keep of the state: for a caller that
  // keeps the state itself and evaluates several densities on one precompute (the density and
  // the pressure members are written where the model has no plain form).
  double lnphiPrecomputed(double P, double T, const Vector& x, double beta,
                          std::vector<double>& lnphi,
                          Orvan::Utility::PhaseType type = Orvan::Utility::PhaseType::vapor);

  // The ln phi_i of lnphiAt after its precompute for a phase held at its own pressure at
  // beta, on plain numbers, and the molar density into rho: the same numbers as the evaluation of
  // the phase at beta. false where the model has no such form (lnphiAt then evaluates the phase
  // itself); an Error where the phase cannot be evaluated there.
  virtual bool lnphiPlain(double beta, std::vector<double>& lnphi, double& rho) const {
    (void)beta, (void)lnphi, (void)rho;
    return false;
  }
  // The same for a phase of that type held at P, as lnphiAt evaluates it: a model whose ln phi
  // reads the caller's pressure (the cubic equations' Z) takes it here; the others have the
  // one form.
  virtual bool lnphiPlainAt(double P, Orvan::Utility::PhaseType type, double beta,
                            std::vector<double>& lnphi, double& rho) const {
    (void)P, (void)type;
    return lnphiPlain(beta, lnphi, rho);
  }
  // The pressure (Pa) whose Z the ln phi of a phase held at P reads: P itself unless the
  // model bounds it there.
  virtual double lnphiPressure(double P) const { return P; }

  // Keeps the model's state for its lifetime: what a probe or a caller's own scan writes
  // (a precompute at another T and x, a pressure at a trial density) is put back at its
  // end, on every exit. One at a time per model.
  class Untouched {
  public:
    explicit Untouched(EosInterface& e) : e_(e) { e_.keepState_(); }
    ~Untouched() { e_.putBackState_(); }
    Untouched(const Untouched&) = delete;
    Untouched& operator=(const Untouched&) = delete;

  private:
    EosInterface& e_;
  };

  // Largest reduced density of a vapour phase and smallest of a liquid phase; the streams
  // keep pointers to these, so they live as long as the model.
  const double& betavm() const { return betavm_; }
  const double& betalm() const { return betalm_; }

  mutable Value dpdbeta_;
  mutable Value Pcm_;
  mutable Value Pcalc_;
  // The reduced density at which Pcalc_ is the raw pressure, at the T and x of the last
  // precompute; NaN where there is none (a phase copied or restored, prepared and asked for
  // its fugacities at once).
  mutable double pcalcBeta_ = std::numeric_limits<double>::quiet_NaN();
  // Whether Pcalc_ is the raw pressure at beta_ as it is now.
  bool pcalcAtState_() const { return pcalcBeta_ == beta_.toDouble(); }
  mutable Value betac_;
  double betavm_ = 1.0;
  double betalm_ = 0.0;
  Value beta_;
  mutable Value sResidual_;
  mutable Value hResidual_;
  mutable Value cpResidual_;

protected:
  // The inputs a model's precompute formed its state from: T and the first count entries of
  // x as passed, each with the derivatives of the form of the derivative context it was read
  // in, and that form (which slots or pairs arithmetic reads and writes). A precompute that
  // finds its inputs equal to these to the bit, in the same form, and its own parameters
  // unchanged, holds the state it would form and need not form it again; a model that
  // forms its state notes its inputs after it and forgets them before it. The snapshot of a
  // probe puts the record back with the state it names.
  class FormedFrom {
  public:
    bool matches(const Value& T, const Vector& x, int count) const;
    void note(const Value& T, const Vector& x, int count);
    void forget() { count_ = -1; }
    // Into this record from another, in the current form.
    void carryFrom(const FormedFrom& other);

  private:
    struct Form {
      bool sparse = false, allSlots = false;
      int directions = 0, denseCount = 0;
      std::uint64_t mask[BaseActive::denseSlots] = {};
      static Form current();
      bool operator==(const Form&) const = default;
    };
    GenericActive<double> T_;
    std::vector<GenericActive<double>> x_;
    int count_ = -1;
    Form form_;
  };
  mutable FormedFrom formedFrom_;

  // The search of searchBranchEnd after precompute(T, x), whatever the temperature.
  BranchSearch searchAfterPrecompute(const Value& T, const Value& sumx,
                                     Orvan::Utility::PhaseType type) const;
  // The state a probe writes (stableRoots, ownBranch, lnphiAt: the parameters of its
  // precompute, the pressure and fugacity terms at its trial density), copied out before
  // the probe and put back after it, so that the model reads after a probe as it read
  // before. A model adds its own working storage to the base's members.
  virtual void keepState_();
  virtual void putBackState_();
  // The number and unit of from into to, whatever unit to had (a member not formed yet has
  // none, and is put back without one).
  static void carry(Value& to, const Value& from);
  // A member as keepState_ keeps it: where, in the dense form, it holds no bit in its slots,
  // no pair store and no flag (what a precompute on plain numbers writes), its number and
  // unit alone, put back in place where the member holds that unit and nothing else either;
  // else a full copy, carried as above.
  struct KeptValue {
    Value full;
    double number = 0.0;
    PackedUnit unit;
    bool plain = false;
  };
  static void keep(KeptValue& to, const Value& from);
  static void putBack(Value& to, const KeptValue& from);
  // The same for a vector of members: the numbers alone where every entry holds nothing but
  // its number and they share one unit (a precompute's per-component parameters).
  struct KeptValues {
    std::vector<Value> full;
    std::vector<double> numbers;
    PackedUnit unit;
    bool plain = false;
  };
  static void keep(KeptValues& to, const std::vector<Value>& from);
  static void putBack(std::vector<Value>& to, const KeptValues& from);

private:
  // The copy of keepState_: one probe at a time.
  struct Kept {
    KeptValue beta, Pcalc, Pcm, dpdbeta, betac;
    double pcalcBeta = 0.0;
    FormedFrom formedFrom;
  };
  Kept kept_;
};

}  // namespace Phase
