#pragma once
// The cubic equations of state written out again in plain doubles, from the textbook
// forms in the compressibility factor Z, independent of the library's code: the pure
// parameters, the mixing rules, the roots of the cubic in Z by Cardano's formula and the
// closed-form logarithmic fugacity coefficients. The tests check the library against it.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace cubicref {

inline constexpr double Rgas = 8314.4;  // J/(kmol K), the library's gas constant

enum class Kind { vanDerWaals, soaveRedlichKwong, pengRobinson };

struct Form {
  Kind kind;
  double OmegaA, OmegaB, d1, d2;

  double m(double w) const {
    if (kind == Kind::soaveRedlichKwong) return 0.48 + 1.574 * w - 0.176 * w * w;
    if (w < 0.5) return 0.37464 + 1.54226 * w - 0.26992 * w * w;
    return 0.3796 + 1.485 * w - 0.1644 * w * w + 0.01666 * w * w * w;
  }
  double alpha(double T, double Tc, double w) const {
    if (kind == Kind::vanDerWaals) return 1.0;
    const double s = 1.0 + m(w) * (1.0 - std::sqrt(T / Tc));
    return s * s;
  }
};

inline Form vanDerWaals() { return {Kind::vanDerWaals, 27.0 / 64.0, 1.0 / 8.0, 0.0, 0.0}; }
inline Form soaveRedlichKwong() { return {Kind::soaveRedlichKwong, 0.42747, 0.08664, 1.0, 0.0}; }
inline Form pengRobinson() {
  return {Kind::pengRobinson, 0.4572355289, 0.0777960739, 1.0 + std::sqrt(2.0),
          1.0 - std::sqrt(2.0)};
}

struct Pure {
  double Tc, Pc, omega;
};

// Per-kmol mixture parameters at T for the mole fractions x (summing to 1).
struct Mixture {
  std::vector<double> a, b;  // pure, Pa m6/kmol2 and m3/kmol
  std::vector<double> sumA;  // sum_j x_j sqrt(a_i a_j)
  double am = 0, bm = 0;
};

inline Mixture mix(const Form& form, const std::vector<Pure>& c, const std::vector<double>& x,
                   double T) {
  Mixture m;
  for (const Pure& p : c) {
    m.a.push_back(form.OmegaA * Rgas * Rgas * p.Tc * p.Tc / p.Pc * form.alpha(T, p.Tc, p.omega));
    m.b.push_back(form.OmegaB * Rgas * p.Tc / p.Pc);
  }
  m.sumA.assign(c.size(), 0.0);
  for (std::size_t i = 0; i < c.size(); ++i) {
    for (std::size_t j = 0; j < c.size(); ++j) m.sumA[i] += x[j] * std::sqrt(m.a[i] * m.a[j]);
    m.am += x[i] * m.sumA[i];
    m.bm += x[i] * m.b[i];
  }
  return m;
}

inline double pressure(const Form& f, double T, double v, double a, double b) {
  return Rgas * T / (v - b) - a / ((v + f.d1 * b) * (v + f.d2 * b));
}

// The real roots, ascending, of Z^3 + c2 Z^2 + c1 Z + c0 = 0 with
// A = a P/(R T)^2 and B = b P/(R T), each polished by two Newton steps.
inline std::vector<double> roots(const Form& f, double A, double B) {
  const double u = f.d1 + f.d2, w = f.d1 * f.d2;
  const double c2 = (u - 1.0) * B - 1.0;
  const double c1 = A + w * B * B - u * B - u * B * B;
  const double c0 = -(A * B + w * B * B + w * B * B * B);
  const double p = c1 - c2 * c2 / 3.0;
  const double q = 2.0 * c2 * c2 * c2 / 27.0 - c2 * c1 / 3.0 + c0;
  const double disc = q * q / 4.0 + p * p * p / 27.0;
  std::vector<double> t;
  if (disc > 0) {
    t.push_back(std::cbrt(-q / 2.0 + std::sqrt(disc)) + std::cbrt(-q / 2.0 - std::sqrt(disc)));
  } else {
    const double r = 2.0 * std::sqrt(-p / 3.0);
    const double phi = std::acos(3.0 * q / (p * r)) / 3.0;
    for (int k = 0; k < 3; ++k) t.push_back(r * std::cos(phi - 2.0 * std::numbers::pi * k / 3.0));
  }
  std::vector<double> z;
  for (double ti : t) {
    double zi = ti - c2 / 3.0;
    for (int k = 0; k < 2; ++k) {
      const double g = ((zi + c2) * zi + c1) * zi + c0;
      const double dg = (3.0 * zi + 2.0 * c2) * zi + c1;
      if (dg != 0) zi -= g / dg;
    }
    z.push_back(zi);
  }
  std::sort(z.begin(), z.end());
  return z;
}

// ln(phi_i) at the root Z of the state (P, T).
inline std::vector<double> lnphi(const Form& f, const Mixture& m, double Z, double P, double T) {
  const double A = m.am * P / (Rgas * T * Rgas * T);
  const double B = m.bm * P / (Rgas * T);
  std::vector<double> out;
  for (std::size_t i = 0; i < m.a.size(); ++i) {
    const double bi = m.b[i] / m.bm;
    if (f.kind == Kind::vanDerWaals) {
      const double v = Z * Rgas * T / P;
      out.push_back(m.b[i] / (v - m.bm) - std::log(Z - B) - 2.0 * m.sumA[i] / (Rgas * T * v));
    } else {
      out.push_back(bi * (Z - 1.0) - std::log(Z - B) -
                    A / (B * (f.d1 - f.d2)) * (2.0 * m.sumA[i] / m.am - bi) *
                        std::log((Z + f.d1 * B) / (Z + f.d2 * B)));
    }
  }
  return out;
}

}  // namespace cubicref
