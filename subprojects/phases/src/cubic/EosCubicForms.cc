// The three published cubic equations of state: their constants, pure parameters,
// pressure with its derivatives and the attraction factor of the residual Helmholtz energy.
// Constants: Van der Waals (1873); Soave, Chem. Eng. Sci. 27 (1972) 1197; Peng and
// Robinson, Ind. Eng. Chem. Fundam. 15 (1976) 59, with the slope for large acentric
// factors of Robinson and Peng, GPA report RR-28 (1978).
#include <cmath>
#include <limits>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/phases/EosCubic.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

namespace Phase::EosCubic {

namespace {
// The index is used unchecked, so i must name an existing entry of the component list.
const ComponentGeneric& component(int i) { return *components[i]; }

// The two overloads let one template branch on either number type. The one for double must stay
// declared above the templates, because a built-in type brings no namespace in which a later
// declaration could be found.
double plain(double v) { return v; }
double plain(const Value& v) { return v.toDouble(); }

// The slopes of Soave's temperature function, one formula for Values and plain numbers.
template <class N>
N soaveSlope(const N& omega) {
  // Nested form of 0.48 + 1.574 omega - 0.176 omega^2. For omega = 0.2 the bracket is 1.5388 and
  // the slope 0.78776.
  return 0.48 + omega * (1.574 - 0.176 * omega);
}

template <class N>
N pengRobinsonSlope(const N& omega) {
  // The two fits do not meet exactly: at omega = 0.5 the quadratic would give 1.0783, while the
  // cubic, which is used from 0.5 upwards, gives 1.0831. A derivative or iteration over omega sees
  // that small step.
  if (plain(omega) < 0.5) return 0.37464 + omega * (1.54226 - 0.26992 * omega);
  return 0.3796 + omega * (1.485 + omega * (0.01666 * omega - 0.1644));
}

// The pressure of the two-parameter forms at n = 1 (v = B/(beta n), a = A/(n n), b = B/n), as
// eos(T, beta, n) forms it.
double pressureAt(double T, double beta, double A, double B, double d1, double d2) {
  // With n = 1 and B > 0, beta is b/v: beta = 0.5 gives v = 2b. At beta = 1 the repulsion divides
  // by zero, and beta = 0 makes v infinite and the pressure 0. Callers have to deal with results
  // that are not finite.
  const double n = 1.0;
  const double v = B / (beta * n), a = A / (n * n), b = B / n;
  return R.toDouble() * T / (v - b) - a / ((v + d1 * b) * (v + d2 * b));
}
}  // namespace

// ---- Van der Waals --------------------------------------------------------------------

VanDerWaals::VanDerWaals() : Interface(0.421875, 0.125, 1.0 / 3.0) {}

VanDerWaals::~VanDerWaals() = default;

// The attraction parameter does not depend on temperature here, so T is unnamed and both
// derivatives are set to zero. They are still assigned on each call, because the caller's
// variables may hold values from another component.
Value VanDerWaals::a(int i, const Value&, Value& dadT, Value& d2adT2) const try {
  static const Value dadTZero(0.0, "Pa*m6/kmol2/K"), d2adT2Zero(0.0, "Pa*m6/kmol2/K2");
  dadT = dadTZero;
  d2adT2 = d2adT2Zero;
  const ComponentGeneric& c = component(i);
  return OmegaA_ * R * R * c.Tc() * c.Tc() / c.Pc();
} catch (Error& e) {
  // Each level adds its own signature and rethrows the same object, so the error reaches the top
  // with the call path attached.
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value VanDerWaals::b(int i) const {
  const ComponentGeneric& c = component(i);
  return OmegaB_ * R * c.Tc() / c.Pc();
}

Value VanDerWaals::eos(const Value& T, const Value& v, const Value& a, const Value& b) const try {
  ORVAN_LOG(3, "Entered with v = " << printed(v) << " a = " << printed(a) << " b = " << printed(b));
  return R * T / (v - b) - a / (v * v);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value VanDerWaals::deosdv(const Value& T, const Value& v, const Value& a, const Value& b) const
    try {
  ORVAN_LOG(3, "Entered with v = " << printed(v) << " a = " << printed(a) << " b = " << printed(b));
  return -R * T / ((v - b) * (v - b)) + 2.0 * a / (v * v * v);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// The unnamed a is not used: the temperature slope of the attraction comes from the member dAdT_.
// That member must already be set for the same temperature and composition, and on the same basis
// of amount as v and b.
Value VanDerWaals::deosdT(const Value&, const Value& v, const Value&, const Value& b) const try {
  return R / (v - b) - dAdT_ / (v * v);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// This is the limit of the general two-parameter f as d1 and d2 both go to 0. The general formula
// divides by d1 - d2 and by B and could not be evaluated there, which is why this form needs its
// own.
Value VanDerWaals::f(const Value& V, const Value&) const { return 1.0 / (R * V); }

// Derivative of f with respect to V; multiplied by R and the mixture's A it gives the attraction
// term -A/V^2 of the pressure.
Value VanDerWaals::fV(const Value& V, const Value&) const { return -1.0 / (R * V * V); }

// ---- Soave-Redlich-Kwong and Peng-Robinson --------------------------------------------

KwongPengRedlichRobinsonSoave::KwongPengRedlichRobinsonSoave(double OmegaA, double OmegaB,
                                                             double betac, double d1, double d2)
    : Interface(OmegaA, OmegaB, betac), d1_(d1), d2_(d2) {}

KwongPengRedlichRobinsonSoave::~KwongPengRedlichRobinsonSoave() = default;

// T must be above zero, since both derivatives divide by s. At T = Tc, s and g are 1, so a is c*Tc
// and da/dT is -c*m.
Value KwongPengRedlichRobinsonSoave::a(int i, const Value& T, Value& dadT, Value& d2adT2) const
    try {
  const ComponentGeneric& c = component(i);
  const Value& Tc = c.Tc();
  const Value& Pc = c.Pc();
  // Work values shared by every call, built once with their units.
  static Value slope;
  static Value root;
  slope = m(c.omega());
  root = sqrt(T / Tc);
  const Value& mm = slope;
  const Value& s = root;
  // With c = Omega_a*R^2*Tc/Pc and g = 1 + m*(1 - s), s = sqrt(T/Tc):
  // a = c*Tc*g^2, da/dT = -c*m*g/s, d2a/dT2 = c*m*g/(2*Tc*s^3) + c*m^2/(2*T).
  const Value cc = OmegaA_ * R * R * Tc / Pc;
  // g reaches zero at s = 1 + 1/m and is negative beyond. Since a uses its square, a touches zero
  // there and rises again, and da/dT changes sign with g. For m = 0.78776 this happens near T =
  // 5.15 Tc.
  const Value g = 1.0 + mm * (1.0 - s);
  const Value cmg = cc * mm * g;
  dadT = -cmg / s;
  d2adT2 = cmg / (2.0 * Tc * (s * s * s)) + cc * mm * mm / (2.0 * T);
  return cc * Tc * g * g;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class Slope>
void KwongPengRedlichRobinsonSoave::plainA(Slope m, std::size_t n, double T, const double* Tc,
                                           const double* Pc, const double* omega, double* ai,
                                           double* dadT, double* d2adT2) const {
  const double RR = R.toDouble();
  for (std::size_t k = 0; k < n; ++k) {
    const double mm = m(omega[k]);
    const double s = std::sqrt(T / Tc[k]);
    const double cc = OmegaA_ * RR * RR * Tc[k] / Pc[k];
    const double g = 1.0 + mm * (1.0 - s);
    const double cmg = cc * mm * g;
    dadT[k] = -cmg / s;
    d2adT2[k] = cmg / (2.0 * Tc[k] * (s * s * s)) + cc * mm * mm / (2.0 * T);
    ai[k] = cc * Tc[k] * g * g;
  }
}

Value KwongPengRedlichRobinsonSoave::b(int i) const {
  const ComponentGeneric& c = component(i);
  return OmegaB_ * R * c.Tc() / c.Pc();
}

Value KwongPengRedlichRobinsonSoave::eos(const Value& T, const Value& v, const Value& a,
                                         const Value& b) const try {
  ORVAN_LOG(3, "Entered with v = " << printed(v) << " a = " << printed(a) << " b = " << printed(b));
  ORVAN_LOG(3, "R * T / (v - b) = " << printed(R * T / (v - b)));
  ORVAN_LOG(3, "v + d1_ * b = " << printed(v + d1_ * b));
  ORVAN_LOG(3, "v + d2_ * b = " << printed(v + d2_ * b));
  ORVAN_LOG(3,
            "a / (v + d1_ * b) / (v + d2_ * b) = " << printed(a / (v + d1_ * b) / (v + d2_ * b)));
  return R * T / (v - b) - a / ((v + d1_ * b) * (v + d2_ * b));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Uses the stored A_ and B_, which must belong to this T and the current composition. An infinite
// result, as at beta = 1, is turned into NaN, so a caller has one kind of bad value to test for.
double KwongPengRedlichRobinsonSoave::rawPressure(const Value& T, double beta) const {
  const double P =
      pressureAt(T.toDouble(), beta, A_.toDouble(), B_.toDouble(), d1_.toDouble(), d2_.toDouble());
  return std::isfinite(P) ? P : std::numeric_limits<double>::quiet_NaN();
}

// Pressure and both Helmholtz factors in one pass from the stored A_ and B_. Since V = B/beta, the
// ratio B/V in the logarithm is beta itself. The result is true in every case and says nothing
// about the numbers: unlike rawPressure, this does not replace an infinite P by NaN.
bool KwongPengRedlichRobinsonSoave::plainForms(double T, double beta, double& P, double& f,
                                               double& fV) const {
  const double A = A_.toDouble(), B = B_.toDouble(), d1 = d1_.toDouble(), d2 = d2_.toDouble();
  const double RR = R.toDouble(), V = B / beta;
  P = pressureAt(T, beta, A, B, d1, d2);
  f = std::log((1.0 + d1 * B / V) / (1.0 + d2 * B / V)) / (RR * B * (d1 - d2));
  fV = -1.0 / (RR * (V + d1 * B) * (V + d2 * B));
  return true;
}

double KwongPengRedlichRobinsonSoave::rawPressure(const Value& T, double beta,
                                                  double& slope) const {
  const double P = rawPressure(T, beta);
  // One stands for n = 1, the amount that pressureAt assumes, so slope and pressure belong to the
  // same state. The slope is NaN whenever the pressure is.
  slope = std::isfinite(P) ? rawSlope(T, beta, One) : std::numeric_limits<double>::quiet_NaN();
  return P;
}

double KwongPengRedlichRobinsonSoave::rawSlope(const Value& T, double beta,
                                               const Value& sumx) const {
  // deosdbeta: -deosdv(T, v, a, b) B / (n beta beta) at v = B/(beta n), a = A/(n n), b = B/n.
  const double n = sumx.toDouble(), B = B_.toDouble(), A = A_.toDouble();
  const double v = B / (beta * n), a = A / (n * n), b = B / n;
  const double RT = R.toDouble(), t = T.toDouble(), d1 = d1_.toDouble(), d2 = d2_.toDouble();
  // The pressure is formed again only as a test, because sumx may differ from 1 and no earlier
  // check covers that state.
  const double P = RT * t / (v - b) - a / ((v + d1 * b) * (v + d2 * b));
  if (!std::isfinite(P)) return std::numeric_limits<double>::quiet_NaN();
  const double v1 = v + d1 * b, v2 = v + d2 * b;
  const double d = -RT * t / ((v - b) * (v - b)) + a / (v1 * v1 * v2) + a / (v1 * v2 * v2);
  // Chain rule with dv/dbeta = -B/(n beta^2); for n = 1 and beta = 0.5 that factor is -4B.
  return -d * B / (n * beta * beta);
}

Value KwongPengRedlichRobinsonSoave::deosdv(const Value& T, const Value& v, const Value& a,
                                            const Value& b) const try {
  ORVAN_LOG(3, "Entered with v = " << printed(v) << " a = " << printed(a) << " b = " << printed(b));
  const Value v1 = v + d1_ * b;
  const Value v2 = v + d2_ * b;
  // The product rule on 1/(v1 v2) gives the two attraction terms, one for each factor. rawSlope
  // repeats this expression in plain numbers and has to stay in step with it.
  Value d = -R * T / ((v - b) * (v - b)) + a / (v1 * v1 * v2) + a / (v1 * v2 * v2);
  ORVAN_LOG(4, "deosdv = " << printed(d));
  return d;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// As in the Van der Waals form, a is ignored and dAdT_ must be current and on the same basis as v
// and b.
Value KwongPengRedlichRobinsonSoave::deosdT(const Value&, const Value& v, const Value&,
                                            const Value& b) const try {
  return R / (v - b) - dAdT_ / ((v + d1_ * b) * (v + d2_ * b));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Needs d1 different from d2 and a nonzero B, as both stand in the divisor. The derivative with
// respect to V collapses to the short product in fV, so the two must be changed together.
Value KwongPengRedlichRobinsonSoave::f(const Value& V, const Value& B) const {
  return log((1.0 + d1_ * B / V) / (1.0 + d2_ * B / V)) / (R * B * (d1_ - d2_));
}

Value KwongPengRedlichRobinsonSoave::fV(const Value& V, const Value& B) const {
  return -1.0 / (R * (V + d1_ * B) * (V + d2_ * B));
}

// With d1 = 1 and d2 = 0 the attraction divisor becomes v (v + b). The third constant is three
// times the second, 3 * 0.08664 = 0.25992.
KwongRedlichSoave::KwongRedlichSoave()
    : KwongPengRedlichRobinsonSoave(0.42747, 0.08664, 0.25992, 1.0, 0.0) {}

KwongRedlichSoave::~KwongRedlichSoave() = default;

// Both this and the array version of a() go through soaveSlope, so the two paths cannot drift
// apart in the slope.
Value KwongRedlichSoave::m(const Value& omega) const { return soaveSlope(omega); }

bool KwongRedlichSoave::a(std::size_t n, double T, const double* Tc, const double* Pc,
                          const double* omega, double* ai, double* dadT, double* d2adT2) const {
  plainA([](double w) { return soaveSlope(w); }, n, T, Tc, Pc, omega, ai, dadT, d2adT2);
  return true;
}

// The two roots have sum 2 and product -1, so the divisor multiplies out to v^2 + 2bv - b^2. d2 is
// about -0.414, yet v + d2 b stays positive for every v above a positive b.
PengRobinson::PengRobinson()
    : KwongPengRedlichRobinsonSoave(0.4572355289, 0.0777960739, 0.25321709393744,
                                    1.0 + std::sqrt(2.0), 1.0 - std::sqrt(2.0)) {}

PengRobinson::~PengRobinson() = default;

Value PengRobinson::m(const Value& omega) const { return pengRobinsonSlope(omega); }

// The lambda fixes the double version of the slope, including its switch at omega = 0.5, which is
// decided separately for each component in the loop of plainA.
bool PengRobinson::a(std::size_t n, double T, const double* Tc, const double* Pc,
                     const double* omega, double* ai, double* dadT, double* d2adT2) const {
  plainA([](double w) { return pengRobinsonSlope(w); }, n, T, Tc, Pc, omega, ai, dadT, d2adT2);
  return true;
}

}  // namespace Phase::EosCubic
