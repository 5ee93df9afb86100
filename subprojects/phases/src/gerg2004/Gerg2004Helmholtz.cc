// The GERG-2004 Helmholtz energy, once for both number types: the formulas are templates
// over N, instantiated with automatic-derivative numbers (the plain functions) and with Rec,
// a derivative record in arithmetic (the twins). Where the work is, the twins take a shorter
// road to the same derivatives: the term sums form their value and first and second delta
// and tau derivatives on plain numbers and apply the chain rule once per sum, and the two
// VTn twins, which the mixture properties run at every evaluation, form the partials of
// N alpha in V, T and the amounts in closed form and combine the inputs' gradients with
// them in one pass. The tests hold every twin to its plain function.
#include <cmath>
#include <utility>

#include "orvan/core/Vector.h"
#include "orvan/phases/Gerg2004Helmholtz.h"
#include "orvan/value/ActiveInitializer.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace Phase {

namespace {

int count() { return ad_grad_size; }

// A record in arithmetic: every operation forms its local partials and combines the
// operands' gradients with them, over the entries below the direction count. Plain doubles
// are constants with zero gradient.
struct Rec {
  Active v;
  Active g[20];

  Rec() = default;
  explicit Rec(double c) : v(c) {}
  explicit Rec(const DERIV& r) : v(r.value) {
    for (int j = 0; j < count(); ++j) g[j] = r.grad[j];
  }
  void store(DERIV* out) const {
    for (int j = 0; j < count(); ++j) out->grad[j] = g[j];
    out->value = v;
  }
};

Rec chain(Active value, const Active& p, const Rec& a) {
  Rec r;
  r.v = std::move(value);
  for (int j = 0; j < count(); ++j) r.g[j] = p * a.g[j];
  return r;
}

Rec chain(Active value, const Active& pa, const Rec& a, const Active& pb, const Rec& b) {
  Rec r;
  r.v = std::move(value);
  for (int j = 0; j < count(); ++j) r.g[j] = pa * a.g[j] + pb * b.g[j];
  return r;
}

Rec operator+(const Rec& a, const Rec& b) {
  Rec r;
  r.v = a.v + b.v;
  for (int j = 0; j < count(); ++j) r.g[j] = a.g[j] + b.g[j];
  return r;
}
Rec operator-(const Rec& a, const Rec& b) {
  Rec r;
  r.v = a.v - b.v;
  for (int j = 0; j < count(); ++j) r.g[j] = a.g[j] - b.g[j];
  return r;
}
Rec operator*(const Rec& a, const Rec& b) { return chain(a.v * b.v, b.v, a, a.v, b); }
Rec operator/(const Rec& a, const Rec& b) {
  Active q = a.v / b.v;
  const Active pb = -(q / b.v);
  return chain(std::move(q), 1.0 / b.v, a, pb, b);
}
Rec operator*(double c, const Rec& a) { return chain(c * a.v, Active(c), a); }
Rec operator*(const Rec& a, double c) { return c * a; }
Rec operator/(const Rec& a, double c) { return chain(a.v / c, Active(1.0 / c), a); }
Rec operator/(double c, const Rec& b) {
  Active q = c / b.v;
  const Active p = -(q / b.v);
  return chain(std::move(q), p, b);
}
Rec operator+(const Rec& a, double c) {
  Rec r(a);
  r.v += c;
  return r;
}
Rec operator-(const Rec& a) { return chain(-a.v, Active(-1.0), a); }
Rec exp(const Rec& a) {
  Active e = exp(a.v);
  const Active p = e;
  return chain(std::move(e), p, a);
}
Rec log(const Rec& a) { return chain(log(a.v), 1.0 / a.v, a); }
Rec sinh(const Rec& a) { return chain(sinh(a.v), cosh(a.v), a); }
Active absval(const Active& a) { return fabs(a); }
// |x|: partial 1 above 0, -1 below, and the run-time's exceptional partial (0) at 0 or for
// not a number.
Rec absval(const Rec& a) {
  Active p;
  Active value = a.v;
  if (a.v.val() > 0)
    p = 1.0;
  else if (a.v.val() < 0) {
    p = -1.0;
    value = -a.v;
  } else
    adintr_fabs(1, 0, 0, &p);
  return chain(std::move(value), p, a);
}

double valueOf(const Active& a) { return a.val(); }
double valueOf(const Rec& r) { return r.v.val(); }

// Whether an entry takes part in the residual part and the reducing functions: present
// (> 0) or exactly 0, whose terms add nothing to the value but their composition
// derivative. Negative and not-a-number entries are left out.
bool counts(double x) { return x >= 0; }
// A pair takes part when both count and one is present; two zero entries would divide 0 by 0
// and bring nothing.
bool pairCounts(double xi, double xj) { return counts(xi) && counts(xj) && (xi > 0 || xj > 0); }

// Whether a zero entry carries a derivative to bring; one without any adds nothing at all,
// and the plain functions skip it as a present-only sum would.
bool carries(const Active& a) { return BaseActive::context() != 0 && a.dernorm() != 0; }
bool carries(const Rec& r) {
  for (int j = 0; j < count(); ++j)
    if (r.g[j].val() != 0 || carries(r.g[j])) return true;
  return carries(r.v);
}
template <class N>
bool counts(const N& x) {
  const double v = valueOf(x);
  return v > 0 || (v == 0 && carries(x));
}
template <class N>
bool pairCounts(const N& xi, const N& xj) {
  return counts(xi) && counts(xj) && (valueOf(xi) > 0 || valueOf(xj) > 0);
}

// x^y for a constant y on plain numbers, with its first and second derivatives. A non-zero
// base forms the value as x^(y-2) x x from one power; at a zero base both derivatives are
// the run-time's exceptional partial (0), and below zero the slope is y x^(y-1).
struct Power {
  double v, d1, d2;
};

// x^k for a small whole k by multiplication: the exponents of delta are whole numbers and
// need no pow, which is most of the work of a term sum.
double wholePower(double x, int k) {
  double r = 1;
  for (int i = 0; i < (k < 0 ? -k : k); ++i) r *= x;
  return k < 0 ? 1 / r : r;
}

Power power(double x, double y) {
  if (x != 0) {
    const bool whole = y == std::floor(y) && std::fabs(y) <= 16;
    const double p2 = whole ? wholePower(x, static_cast<int>(y) - 2) : std::pow(x, y - 2);
    if (std::isfinite(p2)) return {p2 * x * x, y * (p2 * x), y * (y - 1) * p2};
    // A base so small that x^(y-2) overflows while x^y does not.
    return {std::pow(x, y), y * std::pow(x, y - 1), y * (y - 1) * std::pow(x, y - 2)};
  }
  Active dx, dy;
  adintr_pow(1, 0, 0, &dx, &dy);
  return {std::pow(x, y), y >= 1 ? 0.0 : dx.val(), 0.0};
}

// A term sum with its partials in delta and tau; each carries the outer derivatives that
// delta and tau bring.
struct Sum {
  Active value, dDelta, dTau;
};

// A term sum on plain numbers: value, first and second derivatives in delta and tau.
struct Plain {
  double v = 0, d = 0, t = 0, dd = 0, dt = 0, tt = 0;
  // Adds n D(delta) T(tau) with D = delta^d E(delta), E and its two derivatives given.
  void add(double n, const Power& pd, double E, double E1, double E2, const Power& pt) {
    const double D = pd.v * E, D1 = pd.d1 * E + pd.v * E1,
                 D2 = pd.d2 * E + 2 * pd.d1 * E1 + pd.v * E2;
    v += n * D * pt.v;
    d += n * D1 * pt.v;
    t += n * D * pt.d1;
    dd += n * D2 * pt.v;
    dt += n * D1 * pt.d1;
    tt += n * D * pt.d2;
  }
  // Each number with the outer derivatives of delta and tau by the chain rule.
  Sum toSum(const Active& delta, const Active& tau) const {
    auto make = [&](double value, double a, double b) {
      Active r = delta * a;
      r += tau * b;
      r.Val() = value;
      return r;
    };
    return {make(v, d, t), make(d, dd, dt), make(t, dt, tt)};
  }
};

Sum sumPt(const polynomial_term* terms, const Active& delta, const Active& tau, int K) {
  Plain s;
  const double x = delta.val(), y = tau.val();
  for (int k = 0; k < K; ++k) {
    const polynomial_term& t = terms[k];
    s.add(t.n, power(x, t.d), 1, 0, 0, power(y, t.t));
  }
  return s.toSum(delta, tau);
}

Sum sumEt(const exponential_term* terms, const Active& delta, const Active& tau, int K) {
  Plain s;
  const double x = delta.val(), y = tau.val();
  for (int k = 0; k < K; ++k) {
    const exponential_term& t = terms[k];
    const Power c = power(x, t.c);
    const double E = std::exp(-c.v);
    s.add(t.n, power(x, t.d), E, -c.d1 * E, (c.d1 * c.d1 - c.d2) * E, power(y, t.t));
  }
  return s.toSum(delta, tau);
}

Sum sumDet(const double_exponential_term* terms, const Active& delta, const Active& tau, int K) {
  Plain s;
  const double x = delta.val(), y = tau.val();
  for (int k = 0; k < K; ++k) {
    const double_exponential_term& t = terms[k];
    const double E =
        std::exp(-t.eta * ((x - t.epsilon) * (x - t.epsilon)) - t.beta * (x - t.gamma));
    const double q1 = -2 * t.eta * (x - t.epsilon) - t.beta, q2 = -2 * t.eta;
    s.add(t.n, power(x, t.d), E, q1 * E, (q1 * q1 + q2) * E, power(y, t.t));
  }
  return s.toSum(delta, tau);
}

Rec toRecord(const Sum& s, const Rec& delta, const Rec& tau) {
  return chain(s.value, s.dDelta, delta, s.dTau, tau);
}

// The term sums of the plain functions, on the numbers' own arithmetic.
Active termPt(const polynomial_term* terms, const Active& delta, const Active& tau, int K) {
  return calculate_pt(terms, delta, tau, K);
}
Active termEt(const exponential_term* terms, const Active& delta, const Active& tau, int K) {
  return calculate_et(terms, delta, tau, K);
}
Active termDet(const double_exponential_term* terms, const Active& delta, const Active& tau,
               int K) {
  return calculate_det(terms, delta, tau, K);
}
Rec termPt(const polynomial_term* terms, const Rec& delta, const Rec& tau, int K) {
  return toRecord(sumPt(terms, delta.v, tau.v, K), delta, tau);
}
Rec termEt(const exponential_term* terms, const Rec& delta, const Rec& tau, int K) {
  return toRecord(sumEt(terms, delta.v, tau.v, K), delta, tau);
}
Rec termDet(const double_exponential_term* terms, const Rec& delta, const Rec& tau, int K) {
  return toRecord(sumDet(terms, delta.v, tau.v, K), delta, tau);
}

// The ideal-gas factor R*/R of the temperature terms: the value multiplied by 8.31451 and
// divided by 8.314472, each gradient entry multiplied by the ratio.
Active rstar(const Active& s) { return s * 8.31451 / 8.314472; }
Rec rstar(const Rec& s) {
  Rec r;
  r.v = s.v * 8.31451 / 8.314472;
  for (int j = 0; j < count(); ++j) r.g[j] = s.g[j] * RstarOverR;
  return r;
}

template <class N>
N coshypT(const N& x) {
  const N e1 = exp(x);
  const N e2 = exp(-x);
  return (e1 + e2) / 2.0;
}

template <class N>
N alpha0oT(const N& delta, const N& tau, const ideal_gas& c) {
  const double* n = c.n0_k;
  const double* th = c.theta0_k;
  N s = n[1] * tau + n[0];
  s = s + n[2] * log(tau);
  // A theta of 0 marks an absent term; one that is not a number counts as present.
  if (th[0] != 0) s = s + n[3] * log(absval(sinh(th[0] * tau)));
  if (th[2] != 0) s = s + n[5] * log(absval(sinh(th[2] * tau)));
  if (th[1] != 0) s = s - n[4] * log(absval(coshypT(th[1] * tau)));
  if (th[3] != 0) s = s - n[6] * log(absval(coshypT(th[3] * tau)));
  return log(delta) + rstar(s);
}

template <class N>
N alpha0T(const N& rho, const N& T, const N* x) {
  N s(0.0);
  for (int i = 0; i < gergComponents; ++i) {
    if (!(valueOf(x[i]) > 0)) continue;
    const N tau = pcp[i].Tc / T;
    const N delta = rho / pcp[i].rhoc;
    s = s + x[i] * (alpha0oT(delta, tau, pcp[i].ideal) + log(x[i]));
  }
  return s;
}

// sum x_i^2 q_i + sum_{i<j} 2 x_i x_j beta gamma (x_i + x_j)/(beta^2 x_i + x_j) q_ij: the
// common shape of 1/rhor and Tr.
template <class N, class Pure, class Pair>
N reducingSum(const N* x, Pure pure, Pair pair) {
  N s(0.0);
  for (int i = 0; i < gergComponents; ++i)
    if (valueOf(x[i]) > 0) s = s + (x[i] * x[i]) * pure(i);
  for (int i = 0; i + 1 < gergComponents; ++i) {
    if (!counts(x[i])) continue;
    for (int j = i + 1; j < gergComponents; ++j) {
      if (!pairCounts(x[i], x[j])) continue;
      double beta, gamma, q;
      pair(f(i, j), beta, gamma, q);
      s = s +
          (2.0 * (x[i] * x[j])) * (beta * gamma) * (x[i] + x[j]) / (beta * beta * x[i] + x[j]) * q;
    }
  }
  return s;
}

template <class N>
N rhorT(const N* x) {
  const N s = reducingSum(
      x, [](int i) { return 1.0 / pcp[i].rhoc; },
      [](int p, double& beta, double& gamma, double& q) {
        beta = rp[p].betaV;
        gamma = rp[p].gammaV;
        q = rhocij[p] / 8;
      });
  return 1.0 / s;
}

template <class N>
N TrT(const N* x) {
  return reducingSum(
      x, [](int i) { return pcp[i].Tc; },
      [](int p, double& beta, double& gamma, double& q) {
        beta = rp[p].betaT;
        gamma = rp[p].gammaT;
        q = Tcij[p];
      });
}

// The stored count, never beyond the terms the record holds.
template <class Terms>
int held(int K, const Terms& terms) {
  return K < static_cast<int>(terms.size()) ? K : static_cast<int>(terms.size());
}

template <class N>
N alpharT(const N& delta, const N& tau, const N* x) {
  N s(0.0);
  for (int i = 0; i < gergComponents; ++i) {
    if (!counts(x[i])) continue;
    const ComponentPure& c = pcp[i];
    s = s + x[i] * termPt(c.pt.data(), delta, tau, held(c.Kpol, c.pt));
    s = s + x[i] * termEt(c.et.data(), delta, tau, held(c.Kexp, c.et));
  }
  for (int i = 0; i + 1 < gergComponents; ++i) {
    if (!counts(x[i])) continue;
    for (int j = i + 1; j < gergComponents; ++j) {
      if (!pairCounts(x[i], x[j])) continue;
      const binary& b = bp[f(i, j)];
      if (b.Kpol != 0)
        s = s + (x[i] * x[j]) * b.F * termPt(b.pt.data(), delta, tau, held(b.Kpol, b.pt));
      if (b.Kexp != 0)
        s = s + (x[i] * x[j]) * b.F * termDet(b.det.data(), delta, tau, held(b.Kexp, b.det));
    }
  }
  return s;
}

template <class N>
N alphaT(const N& rho, const N& T, const N* x) {
  const N a0 = alpha0T(rho, T, x);
  const N rr = rhorT(x);
  const N tr = TrT(x);
  const N delta = rho / rr;
  const N tau = tr / T;
  return a0 + alpharT(delta, tau, x);
}

template <class N>
N amountTotal(const N* n, N* x) {
  N total(0.0);
  for (int i = 0; i < gergComponents; ++i) total = total + n[i];
  for (int i = 0; i < gergComponents; ++i) x[i] = n[i] / total;
  return total;
}

template <class N>
N alpha0VTnT(const N& V, const N& T, const N* n) {
  N x[gergComponents];
  const N total = amountTotal(n, x);
  const N rho = total / V;
  return total * alpha0T(rho, T, x);
}

// ---- the VTn twins: local partials, then the chain rule to the inputs' gradients once ----
//
// N alpha over (V, T, n) has closed-form partials in V, T and each amount once the term
// sums carry their delta and tau slopes and the reducing functions their composition
// slopes. The twins form these partials on plain numbers (each with its outer derivatives)
// and combine the inputs' gradients with them in one pass: the same derivatives as record
// arithmetic statement by statement, at a fraction of the work. As in the plain functions,
// an amount of exactly 0 brings its composition derivative to the residual part and the
// reducing functions, and a negative or not-a-number amount takes part only through N.

// Whether a gradient entry adds anything: seeds leave most entries exactly 0, with no
// outer derivatives (none at all while the derivative context has no directions), and
// skipping those saves most of the chain rule.
void fromPartials(DERIV* out, Active value, const Active& pV, const DERIV& V, const Active& pT,
                  const DERIV& T, const Active* pn, const DERIV* n) {
  const bool outer = BaseActive::context() != 0;
  auto adds = [outer](const Active& g) { return g.val() != 0 || (outer && g.dernorm() != 0); };
  for (int j = 0; j < count(); ++j) {
    Active g(0.0);
    if (adds(V.grad[j])) g += pV * V.grad[j];
    if (adds(T.grad[j])) g += pT * T.grad[j];
    for (int k = 0; k < gergComponents; ++k)
      if (adds(n[k].grad[j])) g += pn[k] * n[k].grad[j];
    out->grad[j] = std::move(g);
  }
  out->value = std::move(value);
}

// The amounts as fractions of N, which of them are present and which take part in the
// residual part's derivatives.
struct Fractions {
  Active N{0.0};
  Active x[gergComponents];
  bool present[gergComponents];
  bool counted[gergComponents];
  explicit Fractions(const DERIV* n) {
    for (int i = 0; i < gergComponents; ++i) N += n[i].value;
    for (int i = 0; i < gergComponents; ++i) {
      x[i] = n[i].value / N;
      present[i] = x[i].val() > 0;
      counted[i] = counts(x[i].val());
    }
  }
  bool pair(int i, int j) const { return pairCounts(x[i].val(), x[j].val()); }
};

// The reducing sum (1/rhor or Tr) with its slopes along the counted fractions. The sum, its
// gradient and its Hessian in x are formed on plain numbers; the outer derivatives of the
// sum and of each slope follow from the fractions' by the chain rule.
Active reducingWithSlopes(const Fractions& fr, bool density, Active* slope) {
  constexpr int n = gergComponents;
  double x[n], Y = 0, g[n] = {}, H[n][n] = {};
  for (int i = 0; i < n; ++i) {
    x[i] = fr.x[i].val();
    if (!fr.counted[i]) continue;
    const double q = density ? 1.0 / pcp[i].rhoc : pcp[i].Tc;
    Y += x[i] * x[i] * q;
    g[i] = 2.0 * q * x[i];
    H[i][i] = 2.0 * q;
  }
  for (int i = 0; i + 1 < n; ++i) {
    if (!fr.counted[i]) continue;
    for (int j = i + 1; j < n; ++j) {
      if (!fr.pair(i, j)) continue;
      const int p = f(i, j);
      const double beta = density ? rp[p].betaV : rp[p].betaT;
      const double gamma = density ? rp[p].gammaV : rp[p].gammaT;
      const double q = 2.0 * (beta * gamma) * (density ? rhocij[p] / 8 : Tcij[p]);
      const double b2 = beta * beta, xi = x[i], xj = x[j];
      // q u/w with u = x_i x_j (x_i + x_j), w = beta^2 x_i + x_j.
      const double u = xi * xj * (xi + xj), w = b2 * xi + xj, w2 = w * w;
      const double ui = xj * (2 * xi + xj), uj = xi * (xi + 2 * xj);
      const double uii = 2 * xj, ujj = 2 * xi, uij = 2 * (xi + xj);
      const double gi = (ui * w - u * b2) / w2, gj = (uj * w - u) / w2;
      Y += q * u / w;
      g[i] += q * gi;
      g[j] += q * gj;
      H[i][i] += q * ((uii * w + ui * b2 - ui * b2) / w2 - 2 * gi * b2 / w);
      H[j][j] += q * ((ujj * w + uj - uj) / w2 - 2 * gj / w);
      const double hij = (uij * w + ui * 1 - uj * b2) / w2 - 2 * gi * 1 / w;
      H[i][j] += q * hij;
      H[j][i] += q * hij;
    }
  }
  auto chained = [&](double value, const double* row) {
    Active r(0.0);
    for (int j = 0; j < n; ++j)
      if (fr.counted[j] && row[j] != 0) r += fr.x[j] * row[j];
    r.Val() = value;
    return r;
  };
  for (int i = 0; i < n; ++i) slope[i] = fr.counted[i] ? chained(g[i], H[i]) : Active(0.0);
  return chained(Y, g);
}

Sum operator+(Sum a, const Sum& b) {
  a.value += b.value;
  a.dDelta += b.dDelta;
  a.dTau += b.dTau;
  return a;
}

void alpharVTn(DERIV* out, const DERIV& Vr, const DERIV& Trec, const DERIV* n) {
  const Active& V = Vr.value;
  const Active& T = Trec.value;
  const Fractions fr(n);
  Active dS[gergComponents], dY[gergComponents];
  const Active S = reducingWithSlopes(fr, true, dS);
  const Active Y = reducingWithSlopes(fr, false, dY);
  const Active rr = 1.0 / S;
  const Active delta = (fr.N / rr) / V;
  const Active tau = Y / T;
  Active a(0.0), ad(0.0), at(0.0), dax[gergComponents];
  for (int i = 0; i < gergComponents; ++i) {
    dax[i] = 0.0;
    if (!fr.counted[i]) continue;
    const ComponentPure& c = pcp[i];
    const Sum p = sumPt(c.pt.data(), delta, tau, held(c.Kpol, c.pt)) +
                  sumEt(c.et.data(), delta, tau, held(c.Kexp, c.et));
    a += fr.x[i] * p.value;
    ad += fr.x[i] * p.dDelta;
    at += fr.x[i] * p.dTau;
    dax[i] += p.value;
  }
  for (int i = 0; i + 1 < gergComponents; ++i) {
    if (!fr.counted[i]) continue;
    for (int j = i + 1; j < gergComponents; ++j) {
      if (!fr.pair(i, j)) continue;
      const binary& b = bp[f(i, j)];
      if (b.Kpol == 0 && b.Kexp == 0) continue;
      Sum p{Active(0.0), Active(0.0), Active(0.0)};
      if (b.Kpol != 0) p = p + sumPt(b.pt.data(), delta, tau, held(b.Kpol, b.pt));
      if (b.Kexp != 0) p = p + sumDet(b.det.data(), delta, tau, held(b.Kexp, b.det));
      const Active w = (fr.x[i] * fr.x[j]) * b.F;
      a += w * p.value;
      ad += w * p.dDelta;
      at += w * p.dTau;
      dax[i] += (fr.x[j] * b.F) * p.value;
      dax[j] += (fr.x[i] * b.F) * p.value;
    }
  }
  // Along n_k the fractions move by (delta_ik - x_i)/N; delta = N S(x)/V and tau = Tr(x)/T
  // move with them.
  Active sx(0.0), sS(0.0), sY(0.0);
  for (int i = 0; i < gergComponents; ++i) {
    if (!fr.counted[i]) continue;
    sx += fr.x[i] * dax[i];
    sS += fr.x[i] * dS[i];
    sY += fr.x[i] * dY[i];
  }
  Active pn[gergComponents];
  for (int k = 0; k < gergComponents; ++k) {
    const Active ddelta = S / V + (dS[k] - sS) / V;
    const Active dtau = ((dY[k] - sY) / fr.N) / T;
    pn[k] = a + fr.N * (ad * ddelta + at * dtau) + (dax[k] - sx);
  }
  const Active pV = fr.N * ad * (-delta / V);
  const Active pT = fr.N * at * (-tau / T);
  fromPartials(out, fr.N * a, pV, Vr, pT, Trec, pn, n);
}

// The tau part of alpha0_o, n0_1 + n0_2 tau + n0_3 ln tau + the hyperbolic terms, with its
// first and second tau derivatives, on plain numbers.
struct TauPart {
  double v, t, tt;
};

TauPart tauPart(double tau, const ideal_gas& c) {
  const double* n = c.n0_k;
  const double* th = c.theta0_k;
  TauPart r{n[0] + n[1] * tau + n[2] * std::log(tau), n[1] + n[2] / tau, -n[2] / (tau * tau)};
  // ln|sinh(k tau)| and ln cosh(k tau) with their slopes, in the plain function's order.
  auto add = [&](double coefficient, double k, bool sinhTerm) {
    const double sh = std::sinh(k * tau), ch = std::cosh(k * tau);
    if (sinhTerm) {
      r.v += coefficient * std::log(std::fabs(sh));
      r.t += coefficient * k * ch / sh;
      r.tt -= coefficient * k * k / (sh * sh);
    } else {
      r.v -= coefficient * std::log(std::fabs(ch));
      r.t -= coefficient * k * sh / ch;
      r.tt -= coefficient * k * k / (ch * ch);
    }
  };
  if (th[0] != 0) add(n[3], th[0], true);
  if (th[2] != 0) add(n[5], th[2], true);
  if (th[1] != 0) add(n[4], th[1], false);
  if (th[3] != 0) add(n[6], th[3], false);
  return r;
}

void alpha0VTn(DERIV* out, const DERIV& Vr, const DERIV& Trec, const DERIV* n) {
  const Active& V = Vr.value;
  const Active& T = Trec.value;
  const Fractions fr(n);
  const Active rho = fr.N / V;
  Active a(0.0), pT(0.0), Np(0.0), pn[gergComponents];
  for (int i = 0; i < gergComponents; ++i) {
    pn[i] = 0.0;
    if (!fr.present[i]) continue;
    const ComponentPure& c = pcp[i];
    const Active tau = c.Tc / T;
    const Active delta = rho / c.rhoc;
    // ln delta_i + (R*/R)(the tau part), the tau part's outer derivatives by the chain rule.
    const TauPart p = tauPart(tau.val(), c.ideal);
    Active phi = tau * p.t;
    phi.Val() = p.v;
    const Active a0 = log(delta) + phi * 8.31451 / 8.314472;
    Active slope = tau * (p.tt * RstarOverR);
    slope.Val() = p.t * RstarOverR;
    const Active fi = a0 + log(fr.x[i]);
    a += fr.x[i] * fi;
    pT += n[i].value * slope * (-tau / T);
    pn[i] = fi + 1.0;
    Np += n[i].value;
  }
  // Each present amount sees N through its delta_i (slope 1/N) and its ln x_i (-1/N): the
  // two cancel. V enters through every delta_i.
  const Active pV = -Np / V;
  fromPartials(out, fr.N * a, pV, Vr, pT, Trec, pn, n);
}

struct Entries {
  Active x[gergComponents];
  explicit Entries(const Vector& v) {
    for (int i = 0; i < gergComponents; ++i) x[i] = v[i].value();
  }
};

struct Records {
  Rec x[gergComponents];
  explicit Records(const DERIV* r) {
    for (int i = 0; i < gergComponents; ++i) x[i] = Rec(r[i]);
  }
};

}  // namespace

Active calculate_pt(const polynomial_term* terms, Active delta, Active tau, int K) {
  Active s(0.0);
  for (int k = 0; k < K; ++k) s += terms[k].n * (pow(delta, terms[k].d) * pow(tau, terms[k].t));
  return s;
}

Active calculate_et(const exponential_term* terms, Active delta, Active tau, int K) {
  Active s(0.0);
  for (int k = 0; k < K; ++k) {
    const exponential_term& t = terms[k];
    s += t.n * (pow(delta, t.d) * pow(tau, t.t) * exp(-pow(delta, t.c)));
  }
  return s;
}

Active calculate_det(const double_exponential_term* terms, Active delta, Active tau, int K) {
  Active s(0.0);
  for (int k = 0; k < K; ++k) {
    const double_exponential_term& t = terms[k];
    const Active de = delta - t.epsilon;
    s += t.n *
         (pow(delta, t.d) * pow(tau, t.t) * exp(-t.eta * (de * de) - t.beta * (delta - t.gamma)));
  }
  return s;
}

Active coshyp(Active x) { return coshypT(x); }

Active alpha0_o(Active delta_i, Active tau_i, const ideal_gas& c) {
  return alpha0oT(delta_i, tau_i, c);
}

Active alpha0(Active rho, Active T, const Vector& x) {
  gergTables();
  return alpha0T(rho, T, Entries(x).x);
}

Active rhor(const Vector& x) {
  gergTables();
  return rhorT(Entries(x).x);
}

Active Tr(const Vector& x) {
  gergTables();
  return TrT(Entries(x).x);
}

Active alphar(Active delta, Active tau, const Vector& x) {
  gergTables();
  return alpharT(delta, tau, Entries(x).x);
}

Active alpha(Active rho, Active T, const Vector& x) {
  gergTables();
  return alphaT(rho, T, Entries(x).x);
}

Active alpha0_VTn(Active V, Active T, const Vector& n) {
  gergTables();
  return alpha0VTnT(V, T, Entries(n).x);
}

double ddtau_alpha0_o(double tau, const ideal_gas& c) {
  const double* n = c.n0_k;
  const double* th = c.theta0_k;
  double s = n[1] + n[2] / tau;
  if (th[0] != 0) s += n[3] * th[0] * std::cosh(th[0] * tau) / std::sinh(th[0] * tau);
  if (th[1] != 0) s -= n[4] * th[1] * std::tanh(th[1] * tau);
  if (th[2] != 0) s += n[5] * th[2] * std::cosh(th[2] * tau) / std::sinh(th[2] * tau);
  if (th[3] != 0) s -= n[6] * th[3] * std::tanh(th[3] * tau);
  return RstarOverR * s;
}

double d2dtau2_alpha0_o(double tau, const ideal_gas& c) {
  const double* n = c.n0_k;
  const double* th = c.theta0_k;
  double s = -n[2] / (tau * tau) + n[3] * th[0] * th[0] + n[5] * th[2] * th[2] -
             n[4] * th[1] * th[1] - n[6] * th[3] * th[3];
  auto coth2 = [&](double k) {
    const double sh = std::sinh(k * tau), ch = std::cosh(k * tau);
    return (ch * ch) / (sh * sh);
  };
  auto tanh2 = [&](double k) {
    const double sh = std::sinh(k * tau), ch = std::cosh(k * tau);
    return (sh * sh) / (ch * ch);
  };
  if (th[0] != 0) s -= n[3] * th[0] * th[0] * coth2(th[0]);
  if (th[2] != 0) s -= n[5] * th[2] * th[2] * coth2(th[2]);
  if (th[1] != 0) s += n[4] * th[1] * th[1] * tanh2(th[1]);
  if (th[3] != 0) s += n[6] * th[3] * th[3] * tanh2(th[3]);
  return RstarOverR * s;
}

double ddtau_alpha0(double T, const double* x) {
  gergTables();
  double s = 0;
  for (int i = 0; i < gergComponents; ++i)
    if (x[i] > 0) s += x[i] * ddtau_alpha0_o(pcp[i].Tc / T, pcp[i].ideal);
  return s;
}

double d2dtau2_alpha0(double T, const double* x) {
  gergTables();
  double s = 0;
  for (int i = 0; i < gergComponents; ++i)
    if (x[i] > 0) s += x[i] * d2dtau2_alpha0_o(pcp[i].Tc / T, pcp[i].ideal);
  return s;
}

void ad_coshyp(DERIV* out, DERIV x) { coshypT(Rec(x)).store(out); }

void ad_rhor(DERIV* out, const DERIV* x) {
  gergTables();
  rhorT(Records(x).x).store(out);
}

void ad_Tr(DERIV* out, const DERIV* x) {
  gergTables();
  TrT(Records(x).x).store(out);
}

void ad_alpha0_o(DERIV* out, DERIV delta, DERIV tau, const ideal_gas* c) {
  alpha0oT(Rec(delta), Rec(tau), *c).store(out);
}

void ad_alpha0(DERIV* out, DERIV rho, DERIV T, const DERIV* x) {
  gergTables();
  alpha0T(Rec(rho), Rec(T), Records(x).x).store(out);
}

void ad_calculate_pt(DERIV* out, const polynomial_term* terms, DERIV delta, DERIV tau, int K) {
  termPt(terms, Rec(delta), Rec(tau), K).store(out);
}

void ad_calculate_et(DERIV* out, const exponential_term* terms, DERIV delta, DERIV tau, int K) {
  termEt(terms, Rec(delta), Rec(tau), K).store(out);
}

void ad_calculate_det(DERIV* out, const double_exponential_term* terms, DERIV delta, DERIV tau,
                      int K) {
  termDet(terms, Rec(delta), Rec(tau), K).store(out);
}

void ad_alphar(DERIV* out, DERIV delta, DERIV tau, const DERIV* x) {
  gergTables();
  alpharT(Rec(delta), Rec(tau), Records(x).x).store(out);
}

void ad_alpha(DERIV* out, DERIV rho, DERIV T, const DERIV* x) {
  gergTables();
  alphaT(Rec(rho), Rec(T), Records(x).x).store(out);
}

void ad_alpha0_VTn(DERIV* out, DERIV V, DERIV T, const DERIV* n) {
  gergTables();
  alpha0VTn(out, V, T, n);
}

void ad_alphar_VTn(DERIV* out, DERIV V, DERIV T, const DERIV* n) {
  gergTables();
  alpharVTn(out, V, T, n);
}

}  // namespace Phase
