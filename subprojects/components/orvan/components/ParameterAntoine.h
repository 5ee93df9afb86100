#pragma once
// Extended Antoine vapour-pressure set: C1..C7 (elements 0..6) of
// ln(P/Pa) = C1 + C2/(T + C3) + C4*T + C5*ln T + C6*T^C7, then Tmin (7) and Tmax (8) in K.
#include <array>

class ParameterAntoine {
public:
  ParameterAntoine(double c1, double c2, double c3, double c4, double c5, double c6, double c7,
                   double tmin, double tmax)
      : v_{c1, c2, c3, c4, c5, c6, c7, tmin, tmax} {}

  double operator[](int i) const { return v_[i]; }

private:
  std::array<double, 9> v_;
};
