#pragma once
// Five coefficients of a DIPPR-style temperature correlation and its validity range:
// v_[0..4] the coefficients (which equation depends on the route holding the set),
// v_[5] Tmin and v_[6] Tmax in K. Plain numbers; the routes attach units.
#include <array>

class ParameterDippr7 {
public:
  // Catalogue data: every number below 1e34 and both range ends non-zero, else the
  // process stops (a data error, not an input error).
  ParameterDippr7(double c1, double c2, double c3, double c4, double c5, double tmin, double tmax);

  double operator[](int i) const { return v_[i]; }

private:
  std::array<double, 7> v_;
};
