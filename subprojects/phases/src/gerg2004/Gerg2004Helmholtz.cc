// The GERG-2004 Helmholtz energy, once for both number types: the formulas are templates
// over N, instantiated with automatic-derivative numbers (the plain functions) and with Rec,
// a derivative record in arithmetic (the twins). The term sums, where most of the work is,
// form each term's partials in delta and tau on plain numbers and apply the chain rule to
// the records' gradients once per sum.
#include <cmath>

#include "orvan/core/Vector.h"
#include "orvan/phases/Gerg2004Helmholtz.h"
#include "orvan/value/ActiveInitializer.h"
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

// x^y for a constant y, with its partial in x. A non-zero base forms the value as
// x^(y-2) x x; at a zero base the partial is the run-time's exceptional one (0), and 0
// where y >= 1; below zero the slope is y x^(y-1).
void power(const Active& x, double y, Active& value, Active& dx) {
  if (x.val() != 0) {
    if (x.val() < 0) {
      Active dy;
      adintr_pow(1, 0, 0, &dx, &dy);
    }
    Active w = pow(x, y - 2);
    w = w * x;
    dx = y * w;
    value = w * x;
  } else {
    value = pow(x, y);
    Active dy;
    adintr_pow(1, 0, 0, &dx, &dy);
    if (y >= 1) dx = 0.0;
  }
}

// A term sum with its partials in delta and tau.
struct Sum {
  Active value, dDelta, dTau;
};

Rec toRecord(const Sum& s, const Rec& delta, const Rec& tau) {
  return chain(s.value, s.dDelta, delta, s.dTau, tau);
}

Sum sumPt(const polynomial_term* terms, const Active& delta, const Active& tau, int K) {
  Sum s{Active(0.0), Active(0.0), Active(0.0)};
  for (int k = 0; k < K; ++k) {
    const polynomial_term& t = terms[k];
    Active pd, dpd, pt, dpt;
    power(delta, t.d, pd, dpd);
    power(tau, t.t, pt, dpt);
    s.value += t.n * (pd * pt);
    s.dDelta += t.n * (dpd * pt);
    s.dTau += t.n * (pd * dpt);
  }
  return s;
}

Sum sumEt(const exponential_term* terms, const Active& delta, const Active& tau, int K) {
  Sum s{Active(0.0), Active(0.0), Active(0.0)};
  for (int k = 0; k < K; ++k) {
    const exponential_term& t = terms[k];
    Active pd, dpd, pt, dpt, pc, dpc;
    power(delta, t.d, pd, dpd);
    power(tau, t.t, pt, dpt);
    power(delta, t.c, pc, dpc);
    const Active e = exp(-pc);
    const Active ne = t.n * e;
    s.value += ne * (pd * pt);
    s.dDelta += ne * (pt * (dpd - pd * dpc));
    s.dTau += ne * (pd * dpt);
  }
  return s;
}

Sum sumDet(const double_exponential_term* terms, const Active& delta, const Active& tau, int K) {
  Sum s{Active(0.0), Active(0.0), Active(0.0)};
  for (int k = 0; k < K; ++k) {
    const double_exponential_term& t = terms[k];
    Active pd, dpd, pt, dpt;
    power(delta, t.d, pd, dpd);
    power(tau, t.t, pt, dpt);
    const Active de = delta - t.epsilon;
    const Active e = exp(-t.eta * (de * de) - t.beta * (delta - t.gamma));
    const Active dg = -2.0 * t.eta * de - t.beta;
    const Active ne = t.n * e;
    s.value += ne * (pd * pt);
    s.dDelta += ne * (pt * (dpd + pd * dg));
    s.dTau += ne * (pd * dpt);
  }
  return s;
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

// The ideal-gas factor R*/R: the value multiplied by 8.31451 and divided by 8.314472, each
// gradient entry multiplied by the ratio.
Active rstar(const Active& s) { return s * 8.31451 / 8.314472; }
Rec rstar(const Rec& s) {
  Rec r;
  r.v = s.v * 8.31451 / 8.314472;
  for (int j = 0; j < count(); ++j) r.g[j] = s.g[j] * 1.000004570344334;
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
  N s = log(delta) + n[0];
  s = s + n[1] * tau;
  s = s + n[2] * log(tau);
  // A theta of 0 marks an absent term; one that is not a number counts as present.
  if (th[0] != 0) s = s + n[3] * log(absval(sinh(th[0] * tau)));
  if (th[2] != 0) s = s + n[5] * log(absval(sinh(th[2] * tau)));
  if (th[1] != 0) s = s - n[4] * log(absval(coshypT(th[1] * tau)));
  if (th[3] != 0) s = s - n[6] * log(absval(coshypT(th[3] * tau)));
  return rstar(s);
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
    if (!(valueOf(x[i]) > 0)) continue;
    for (int j = i + 1; j < gergComponents; ++j) {
      if (!(valueOf(x[j]) > 0)) continue;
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
    if (!(valueOf(x[i]) > 0)) continue;
    const ComponentPure& c = pcp[i];
    s = s + x[i] * termPt(c.pt.data(), delta, tau, held(c.Kpol, c.pt));
    s = s + x[i] * termEt(c.et.data(), delta, tau, held(c.Kexp, c.et));
  }
  for (int i = 0; i + 1 < gergComponents; ++i) {
    if (!(valueOf(x[i]) > 0)) continue;
    for (int j = i + 1; j < gergComponents; ++j) {
      if (!(valueOf(x[j]) > 0)) continue;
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

template <class N>
N alpharVTnT(const N& V, const N& T, const N* n) {
  N x[gergComponents];
  const N total = amountTotal(n, x);
  const N rr = rhorT(x);
  const N delta = (total / rr) / V;
  const N tr = TrT(x);
  const N tau = tr / T;
  return total * alpharT(delta, tau, x);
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
  alpha0VTnT(Rec(V), Rec(T), Records(n).x).store(out);
}

void ad_alphar_VTn(DERIV* out, DERIV V, DERIV T, const DERIV* n) {
  gergTables();
  alpharVTnT(Rec(V), Rec(T), Records(n).x).store(out);
}

}  // namespace Phase
