#pragma once
// The GERG-2004 reduced Helmholtz energy alpha = A/(nRT) of a mixture of the 18 components
// of Gerg2004Tables.h: the ideal-gas part alpha0, the residual part alphar, the reducing
// functions rhor(x) and Tr(x), and the tau derivatives of the ideal-gas part.
//
// Two families of the same formulas. The plain functions compute on automatic-derivative
// numbers, so derivatives that their arguments carry propagate. The twins (prefix ad_)
// compute the same value and, in one pass, its gradient along the local directions of a
// DERIV_TYPE_GERG2004 record (V, T and the 18 amounts, as the mixture properties seed them);
// each gradient entry is again an automatic-derivative number. Both families come from one
// template over the number type (Gerg2004Helmholtz.cc), so they cannot drift apart; the
// twins that the mixture properties run at every evaluation take a shorter road to the same
// derivatives there.
//
// Compositions are read by position, entries 0 ... 17; a component enters the value only
// where the plain value of its entry is > 0 (zero, negative and not-a-number entries add
// nothing to it). The residual part and the reducing functions are linear or smooth in each
// fraction, so an entry of exactly 0 still brings its composition derivative: the fugacity
// coefficient of an absent component is its value at infinite dilution, not one number shared
// by every absent component. Negative and not-a-number entries bring nothing. The ideal part
// holds ln x_i, which has no derivative at 0: a zero entry brings nothing there. The twins write
// gradient entries below the GERG-2004 direction count (ad_grad_size) and then the value; the other
// entries stay as they were.
#include "orvan/phases/DerivativeRecords.h"
#include "orvan/phases/Gerg2004Tables.h"
#include "orvan/value/GenericActive.h"

class Vector;

namespace Phase {

using Active = GenericActive<double>;
using DERIV = DERIV_TYPE_GERG2004;

// The ratio R*/R of the ideal-gas part's temperature terms, as the tau derivatives use it.
inline constexpr double RstarOverR = 1.000004570344335;

Active calculate_pt(const polynomial_term* terms, Active delta, Active tau, int K);
Active calculate_et(const exponential_term* terms, Active delta, Active tau, int K);
Active calculate_det(const double_exponential_term* terms, Active delta, Active tau, int K);
Active coshyp(Active x);
// ln delta_i + (R*/R) [n0_1 + n0_2 tau_i + n0_3 ln tau_i + the hyperbolic terms]. ln delta_i
// stands outside the factor, so that the ideal gas keeps Z = 1 exactly (with it inside, as the
// formulation was first printed, every pressure came out R*/R = 1.0000046 times too high).
Active alpha0_o(Active delta_i, Active tau_i, const ideal_gas& c);
Active alpha0(Active rho, Active T, const Vector& x);
Active rhor(const Vector& x);  // kmol/m3
Active Tr(const Vector& x);    // K
Active alphar(Active delta, Active tau, const Vector& x);
Active alpha(Active rho, Active T, const Vector& x);
// N alpha0(N/V, T, n/N), N the sum of the 18 amounts (kmol).
Active alpha0_VTn(Active V, Active T, const Vector& n);

// Derivatives of the pure ideal-gas parts by their own tau_i, and their x-weighted sums over
// the present components, each at its own tau_i = Tc_i/T.
double ddtau_alpha0_o(double tau_i, const ideal_gas& c);
double d2dtau2_alpha0_o(double tau_i, const ideal_gas& c);
double ddtau_alpha0(double T, const double* x);
double d2dtau2_alpha0(double T, const double* x);

// The twins; compositions are arrays of 18 records.
constexpr int ad_f(int i, int j) { return f(i, j); }
void ad_coshyp(DERIV* out, DERIV x);
void ad_rhor(DERIV* out, const DERIV* x);
void ad_Tr(DERIV* out, const DERIV* x);
void ad_alpha0_o(DERIV* out, DERIV delta, DERIV tau, const ideal_gas* c);
void ad_alpha0(DERIV* out, DERIV rho, DERIV T, const DERIV* x);
void ad_calculate_pt(DERIV* out, const polynomial_term* terms, DERIV delta, DERIV tau, int K);
void ad_calculate_et(DERIV* out, const exponential_term* terms, DERIV delta, DERIV tau, int K);
void ad_calculate_det(DERIV* out, const double_exponential_term* terms, DERIV delta, DERIV tau,
                      int K);
void ad_alphar(DERIV* out, DERIV delta, DERIV tau, const DERIV* x);
void ad_alpha(DERIV* out, DERIV rho, DERIV T, const DERIV* x);
void ad_alpha0_VTn(DERIV* out, DERIV V, DERIV T, const DERIV* n);
// N alphar(delta, tau, x) with x = n/N, delta = (N/rhor(x))/V, tau = Tr(x)/T.
void ad_alphar_VTn(DERIV* out, DERIV V, DERIV T, const DERIV* n);

}  // namespace Phase
