#include "orvan/components/ParameterBkk.h"

#include <cmath>
#include <ostream>

#include "orvan/utility/Assert.h"

namespace {

// The in-range formulas on either number type (plain for the bound values, Active for
// the routes), nested in T and in 1/T.
template <class N>
N inRange(const double* c, int p, const N& T) {
  using std::log;
  const double A = c[0], B = c[1], C = c[2], D = c[3], E = c[4], F = c[5], G = c[6], H = c[7];
  switch (p) {
    case ParameterBkk::gibbs:
      return A + T * (B + C * log(T) + T * (D + T * (E + F * T))) + (G + H / T) / T;
    case ParameterBkk::enthalpy:
      return A + T * (-C + T * (-D + T * (-2.0 * E - 3.0 * F * T))) + (2.0 * G + 3.0 * H / T) / T;
    case ParameterBkk::entropy:
      return -B - C * (1.0 + log(T)) + T * (-2.0 * D + T * (-3.0 * E - 4.0 * F * T)) +
             (G + 2.0 * H / T) / (T * T);
    case ParameterBkk::heatCapacity:
      return -C + T * (-2.0 * D + T * (-6.0 * E - 12.0 * F * T)) -
             (2.0 * G + 6.0 * H / T) / (T * T);
    default: return N(0.0);
  }
}

// The quantity with its slope in T: h' = cp, s' = cp/T, g' = -s, and
// cp' = -2D - 12ET - 36FT^2 + 4G/T^3 + 18H/T^4.
struct Sloped {
  double value, slope;
};
Sloped inRangeSloped(const double* c, int p, double T) {
  switch (p) {
    case ParameterBkk::gibbs: return {inRange(c, p, T), -inRange(c, ParameterBkk::entropy, T)};
    case ParameterBkk::enthalpy:
      return {inRange(c, p, T), inRange(c, ParameterBkk::heatCapacity, T)};
    case ParameterBkk::entropy:
      return {inRange(c, p, T), inRange(c, ParameterBkk::heatCapacity, T) / T};
    case ParameterBkk::heatCapacity: {
      const double D = c[3], E = c[4], F = c[5], G = c[6], H = c[7], iT = 1 / T;
      return {inRange(c, p, T),
              -2.0 * D + T * (-12.0 * E - 36.0 * F * T) + iT * iT * iT * (4.0 * G + 18.0 * H * iT)};
    }
    default: return {0.0, 0.0};
  }
}

// A result of T by the chain rule: its value, and T's derivatives times the slope. One
// scaling of the derivatives instead of a chain of number operations on each of them.
Active chained(const Active& T, Sloped q) {
  Active r = T.adval();
  r *= q.slope;
  r += q.value;
  return r;
}

}  // namespace

ParameterBkk::ParameterBkk(double xmin, double xmax, double A, double B, double C, double D,
                           double E, double F, double G, double H)
    : c_{A, B, C, D, E, F, G, H}, xmin_(xmin), xmax_(xmax) {
  ORVAN_ASSERT(xmin <= xmax);
  ORVAN_ASSERT(xmin >= 0.0);
  ORVAN_ASSERT(xmax >= 0.0);
  ORVAN_ASSERT(xmax <= 5000.0);
  deriveBounds();
}

void ParameterBkk::deriveBounds() {
  const double ends[2] = {xmin_, xmax_};
  for (int e = 0; e < 2; ++e) {
    const bool point = xmin_ == xmax_;
    cp_[e] = point ? 0.0 : inRange(c_, heatCapacity, ends[e]);
    h_[e] = point ? 0.0 : inRange(c_, enthalpy, ends[e]);
    s_[e] = point ? 0.0 : inRange(c_, entropy, ends[e]);
    g_[e] = point ? 0.0 : inRange(c_, gibbs, ends[e]);
  }
}

void ParameterBkk::setCoefficient(int i, double x) {
  c_[i] = x;
  deriveBounds();
}

double ParameterBkk::evaluate(property p, double T) const { return inRange(c_, p, T); }

Active ParameterBkk::calculate_(property p, const Active& x) const {
  ORVAN_ASSERT(x.val() <= xmax_);
  ORVAN_ASSERT(x.val() >= xmin_);
  return chained(x, inRangeSloped(c_, p, x.val()));
}

Active ParameterBkk::extrapolatesx_(property p, const Active& x) const {
  ORVAN_ASSERT(x.val() <= xmin_);
  return extrapolate(p, x, xmin_, 0);
}

Active ParameterBkk::extrapolatedx_(property p, const Active& x) const {
  ORVAN_ASSERT(x.val() >= xmax_);
  return extrapolate(p, x, xmax_, 1);
}

Active ParameterBkk::extrapolate(property p, const Active& T, double x0, int end) const {
  const double cp0 = cp_[end], h0 = h_[end], s0 = s_[end], g0 = g_[end];
  const double t = T.val();
  // With no heat capacity the logarithmic terms vanish; skipping them keeps a point set
  // (x0 = 0) at 0 instead of 0 * infinity.
  const double lnRatio = cp0 == 0.0 ? 0.0 : std::log(t / x0);
  const double s = s0 + lnRatio * cp0;
  switch (p) {
    case heatCapacity: return Active(cp0);
    case enthalpy: return chained(T, {h0 - (x0 - t) * cp0, cp0});
    case entropy: return chained(T, {s, cp0 == 0.0 ? 0.0 : cp0 / t});
    case gibbs: return chained(T, {g0 - (t - x0) * s0 + cp0 * ((t - x0) - t * lnRatio), -s});
    default: return Active(0.0);
  }
}

double ParameterBkk::operator[](int i) const {
  ORVAN_ASSERT(i >= 0);
  ORVAN_ASSERT(i < 8);
  return c_[i];
}

bool ParameterBkk::operator!=(const ParameterBkk& o) const {
  if (xmin_ != o.xmin_ || xmax_ != o.xmax_) return true;
  for (int i = 0; i < 8; ++i)
    if (c_[i] != o.c_[i]) return true;
  return false;
}

std::ostream& ParameterBkk::print_(std::ostream& os) const {
  os << "[ [" << xmin_ << ", " << xmax_ << "] [ ";
  for (int i = 0; i < 8; ++i) os << (i ? ", " : "") << c_[i];
  return os << "]";
}

std::ostream& operator<<(std::ostream& os, const ParameterBkk& p) { return p.print_(os); }

bool bp_smaller(const ParameterBkk& a, const ParameterBkk& b) { return a.xmin() < b.xmin(); }
