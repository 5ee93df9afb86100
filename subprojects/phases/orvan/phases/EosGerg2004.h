#pragma once
// The GERG-2004 state of one fluid mixture and its properties from the Helmholtz energy.
//
// Qinit(rho, T, x) seeds the volume V = 1/rho, the temperature and the 18 amounts x_i as the
// 20 directions of the derivative twins (Gerg2004Helmholtz.h), evaluates A0 = N alpha0 and
// Ar = N alphar with their gradients, and forms the pressure P = -RT dA/dV and Z. The density
// is an input: nothing here solves for it at a given pressure.
//
// When the entries are mole fractions summing to 1, V is the molar volume and every result
// is per kmol of mixture. Members marked J/mol hold per-mol numbers; the operations that
// hand them out return SI per-kmol values. Each result also carries the outer derivatives
// that rho, T and x bring from the solver's unknowns.
//
// Every operation works on the state of the last Qinit alone: h() and prepare_cpcv() form
// the internal energy they need themselves, and prepare_cpcv() leaves the evaluated state as
// it found it, so the order of the calls changes no result.
//
// QinitOnRead keeps the inputs of a Qinit whose evaluation runs when a result is first read
// (any operation or record below): a model that evaluates the state at every step of a
// solve and reads it rarely pays for the reads alone. The values are those of Qinit at once;
// the outer derivatives those that the kept inputs carry in the derivative context of the
// read (the same as Qinit's where the read runs in the context of the call).
#include <vector>

#include "orvan/phases/DerivativeRecords.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/value/GenericActive.h"
#include "orvan/value/Value.h"

class Vector;

namespace Phase {

class EosGerg2004 : public virtual Diagnostic {
public:
  using Active = GenericActive<double>;

  EosGerg2004();
  ~EosGerg2004() override;

  // Entries 0 ... 17 of x are the amounts of the GERG-2004 components (kmol), in table order.
  void Qinit(Active rho, Active T, const Vector& x);
  // Qinit(rho, T, x) when a result is first read; entries 0 ... 17 of x are kept.
  void QinitOnRead(Active rho, Active T, const Vector& x);
  Value pressure();  // Pa
  // The fugacity coefficient itself, ln phi_i = dAr/dn_i - ln Z; i outside 0 ... 17 is an
  // Error.
  Value phi(int i) const;
  Value s() const;  // J/(kmol*K)
  Value u() const;  // J/kmol
  Value h() const;  // J/kmol
  // cv and cp by forward differences of the first derivatives, relative step 1e-5; prints
  // the line "dPdT = ... dPdV = ...".
  void prepare_cpcv();
  Value cv() const;  // J/(kmol*K), of the last prepare_cpcv (0 before)
  Value cp() const;  // J/(kmol*K), of the last prepare_cpcv (0 before)

  // The records of the last evaluation, for callers that read the gradients.
  const DERIV_TYPE_GERG2004& a0() const { return settled_(a0_); }
  const DERIV_TYPE_GERG2004& ar() const { return settled_(ar_); }
  const DERIV_TYPE_GERG2004& Vrec() const { return settled_(Vrec_); }
  const DERIV_TYPE_GERG2004& Trec() const { return settled_(Trec_); }
  const DERIV_TYPE_GERG2004& nrec(int i) const { return settled_(nrec_[i]); }
  const Active& Z() const { return settled_(Z_); }
  const Active& alpha() const { return settled_(alpha_); }

protected:
  Active nTotal_;       // kmol
  Active deltaMix_;     // rho/rhor(x)
  Active tauMix_;       // Tr(x)/T
  Active alpha_;        // A0 + Ar, kmol
  Active step_;         // relative step of the finite differences
  Active dT_;           // K
  Active uTplus_;       // J/mol
  Active PTplus_;       // Pa
  Active PVplus_;       // Pa
  Active dPdT_;         // Pa/K
  Active dV_;           // m3
  Active dPdV_;         // Pa/m3
  Active temperature_;  // K
  Active Z_;
  Active pressure_;   // Pa
  Active density_;    // kmol/m3
  mutable Active s_;  // J/(mol*K)
  mutable Active u_;  // J/mol
  Active cv_;         // J/(mol*K)
  Active cp_;         // J/(mol*K)
  mutable Active h_;  // J/mol
  mutable Active lnphi_[18];
  mutable Active phi_[18];
  DERIV_TYPE_GERG2004 a0_;
  DERIV_TYPE_GERG2004 ar_;
  DERIV_TYPE_GERG2004 Vrec_;
  DERIV_TYPE_GERG2004 Trec_;
  DERIV_TYPE_GERG2004 nrec_[18];

private:
  // The inputs of the Qinit that QinitOnRead keeps, while it has not run.
  struct Kept {
    bool due = false;
    Active rho, T;
    std::vector<Value> x;
  };
  Kept kept_;

  // Qinit's work.
  void evaluateAt_(const Active& rho, const Active& T, const Vector& x);
  // Runs the kept Qinit, if one is due: reads see its results as if it had run at once.
  void settle_() const;
  template <class T>
  const T& settled_(const T& member) const {
    settle_();
    return member;
  }
  void evaluate();
  // -(dA0/dT + dAr/dT) R T^2 / 1000 at the records' temperature.
  Active internalEnergy(const Active& T) const;
  Active pressureAt(const Active& T) const;
};

}  // namespace Phase
