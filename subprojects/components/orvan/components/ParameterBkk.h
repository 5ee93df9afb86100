#pragma once
// Barin-type thermochemistry of one substance in one phase over one temperature range:
// eight coefficients of a Gibbs-energy polynomial in T,
//   g = A + B*T + C*T*ln T + D*T^2 + E*T^3 + F*T^4 + G/T + H/T^2,
// from which follow h = g - T*dg/dT, s = -dg/dT and cp = -T*d2g/dT2. All numbers are bare:
// T in K, g and h in J/kmol, s and cp in J/(kmol*K), on the scale of formation from the
// elements at 298.15 K.
//
// Outside its range a set continues with the heat capacity held at the range end. The
// values at both ends (the bound values) are derived once from the coefficients, so that
// extrapolation never evaluates the polynomial; a set whose range is a single point keeps
// them all 0.
//
// Sets come from literal catalogue data: a range outside 0 <= xmin <= xmax <= 5000 and a
// temperature outside the range of calculate_ are programming errors (assertions).
#include <iosfwd>

#include "orvan/value/GenericActive.h"

class ParameterBkk {
public:
  // Selector of the quantity; any other number evaluates to 0.
  enum property : int { heatCapacity = 0, enthalpy = 1, entropy = 2, gibbs = 3 };

  // The empty set (the value of Zero).
  constexpr ParameterBkk() = default;
  ParameterBkk(double xmin, double xmax, double A, double B, double C, double D, double E, double F,
               double G, double H);

  // The "no set" marker of the seven-set constructors; constant-initialised, so usable
  // from any static initialiser.
  static const ParameterBkk Zero;

  // In range: xmin <= T <= xmax (asserted).
  Active calculate_(property p, const Active& T) const;
  // Below the range, T <= xmin (asserted): heat capacity held at its value at xmin.
  Active extrapolatesx_(property p, const Active& T) const;
  // Above the range, T >= xmax (asserted): heat capacity held at its value at xmax.
  Active extrapolatedx_(property p, const Active& T) const;

  // The same in-range formulas on a plain number, without checks.
  double evaluate(property p, double T) const;

  constexpr double xmin() const { return xmin_; }
  constexpr double xmax() const { return xmax_; }
  // Coefficient i, 0..7 for A..H (asserted).
  double operator[](int i) const;
  double get_a() const { return c_[0]; }

  // Replace one coefficient; the bound values follow.
  void setA(double x) { setCoefficient(0, x); }
  void setB(double x) { setCoefficient(1, x); }
  void setC(double x) { setCoefficient(2, x); }
  void setD(double x) { setCoefficient(3, x); }
  void setE(double x) { setCoefficient(4, x); }
  void setF(double x) { setCoefficient(5, x); }
  void setG(double x) { setCoefficient(6, x); }
  void setH(double x) { setCoefficient(7, x); }

  // Any of the range ends or coefficients differs (a NaN differs from everything).
  bool operator!=(const ParameterBkk& o) const;

  // "[ [xmin, xmax] [ A, B, ..., H]" in the stream's formatting, no line end.
  std::ostream& print_(std::ostream& os) const;

private:
  void setCoefficient(int i, double x);
  void deriveBounds();
  Active extrapolate(property p, const Active& T, double x0, int end) const;

  double c_[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // A..H
  double xmin_ = 0.0;
  double xmax_ = 0.0;
  // Bound values per end (0: xmin, 1: xmax).
  double cp_[2] = {0, 0};
  double h_[2] = {0, 0};
  double s_[2] = {0, 0};
  double g_[2] = {0, 0};
};

inline constexpr ParameterBkk ParameterBkk::Zero{};

std::ostream& operator<<(std::ostream& os, const ParameterBkk& p);

// The order of sets in a group: by the lower end of the range.
bool bp_smaller(const ParameterBkk& a, const ParameterBkk& b);
