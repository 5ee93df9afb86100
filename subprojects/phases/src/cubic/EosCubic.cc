#include "orvan/phases/EosCubic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/core/Vector.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::PhaseType;

namespace Phase::EosCubic {

namespace {

std::size_t componentCount() { return static_cast<std::size_t>(NCOMPONENTS > 0 ? NCOMPONENTS : 0); }

// A pressure, density or fugacity coefficient that is not finite (B_ = 0, v = b) is no
// result: the solver that tried the point has to reject it. The text is formed only then.
void requireFinite(double v, const char* function, const char* what, double beta, double B,
                   const std::string& component = "") {
  if (std::isfinite(v)) [[likely]]
    return;
  std::ostringstream text;
  text << what << component << " is not finite at beta = " << beta << " and B = " << B
       << " m3/kmol";
  throw ErrorRunTime(function, text.str());
}

void requireFinite(const Value& v, const char* function, const char* what, const Value& beta,
                   const Value& B, const std::string& component = "") {
  requireFinite(v.toDouble(), function, what, beta.toDouble(), B.toDouble(), component);
}

[[gnu::noinline]] bool pairsConstant(const Value& v) {
  for (const auto& p : v.value().sparseDerivatives())
    if (p.second != 0.0) return false;
  return true;
}

// Whether v carries no derivative in any slot, dense or sparse: what is formed from such
// numbers alone carries none either.
[[gnu::always_inline]] inline bool constant(const Value& v) {
  return slotBits(v, 1) == 0 && (!v.value().hasPairs() || pairsConstant(v));
}

// Whether v holds the unit u and no derivative: an input the plain numbers can take.
[[gnu::always_inline]] inline bool plainInput(const Value& v, PackedUnit u) {
  return v.packedUnit() == u && constant(v);
}

[[gnu::noinline]] void assignValue(Value& m, double x, PackedUnit u) { m = Value(x, u); }

// m = Value(x, u), with the number written in place where m already holds u, the form is
// dense, m is no independent variable and the assignment would write no slot there: the
// form writes none (no direction), or m holds no bit in any.
[[gnu::always_inline]] inline void assign(Value& m, double x, PackedUnit u) {
  if (m.packedUnit() == u && !m.value().isGenericActive() && !BaseActive::sparse() &&
      ((!BaseActive::allSlots() && BaseActive::denseCount() == 0) || slotBits(m, 0) == 0))
      [[likely]]
    m.value_rw().Val() = x;
  else
    assignValue(m, x, u);
}

// The units that precompute forms from a temperature in K and a pressure in Pa, by the same
// operations on units alone.
struct PlainUnits {
  PackedUnit kelvin, pascal, a, dadT, d2adT2, q, dq, d2q, b;
};

const PlainUnits& plainUnits() {
  static const PlainUnits units = [] {
    const Value T(1.0, "K"), P(1.0, "Pa"), U(1.0, "kg/m3");
    const Value a = R * R * T / P * T, q = sqrt(a * U);
    return PlainUnits{T.packedUnit(),       P.packedUnit(),           a.packedUnit(),
                      (a / T).packedUnit(), (a / T / T).packedUnit(), q.packedUnit(),
                      (q / T).packedUnit(), (q / T / T).packedUnit(), (R * T / P).packedUnit()};
  }();
  return units;
}

// Whether a product of the two units has no dimension, as a sum of terms requires.
bool dimensionless(PackedUnit u, PackedUnit v) {
  u += v;
  return u.isDimensionless();
}

// b_i on plain numbers: OmegaB R Tc/Pc, in the Value form's order.
double plainB(double OmegaB, double Tc, double Pc) { return OmegaB * R.toDouble() * Tc / Pc; }

}  // namespace

Interface::Interface(double OmegaA, double OmegaB, double betac)
    : sqrtUnit_(1.0, "kg/m3"),
      sqrtai_(componentCount()),
      dsqrtai_(componentCount()),
      d2sqrtai_(componentCount()),
      daidT_(componentCount()),
      d2aidT2_(componentCount()),
      amixi_(componentCount()),
      damixidT_(componentCount()),
      d2amixidT2_(componentCount()),
      OmegaA_(OmegaA),
      OmegaB_(OmegaB),
      plainT_(std::numeric_limits<double>::quiet_NaN()),
      A_(0.0, "Pa*m6/kmol2"),
      dAdT_(0.0, "Pa*m6/kmol2/K"),
      d2AdT2_(0.0, "Pa*m6/kmol2/K2"),
      B_(0.0, "m3/kmol") {
  betac_ = betac;
  betavm_ = 1.2 * betac;
  betalm_ = 0.8 * betac;
  vaporUpper_ = betavm_;
}

const double& Interface::upperBound(PhaseType type) const {
  return type == PhaseType::vapor ? vaporUpper_ : EosInterface::upperBound(type);
}

Interface::~Interface() = default;

void Interface::requireComponentCount(const char* function) const {
  if (sqrtai_.size() != componentCount())
    throw ErrorRunTime(function,
                       "the component list changed after the equation of state was built");
}

// The attraction of the mixture in the roots q_k = sqrt(a_k*U) and their temperature
// derivatives: sum_j x_j*sqrt(a_i*a_j) = q_i*S0/U with S0 = sum_j x_j*q_j, and likewise for
// the derivatives, so one pass over the components gives every amixi_ entry.
void Interface::precompute(const Value& T, const Vector& x) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered with T = " << printed(T));
  requireComponentCount(function);
  pcalcBeta_ = std::numeric_limits<double>::quiet_NaN();
  plainT_ = std::numeric_limits<double>::quiet_NaN();
  if (precomputePlain_(T, x)) return;
  const Value& U = sqrtUnit_;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const Value ai = a(i, T, daidT_[k], d2aidT2_[k]);
    sqrtai_[k] = sqrt(ai * U);
    // dq/dT = U*a'/(2q), d2q/dT2 = U*a''/(2q) - (dq/dT)^2/q.
    dsqrtai_[k] = U * daidT_[k] / (2.0 * sqrtai_[k]);
    d2sqrtai_[k] = U * d2aidT2_[k] / (2.0 * sqrtai_[k]) - dsqrtai_[k] * dsqrtai_[k] / sqrtai_[k];
  }
  if (NCOMPONENTS > 0) {
    Value S0 = 0.0 * sqrtai_[0], S1 = 0.0 * dsqrtai_[0], S2 = 0.0 * d2sqrtai_[0];
    for (int j = 0; j < NCOMPONENTS; ++j) {
      if (x[j].toDouble() == 0.0) continue;
      const auto k = static_cast<std::size_t>(j);
      S0 += x[j] * sqrtai_[k];
      S1 += x[j] * dsqrtai_[k];
      S2 += x[j] * d2sqrtai_[k];
    }
    for (int j = 0; j < NCOMPONENTS; ++j) {
      const auto k = static_cast<std::size_t>(j);
      const Value& q = sqrtai_[k];
      const Value& dq = dsqrtai_[k];
      amixi_[k] = q * S0 / U;
      damixidT_[k] = (dq * S0 + q * S1) / U;
      d2amixidT2_[k] = (d2sqrtai_[k] * S0 + 2.0 * dq * S1 + q * S2) / U;
      ORVAN_LOG(4, "sqrtai_[" << j << "] " << printed(q) << " amixi_[" << j << "] "
                              << printed(amixi_[k]));
    }
  }
  Amix(x);
  Bmix(x);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

bool Interface::b(int i, double& bi) const {
  const ComponentGeneric& c = *components[i];
  bi = plainB(OmegaB_, c.Tc().toDouble(), c.Pc().toDouble());
  return true;
}

bool Interface::precomputePlain_(const Value& T, const Vector& x) const {
  // The work values on the stack: the split runs this by the thousand, and a heap block
  // for each would cost as much as the numbers. Longer lists take the Value form.
  constexpr std::size_t most = 64;
  const std::size_t n = componentCount();
  if (n > most) return false;
  const PlainUnits& units = plainUnits();
  if (!plainInput(T, units.kelvin)) return false;
  // Each input once, by reference: the components' constants are behind virtual calls and
  // the composition behind its view's. Their checks gathered into one branch for the list; a
  // pair store (rare) is looked into after.
  double xs[most], tc[most], pc[most], w[most];
  std::uint64_t bits = 0;
  bool inUnits = true, pairs = false;
  for (std::size_t k = 0; k < n; ++k) {
    const int i = static_cast<int>(k);
    const ComponentGeneric& c = *components[i];
    const Value &Tc = c.Tc(), &Pc = c.Pc(), &omega = c.omega(), &xi = x[i];
    bits |= slotBits(Tc, 1) | slotBits(Pc, 1) | slotBits(omega, 1) | slotBits(xi, 1);
    inUnits &= (Tc.packedUnit() == units.kelvin) & (Pc.packedUnit() == units.pascal) &
               omega.packedUnit().isDimensionless() & xi.packedUnit().isDimensionless();
    pairs |= Tc.value().hasPairs() | Pc.value().hasPairs() | omega.value().hasPairs() |
             xi.value().hasPairs();
    xs[k] = xi.toDouble();
    tc[k] = Tc.toDouble();
    pc[k] = Pc.toDouble();
    w[k] = omega.toDouble();
  }
  if (bits != 0 || !inUnits) return false;
  for (std::size_t k = 0; pairs && k < n; ++k) {
    const int i = static_cast<int>(k);
    const ComponentGeneric& c = *components[i];
    if (!constant(c.Tc()) || !constant(c.Pc()) || !constant(c.omega()) || !constant(x[i]))
      return false;
  }
  // Every number first, in precompute's order: a failure leaves the members as they were.
  const double t = T.toDouble(), u = sqrtUnit_.toDouble();
  double q[most], dq[most], d2q[most], da[most], d2a[most], bi[most], ai[most];
  if (!a(n, t, tc, pc, w, ai, da, d2a)) return false;
  for (std::size_t k = 0; k < n; ++k) {
    q[k] = std::sqrt(ai[k] * u);
    dq[k] = u * da[k] / (2.0 * q[k]);
    d2q[k] = u * d2a[k] / (2.0 * q[k]) - dq[k] * dq[k] / q[k];
    bi[k] = plainB(OmegaB_, tc[k], pc[k]);
    if (!std::isfinite(q[k]) || !(q[k] != 0.0) || !std::isfinite(dq[k]) || !std::isfinite(d2q[k]) ||
        !std::isfinite(da[k]) || !std::isfinite(d2a[k]) || !std::isfinite(bi[k]))
      return false;
  }
  double S0 = 0.0, S1 = 0.0, S2 = 0.0;
  if (n > 0) {
    S0 = 0.0 * q[0];
    S1 = 0.0 * dq[0];
    S2 = 0.0 * d2q[0];
  }
  for (std::size_t k = 0; k < n; ++k) {
    const double xk = xs[k];
    if (xk == 0.0) continue;
    S0 += xk * q[k];
    S1 += xk * dq[k];
    S2 += xk * d2q[k];
  }
  double am[most], dam[most], d2am[most];
  double A = 0.0, dA = 0.0, d2A = 0.0, B = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    am[k] = q[k] * S0 / u;
    dam[k] = (dq[k] * S0 + q[k] * S1) / u;
    d2am[k] = (d2q[k] * S0 + 2.0 * dq[k] * S1 + q[k] * S2) / u;
  }
  for (std::size_t k = 0; k < n; ++k) {
    const double xk = xs[k];
    if (xk == 0.0) continue;
    A += xk * am[k];
    dA += xk * dam[k];
    d2A += xk * d2am[k];
    B += xk * bi[k];
  }
  for (std::size_t k = 0; k < n; ++k) {
    assign(daidT_[k], da[k], units.dadT);
    assign(d2aidT2_[k], d2a[k], units.d2adT2);
    assign(sqrtai_[k], q[k], units.q);
    assign(dsqrtai_[k], dq[k], units.dq);
    assign(d2sqrtai_[k], d2q[k], units.d2q);
    assign(amixi_[k], am[k], units.a);
    assign(damixidT_[k], dam[k], units.dadT);
    assign(d2amixidT2_[k], d2am[k], units.d2adT2);
    ORVAN_LOG(4, "sqrtai_[" << k << "] " << printed(sqrtai_[k]) << " amixi_[" << k << "] "
                            << printed(amixi_[k]));
  }
  assign(A_, A, units.a);
  assign(dAdT_, dA, units.dadT);
  assign(d2AdT2_, d2A, units.d2adT2);
  assign(B_, B, units.b);
  plainT_ = t;
  return true;
}

void Interface::keepState_() {
  EosInterface::keepState_();
  keep(kept_.sqrtai, sqrtai_);
  keep(kept_.dsqrtai, dsqrtai_);
  keep(kept_.d2sqrtai, d2sqrtai_);
  keep(kept_.daidT, daidT_);
  keep(kept_.d2aidT2, d2aidT2_);
  keep(kept_.amixi, amixi_);
  keep(kept_.damixidT, damixidT_);
  keep(kept_.d2amixidT2, d2amixidT2_);
  keep(kept_.lnphiBase, lnphiBase_);
  keep(kept_.f, f_);
  keep(kept_.A, A_);
  keep(kept_.dAdT, dAdT_);
  keep(kept_.d2AdT2, d2AdT2_);
  keep(kept_.B, B_);
  kept_.plainT = plainT_;
}

void Interface::putBackState_() {
  EosInterface::putBackState_();
  putBack(sqrtai_, kept_.sqrtai);
  putBack(dsqrtai_, kept_.dsqrtai);
  putBack(d2sqrtai_, kept_.d2sqrtai);
  putBack(daidT_, kept_.daidT);
  putBack(d2aidT2_, kept_.d2aidT2);
  putBack(amixi_, kept_.amixi);
  putBack(damixidT_, kept_.damixidT);
  putBack(d2amixidT2_, kept_.d2amixidT2);
  putBack(lnphiBase_, kept_.lnphiBase);
  putBack(f_, kept_.f);
  putBack(A_, kept_.A);
  putBack(dAdT_, kept_.dAdT);
  putBack(d2AdT2_, kept_.d2AdT2);
  putBack(B_, kept_.B);
  plainT_ = kept_.plainT;
}

// The same sums for one component and any composition, over the roots of the last
// precompute.
Value Interface::Amixi(const Vector& x, int i) const try {
  static Value s0(0.0, "Pa*m6/kmol2");
  static Value s1(0.0, "Pa*m6/kmol2/K");
  static Value s2(0.0, "Pa*m6/kmol2/K2");
  s0.clear();
  s1.clear();
  s2.clear();
  const Value& U = sqrtUnit_;
  const auto k = static_cast<std::size_t>(i);
  const Value& qi = sqrtai_[k];
  const Value& dqi = dsqrtai_[k];
  const Value& d2qi = d2sqrtai_[k];
  for (int j = 0; j < NCOMPONENTS; ++j) {
    if (x[j].toDouble() == 0.0) continue;
    const auto l = static_cast<std::size_t>(j);
    const Value& qj = sqrtai_[l];
    const Value& dqj = dsqrtai_[l];
    s0 += x[j] * qi * qj / U;
    s1 += x[j] * (qi * dqj + qj * dqi) / U;
    s2 += x[j] * (qj * d2qi + 2.0 * dqi * dqj + qi * d2sqrtai_[l]) / U;
  }
  damixidT_[k] = s1;
  d2amixidT2_[k] = s2;
  return s0;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Interface::Amix(const Vector& x) const try {
  ORVAN_LOG(3, "Entered");
  A_.clear();
  dAdT_.clear();
  d2AdT2_.clear();
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (x[i].toDouble() == 0.0) continue;
    const auto k = static_cast<std::size_t>(i);
    ORVAN_LOG(4,
              "x[" << i << "] " << printed(x[i]) << " Amixi[" << i << "] " << printed(amixi_[k]));
    A_ += x[i] * amixi_[k];
    dAdT_ += x[i] * damixidT_[k];
    d2AdT2_ += x[i] * d2amixidT2_[k];
  }
  return A_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Interface::Bmix(const Vector& x) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered");
  requireComponentCount(function);
  B_.clear();
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (x[i].toDouble() == 0.0) continue;
    const Value bi = b(i);
    ORVAN_LOG(4, "x[" << i << "] " << printed(x[i]) << " b[" << i << "] " << printed(bi));
    B_ += x[i] * bi;
  }
  return B_;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const Value& Interface::betac(const Value&) const { return betac_; }

Value Interface::rho_(const Value& beta, const Value& n) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered");
  Value rho = n * beta / B_;
  ORVAN_LOG(4, "sumx = " << printed(n) << " beta = " << printed(beta) << " B_ = " << printed(B_)
                         << " rho = " << printed(rho));
  requireFinite(rho, function, "the molar density", beta, B_);
  return rho;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value Interface::eos(const Value& T, const Value& beta, const Value& n) const {
  ORVAN_LOG(3, "Entered with sumx = " << printed(n) << " beta = " << printed(beta)
                                      << " B_ = " << printed(B_));
  Value P = eos(T, B_ / (beta * n), A_ / (n * n), B_ / n);
  requireFinite(P, __PRETTY_FUNCTION__, "the pressure", beta, B_);
  return P;
}

Value Interface::deosdV(const Value& T, const Value& beta, const Value& n) const {
  return deosdv(T, B_ / (beta * n), A_ / (n * n), B_ / n) / n;
}

Value Interface::deosdT(const Value& T, const Value& beta, const Value& n) const {
  return deosdT(T, B_ / (beta * n), A_ / (n * n), B_ / n);
}

Value Interface::deosdbeta(const Value& T, const Value& beta, const Value& n) const {
  return -deosdv(T, B_ / (beta * n), A_ / (n * n), B_ / n) * B_ / (n * beta * beta);
}

Value Interface::Tcriticalmechanical(const Value& n) const {
  return A_ * OmegaB_ / (R * B_ * OmegaA_ * n);
}

// The end of a vapour's branch, where an absent vapour with no root of its kind is held: at
// the pressure row's whole margin below the mechanical-critical temperature of its
// composition and at betac from it up, it jumps there (from about b/v 0.22 to 0.25992 in
// SRK), and the judge's substitution for a liquid whose incipient vapour's composition
// crosses that temperature at each step cycles. Its margin therefore follows the loss of
// slope at betac, u = -dP/dbeta(betac) / slopeMargin, down to none: the whole margin from
// u = 0.3 up, none at the mechanical-critical temperature, a smoothstep between, so that
// the end meets betac as the temperature rises to it and the margin keeps its first
// derivatives. A liquid's end keeps the whole margin.
Value Interface::endMargin(const Value& T, const Value& sumx, PhaseType type) const {
  const Value full = slopeMargin(T, sumx);
  if (type != PhaseType::vapor) return full;
  constexpr double width = 0.3;
  const Value u = -deosdbeta(T, betac_, sumx) / full / width;
  if (!(u.toDouble() < 1.0)) return full;
  if (!(u.toDouble() > 0.0)) return 0.0 * full;
  return full * u * u * (3.0 - 2.0 * u);
}

void Interface::estimate(const Value& P, const Value& T, const Vector& x, PhaseType type) try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered");
  requireComponentCount(function);
  Value n = Zero;
  for (int i = 0; i < NCOMPONENTS; ++i) n += x[i];
  Value beta;
  precompute(T, x);
  // Only the vapour's bound moves: the liquid's corrections keep it dense above Tcm too.
  vaporUpper_ = T.toDouble() >= Tcriticalmechanical(n).toDouble() ? 1.0 : betavm_;
  if (type == PhaseType::vapor) {
    beta = P / rho_(One, n) / R / T;
  } else {
    static const Value kelvin0(0.0, "K");
    Value t = kelvin0;
    for (int j = 0; j < NCOMPONENTS; ++j) t += x[j] * components[j]->Tc();
    beta = 2.0 / (2.0 + n * T / t);
  }
  // No start value is better than one the solver cannot work with.
  if (!std::isfinite(beta.toDouble()))
    throw ErrorRunTime(function, "no start value of beta for this composition");
  beta_ = beta;
  ORVAN_LOG(4, "Done beta = " << printed(beta_));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

std::string Interface::offBranch(const Value& T, const Vector& x, const Value& sumx,
                                 PhaseType type) const {
  precompute(T, x);
  const double beta = beta_.toDouble(), betac = betac_.toDouble();
  std::ostringstream text;
  text << "cubic equation of state: the density of the " << Orvan::Utility::to_string(type)
       << " phase, beta = " << beta << " at " << T.toDouble() << " K, ";
  if (!(deosdbeta(T, beta_, sumx).toDouble() > 0.0))
    return text.str() + "is mechanically unstable (dP/drho <= 0)";
  if (T.toDouble() < Tcriticalmechanical(sumx).toDouble()) {
    if (type == PhaseType::vapor && beta > betac)
      return text.str() + "is above the critical density: no vapour";
    if (type == PhaseType::liquid && beta < betac)
      return text.str() + "is below the critical density: no liquid";
  }
  return {};
}

double Interface::lnphiPressure(double P) const {
  return Ppositive(GenericActive<double>(P)).val();
}

void Interface::preparefugacity_eos(const Value& P, const Value& T, const Vector&, const Value& n,
                                    PhaseType type, std::vector<Value>& lnphi) const try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered for " << Orvan::Utility::to_string(type));
  ORVAN_LOG(4, "Pres = " << printed(P) << " Pcalc_ = " << printed(Pcalc_));
  requireComponentCount(function);
  if (lnphi.size() < componentCount())
    throw ErrorRunTime(function, "the fugacity vector holds fewer entries than components");
  // Where the raw pressure at beta_ has no value (v = b), neither has ln phi: the check on
  // every entry below names the component.
  bool raw = pcalcAtState_();
  if (!raw) {
    try {
      Pcalc_ = eos(T, beta_, n);
      pcalcBeta_ = beta_.toDouble();
      raw = true;
    } catch (Error&) {
    }
  }
  const Value rho = rho_(beta_, n);
  lnphiBase_ = -log(Ppositive(P) / rho / R / T);
  ORVAN_LOG(4, "helmholtzi isIdeal = " << printed(lnphiBase_));
  // A liquid held above its own pressure, or a vapour held below it (at the end of its
  // branch, where no root of its kind meets P), takes the difference as fugacity, so that it
  // does not look more stable than it is: a vapour at its branch's end beside the
  // compressed liquid of one component is then less stable than that liquid.
  if (raw && type == PhaseType::liquid) {
    const Value ratio = Pcalc_ > P ? Ppositive(Pcalc_) / Ppositive(P) : One;
    ORVAN_LOG(4, "Pcalc / Pres = " << printed(Pcalc_ / P) << " ratio = " << printed(ratio));
    lnphiBase_ += log(ratio);
  } else if (raw && type == PhaseType::vapor && Pcalc_ < P) {
    lnphiBase_ += log(Ppositive(P) / Ppositive(Pcalc_));
  }
  // Every entry first, then the copy: a failure leaves the caller's vector as it was.
  // helmholtzi of every component, with the terms they share formed once.
  std::vector<Value> out(componentCount());
  const Value V = B_ / beta_;
  f_ = f(V, B_);
  const Value shared = lnphiBase_ + log(V / (V - B_));
  const Value common = n / (V - B_) + A_ * (f_ + V * fV(V, B_)) / (B_ * T);
  const Value twoFOverT = 2.0 * f_ / T;
  // Where none of the shared terms carries a derivative (the phase split's trial phases),
  // each entry on plain numbers in the same order: equal to the Value form bit for bit.
  const bool plain = constant(shared) && constant(common) && constant(twoFOverT) &&
                     shared.packedUnit().isDimensionless();
  const PlainUnits& units = plainUnits();
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const ComponentGeneric& c = *components[i];
    double bi = 0.0;
    if (plain && constant(amixi_[k]) && constant(c.Tc()) && constant(c.Pc()) &&
        c.Tc().packedUnit() == units.kelvin && c.Pc().packedUnit() == units.pascal &&
        amixi_[k].packedUnit() == units.a && b(i, bi) &&
        dimensionless(units.b, common.packedUnit()) &&
        dimensionless(units.a, twoFOverT.packedUnit()))
      out[k] = Value(
          shared.toDouble() + bi * common.toDouble() - twoFOverT.toDouble() * amixi_[k].toDouble(),
          shared.packedUnit());
    else
      out[k] = shared + b(i) * common - twoFOverT * amixi_[k];
    if (!std::isfinite(out[static_cast<std::size_t>(i)].toDouble()))
      requireFinite(out[static_cast<std::size_t>(i)], function, "ln(fugacity coefficient) of ",
                    beta_, B_, components[i]->name());
  }
  for (std::size_t i = 0; i < out.size(); ++i) lnphi[i] = out[i];
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

bool Interface::lnphiPlain(double beta, std::vector<double>& lnphi, double& rho) const {
  return lnphiPlain_(nullptr, PhaseType::vapor, beta, lnphi, rho);
}

bool Interface::lnphiPlainAt(double P, PhaseType type, double beta, std::vector<double>& lnphi,
                             double& rho) const {
  return lnphiPlain_(&P, type, beta, lnphi, rho);
}

bool Interface::lnphiPlain_(const double* held, PhaseType type, double beta,
                            std::vector<double>& lnphi, double& rhoOut) const {
  const char* function = __PRETTY_FUNCTION__;
  constexpr std::size_t most = 64;
  const std::size_t n = componentCount();
  const PlainUnits& units = plainUnits();
  if (!std::isfinite(plainT_) || n > most || sqrtai_.size() != n || lnphi.size() != n ||
      !plainInput(A_, units.a) || !plainInput(B_, units.b))
    return false;
  double bi[most], am[most];
  for (std::size_t k = 0; k < n; ++k) {
    const ComponentGeneric& c = *components[static_cast<int>(k)];
    if (!plainInput(amixi_[k], units.a) || !plainInput(c.Tc(), units.kelvin) ||
        !plainInput(c.Pc(), units.pascal))
      return false;
    bi[k] = plainB(OmegaB_, c.Tc().toDouble(), c.Pc().toDouble());
    am[k] = amixi_[k].toDouble();
  }
  const double T = plainT_, A = A_.toDouble(), B = B_.toDouble(), RR = R.toDouble();
  double Pcalc = 0.0, f = 0.0, fV = 0.0;
  if (!plainForms(T, beta, Pcalc, f, fV)) return false;
  // lnphiAt's order: the raw pressure, the density, then preparefugacity_eos with n = 1.
  requireFinite(Pcalc, function, "the pressure", beta, B);
  const double rho = 1.0 * beta / B;
  requireFinite(rho, function, "the molar density", beta, B);
  // With no pressure held, the phase is held at its raw pressure and takes no correction.
  const double P = held != nullptr ? *held : Pcalc;
  const double Pread = lnphiPressure(P);
  double base = -std::log(Pread / rho / RR / T);
  if (type == PhaseType::liquid)
    base += std::log(Pcalc > P ? lnphiPressure(Pcalc) / Pread : 1.0);
  else if (type == PhaseType::vapor && Pcalc < P)
    base += std::log(Pread / lnphiPressure(Pcalc));
  const double V = B / beta;
  const double shared = base + std::log(V / (V - B));
  const double common = 1.0 / (V - B) + A * (f + V * fV) / (B * T);
  const double twoFOverT = 2.0 * f / T;
  double out[most];
  for (std::size_t k = 0; k < n; ++k) {
    out[k] = shared + bi[k] * common - twoFOverT * am[k];
    if (!std::isfinite(out[k]))
      requireFinite(out[k], function, "ln(fugacity coefficient) of ", beta, B,
                    components[static_cast<int>(k)]->name());
  }
  std::copy(out, out + n, lnphi.begin());
  rhoOut = rho;
  return true;
}

Value Interface::helmholtz(const Value& n, const Value& T, const Value& beta) const {
  return helmholtz(n, T, B_ / beta, A_, B_);
}

Value Interface::helmholtzi(const Value& n, const Value& T, const Value& beta, int i) const {
  return helmholtzi(n, T, B_ / beta, A_, amixi_[static_cast<std::size_t>(i)], B_, i);
}

Value Interface::helmholtzT(const Value& n, const Value& T, const Value& beta) const {
  return helmholtzT(n, T, B_ / beta, A_, dAdT_, B_);
}

Value Interface::helmholtzT2(const Value& n, const Value& T, const Value& beta) const {
  return helmholtzT2(n, T, B_ / beta, A_, dAdT_, d2AdT2_, B_);
}

Value Interface::helmholtz(const Value& n, const Value& T, const Value& V, Value A, Value B) const
    try {
  f_ = f(V, B);
  return n * log(V / (V - B)) - A * f_ / T;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value Interface::helmholtzi(const Value& n, const Value& T, const Value& V, Value A, Value amixi,
                            Value B, int i) const try {
  f_ = f(V, B);
  const Value bi = b(i);
  return log(V / (V - B)) + bi * (n / (V - B) + A * (f_ + V * fV(V, B)) / (B * T)) -
         2.0 * f_ * amixi / T;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value Interface::helmholtzT(const Value&, const Value& T, const Value&, Value A, Value dAdT,
                            Value) const try {
  return (A / T - dAdT) * f_ / T;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value Interface::helmholtzT2(const Value&, const Value& T, const Value&, Value A, Value dAdT,
                             Value d2AdT2, Value) const try {
  return (2.0 * (dAdT - A / T) / T - d2AdT2) * f_ / T;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

}  // namespace Phase::EosCubic
