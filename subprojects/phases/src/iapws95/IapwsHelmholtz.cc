// The IAPWS-95 Helmholtz energy: the coefficient table, phi0 and phir as plain functions,
// and their twins on derivative records. The twins form each term from its delta and tau
// factors and apply the chain rule to the records' seeds once (idealRecord,
// residualRecord); the non-analytic terms, which do not separate, run on records
// (addNonAnalytic, one template for both). The tests hold the twins to the plain functions.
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
      // One power of the base for the value, the partial e u^(e-1) and its own slope
      // e (e-1) u^(e-2), which carries the outer derivatives of the partial.
      const double p2 = std::pow(base, e - 2), p1 = p2 * base;
      if (std::isfinite(p2)) {
        r.v = u.v * (e * p1);
        r.v.Val() = p1 * base;
        partial = u.v * (e * (e - 1) * p2);
        partial.Val() = e * p1;
      } else {  // a base so small that u^(e-2) overflows while u^e does not
        r.v = pow(u.v, e);
        partial = e * pow(u.v, e - 1);
      }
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

double idealPart(double delta, double tau) {
  double s = 0;
  for (int i = 4; i <= 8; ++i) s += kIdealN[i] * log(1.0 - exp(-kIdealGamma[i] * tau));
  return log(delta) + kIdealN[1] + kIdealN[2] * tau + kIdealN[3] * log(tau) + s;
}

// Terms 55 and 56, added to the running sum in index order.
template <class N>
void addNonAnalytic(N& sum, const N& delta, const N& tau) {
  const N h = square(delta - 1.0);
  const N theta = (1.0 - tau) + kANonAnalytic * pow(h, 1.0 / (2.0 * kBetaNonAnalytic));
  const N Delta = square(theta) + kBNonAnalytic * pow(h, kANonAnalyticExp);
  for (int k = 1; k <= 2; ++k) {
    const N psi = exp(-kCNonAnalytic[k] * h - kDNonAnalytic[k] * square(tau - 1.0));
    sum += kNNonAnalytic[k] * (pow(Delta, kBNonAnalyticExp[k]) * delta * psi);
  }
}

double residualPart(double delta, double tau) {
  double sum = 0;
  for (int i = 1; i <= 7; ++i) sum += kN[i] * (pow(delta, kD[i]) * pow(tau, kT[i]));
  for (int i = 8; i <= 51; ++i)
    sum += kN[i] * (pow(delta, kD[i]) * pow(tau, kT[i]) * exp(-pow(delta, kC[i])));
  for (int k = 1; k <= 3; ++k)
    sum += kNGauss[k] * (pow(delta, kDGauss) * pow(tau, kTGauss[k]) *
                         exp(-kAlphaGauss * square(delta - kEpsilonGauss) -
                             kBetaGauss[k] * square(tau - kGammaGauss[k])));
  addNonAnalytic(sum, delta, tau);
  return sum;
}

// Terms 1 to 54 are products of a function of delta and one of tau. Each factor is formed
// with its own derivative (numbers of one variable), the term's two partials follow from
// them, and the chain rule to the records' seeds is applied once to the sums: the same
// derivatives as record arithmetic term by term, at a third of the operations.
struct Uni {
  Active v, d;  // the factor and its derivative in its one variable
};

// x^e and e x^(e-1); at a zero base the slope is the run-time's exceptional partial (0),
// also where e >= 1.
Uni power(const Active& x, double e) {
  const double base = x.val();
  Uni r;
  if (base == 0) {
    r.v = pow(x, e);
    Active dy;
    adintr_pow(1, 0, 0, &r.d, &dy);
    if (e >= 1) r.d = 0.0;
    return r;
  }
  // One power of the base for the factor, its slope and the slope's own outer derivatives.
  const double p2 = std::pow(base, e - 2), p1 = p2 * base;
  if (!std::isfinite(p2)) {  // a base so small that x^(e-2) overflows while x^e does not
    r.v = pow(x, e);
    r.d = e * pow(x, e - 1);
    return r;
  }
  // In place: no temporaries for the two numbers.
  r.v = x;
  r.v *= e * p1;
  r.v.Val() = p1 * base;
  r.d = x;
  r.d *= e * (e - 1) * p2;
  r.d.Val() = e * p1;
  return r;
}

// a * exp(arg) where arg has the slope argSlope.
Uni timesExp(Uni a, const Active& arg, const Active& argSlope) {
  const Active e = exp(arg);
  a.d += a.v * argSlope;
  a.d *= e;
  a.v *= e;
  return a;
}

// phi0 = ln delta + (a function of tau): its two partials 1/delta and the tau slope, the
// chain rule to the seeds applied once; the value is summed in the plain function's order.
Rec idealRecord(const Rec& delta, const Rec& tau) {
  const Active& tv = tau.v;
  Active s(0.0), st(0.0);
  for (int i = 4; i <= 8; ++i) {
    const Active e = exp(-kIdealGamma[i] * tv);
    const Active oneLess = 1.0 - e;
    s += kIdealN[i] * log(oneLess);
    st += (kIdealN[i] * kIdealGamma[i]) * (e / oneLess);
  }
  Rec sum;
  sum.v = log(delta.v) + kIdealN[1] + kIdealN[2] * tv + kIdealN[3] * log(tv) + s;
  const Active Fd = 1.0 / delta.v;
  const Active Ft = kIdealN[2] + kIdealN[3] / tv + st;
  for (int j = 0; j < Rec::count(); ++j) sum.g[j] = Fd * delta.g[j] + Ft * tau.g[j];
  return sum;
}

Rec residualRecord(const Rec& delta, const Rec& tau) {
  const Active& dv = delta.v;
  const Active& tv = tau.v;
  Active F(0.0), Fd(0.0), Ft(0.0);
  auto add = [&](double n, Uni D, const Uni& T) {
    D.v *= n;
    D.d *= n;
    Ft += D.v * T.d;
    D.v *= T.v;
    F += D.v;
    D.d *= T.v;
    Fd += D.d;
  };
  for (int i = 1; i <= 7; ++i) add(kN[i], power(dv, kD[i]), power(tv, kT[i]));
  for (int i = 8; i <= 51; ++i) {
    const Uni c = power(dv, kC[i]);
    add(kN[i], timesExp(power(dv, kD[i]), -c.v, -c.d), power(tv, kT[i]));
  }
  for (int k = 1; k <= 3; ++k) {
    const Active q = dv - double(kEpsilonGauss), r = tv - kGammaGauss[k];
    const Uni D = timesExp(power(dv, kDGauss), -kAlphaGauss * (q * q), -2.0 * kAlphaGauss * q);
    const Uni T =
        timesExp(power(tv, kTGauss[k]), -kBetaGauss[k] * (r * r), -2.0 * kBetaGauss[k] * r);
    add(kNGauss[k], D, T);
  }
  Rec sum;
  sum.v = F;
  for (int j = 0; j < Rec::count(); ++j) sum.g[j] = Fd * delta.g[j] + Ft * tau.g[j];
  addNonAnalytic(sum, delta, tau);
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
  if (idealFileId == 0) adintr_ehsfid(&idealFileId, "../subprojects/phases/src/Iapws", "ad_aphiig");
  idealRecord(Rec(delta), Rec(tau)).store(result);
}

void Iapws::ad_aphir(DERIV_TYPE_IAPWS* result, DERIV_TYPE_IAPWS delta, DERIV_TYPE_IAPWS tau) const {
  if (residualFileId == 0)
    adintr_ehsfid(&residualFileId, "../subprojects/phases/src/Iapws", "ad_aphir");
  residualRecord(Rec(delta), Rec(tau)).store(result);
}

}  // namespace Phase
