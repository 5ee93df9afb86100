// The IAPWS-95 Helmholtz energy: the coefficient table, phi0 and phir as plain functions,
// and their twins on derivative records. One template holds the term sequence, so the plain
// functions and the twins cannot drift apart.
#include <cmath>

#include "orvan/phases/Iapws.h"
#include "orvan/value/ActiveInitializer.h"

namespace Phase {
namespace {

#include "IapwsCoefficients.inc"

using Active = GenericActive<double>;

// A record in arithmetic: value and gradient by the chain rule, over the entries below the
// IAPWS-95 direction count. Coefficients enter as plain doubles, whose gradient is 0.
struct Rec {
  Active v;
  Active g[2];

  static int count() { return ad_grad_size_iapws; }
  explicit Rec(double x = 0) : v(x) {}
  explicit Rec(const DERIV_TYPE_IAPWS& r) : v(r.value) {
    for (int j = 0; j < count(); ++j) g[j] = r.grad[j];
  }

  Rec& operator+=(const Rec& b) {
    v += b.v;
    for (int j = 0; j < count(); ++j) g[j] += b.g[j];
    return *this;
  }
  friend Rec operator+(Rec a, const Rec& b) { return a += b; }
  friend Rec operator-(Rec a, const Rec& b) {
    a.v -= b.v;
    for (int j = 0; j < count(); ++j) a.g[j] -= b.g[j];
    return a;
  }
  friend Rec operator*(const Rec& a, const Rec& b) {
    Rec r;
    r.v = a.v * b.v;
    for (int j = 0; j < count(); ++j) r.g[j] = a.g[j] * b.v + a.v * b.g[j];
    return r;
  }
  friend Rec operator*(double c, Rec a) {
    a.v *= c;
    for (int j = 0; j < count(); ++j) a.g[j] *= c;
    return a;
  }
  friend Rec operator+(double c, Rec a) {
    a.v += c;
    return a;
  }
  friend Rec operator+(Rec a, double c) { return c + std::move(a); }
  friend Rec operator-(double c, const Rec& a) { return c + (-1.0 * a); }
  friend Rec operator-(const Rec& a, double c) { return a + Rec(-c); }
  friend Rec operator-(const Rec& a) { return -1.0 * a; }
  friend Rec exp(Rec a) {
    a.v = exp(std::move(a.v));
    for (int j = 0; j < count(); ++j) a.g[j] *= a.v;
    return a;
  }
  friend Rec log(Rec a) {
    for (int j = 0; j < count(); ++j) a.g[j] /= a.v;
    a.v = log(std::move(a.v));
    return a;
  }
  // u^e for a constant exponent. At a zero base the partial is the run-time's exceptional
  // one (0), and 0 as well where e >= 1: a finite slope instead of 0 * infinity.
  friend Rec pow(const Rec& u, double e) {
    Rec r;
    const double base = u.v.val();
    Active partial;
    if (base == 0) {
      r.v = pow(u.v, e);
      Active dy;
      adintr_pow(1, 0, 0, &partial, &dy);
      if (e >= 1) partial = 0.0;
    } else {
      // u^(e-1) once for both the value and the partial.
      const Active p = pow(u.v, e - 1);
      r.v = p * u.v;
      partial = e * p;
    }
    for (int j = 0; j < count(); ++j) r.g[j] = partial * u.g[j];
    return r;
  }

  void store(DERIV_TYPE_IAPWS* out) const {
    for (int j = 0; j < count(); ++j) out->grad[j] = g[j];
    out->value = v;
  }
};

inline double square(double x) { return x * x; }
inline Rec square(const Rec& x) { return x * x; }
using std::exp;
using std::log;
using std::pow;

template <class N>
N idealPart(const N& delta, const N& tau) {
  N s(0.0);
  for (int i = 4; i <= 8; ++i)
    s += kIdealN[i] * log(1.0 - exp(-kIdealGamma[i] * tau));
  return log(delta) + kIdealN[1] + kIdealN[2] * tau + kIdealN[3] * log(tau) + s;
}

template <class N>
N residualPart(const N& delta, const N& tau) {
  N sum(0.0);
  for (int i = 1; i <= 7; ++i) sum += kN[i] * (pow(delta, kD[i]) * pow(tau, kT[i]));
  for (int i = 8; i <= 51; ++i)
    sum += kN[i] * (pow(delta, kD[i]) * pow(tau, kT[i]) * exp(-pow(delta, kC[i])));
  for (int k = 1; k <= 3; ++k)
    sum += kNGauss[k] * (pow(delta, kDGauss) * pow(tau, kTGauss[k]) *
                         exp(-kAlphaGauss * square(delta - kEpsilonGauss) -
                             kBetaGauss[k] * square(tau - kGammaGauss[k])));
  const N h = square(delta - 1.0);
  const N theta = (1.0 - tau) + kANonAnalytic * pow(h, 1.0 / (2.0 * kBetaNonAnalytic));
  const N Delta = square(theta) + kBNonAnalytic * pow(h, kANonAnalyticExp);
  for (int k = 1; k <= 2; ++k) {
    const N psi = exp(-kCNonAnalytic[k] * h - kDNonAnalytic[k] * square(tau - 1.0));
    sum += kNNonAnalytic[k] * (pow(Delta, kBNonAnalyticExp[k]) * delta * psi);
  }
  return sum;
}

// Process-wide identifiers by which the twins announce their source; they stay 0.
int idealFileId = 0;
int residualFileId = 0;

}  // namespace

Iapws::Data::Data() {
  for (int i = 1; i <= 8; ++i) {
    nIdeal[i] = kIdealN[i];
    gammaIdeal[i] = kIdealGamma[i];
  }
  for (int i = 1; i <= 51; ++i) {
    c[i] = kC[i];
    d[i] = kD[i];
    t[i] = kT[i];
    n[i] = kN[i];
  }
  for (int k = 1; k <= 3; ++k) {
    tGauss[k] = kTGauss[k];
    betaGauss[k] = kBetaGauss[k];
    nGauss[k] = kNGauss[k];
    gammaGauss[k] = kGammaGauss[k];
  }
  for (int k = 1; k <= 2; ++k) {
    bNonAnalytic[k] = kBNonAnalyticExp[k];
    nNonAnalytic[k] = kNNonAnalytic[k];
    CNonAnalytic[k] = kCNonAnalytic[k];
    DNonAnalytic[k] = kDNonAnalytic[k];
  }
  dGauss = kDGauss;
  alphaGauss = kAlphaGauss;
  epsilonGauss = kEpsilonGauss;
  aNonAnalytic = kANonAnalyticExp;
  BNonAnalytic = kBNonAnalytic;
  ANonAnalytic = kANonAnalytic;
  betaNonAnalytic = kBetaNonAnalytic;
  Rgas = Riapws;
  M = 18.015268;
  rhoc = 322;
  Tc = 647.096;
  Pc = 22055000;
}

// Zero-initialised first (entry 0 of every array stays 0), then filled at load.
const Iapws::Data Iapws::data_;

double Iapws::aphiig(double delta, double tau) const { return idealPart(delta, tau); }

double Iapws::aphir(double delta, double tau) const { return residualPart(delta, tau); }

void Iapws::ad_aphiig(DERIV_TYPE_IAPWS* result, DERIV_TYPE_IAPWS delta,
                      DERIV_TYPE_IAPWS tau) const {
  if (idealFileId == 0)
    adintr_ehsfid(&idealFileId, "../subprojects/phases/src/Iapws", "ad_aphiig");
  idealPart(Rec(delta), Rec(tau)).store(result);
}

void Iapws::ad_aphir(DERIV_TYPE_IAPWS* result, DERIV_TYPE_IAPWS delta,
                     DERIV_TYPE_IAPWS tau) const {
  if (residualFileId == 0)
    adintr_ehsfid(&residualFileId, "../subprojects/phases/src/Iapws", "ad_aphir");
  residualPart(Rec(delta), Rec(tau)).store(result);
}

}  // namespace Phase
