#pragma once
// Henry's-law solubility of a dissolved gas: k0 (element 0) and its temperature
// coefficient B in K (element 1). Both zero means: no Henry solubility.
#include <utility>

class ParameterHenry {
public:
  // k0 as the data bank writes it; it is stored divided by 100.
  ParameterHenry(double k0, double B) : k0_(k0 / 100.0), B_(B) {}
  // Numbers already in stored form.
  explicit ParameterHenry(std::pair<double, double> stored)
      : k0_(stored.first), B_(stored.second) {}
  // "No solubility", whatever the argument: the data bank writes ParameterHenry(0).
  explicit ParameterHenry(int) : k0_(0.0), B_(0.0) {}

  double operator[](int i) const { return i == 0 ? k0_ : B_; }

  // Compared with 0: whether the set describes a solubility (a NaN counts as one).
  // Compared with any other int: always unequal.
  bool operator!=(int n) const { return n != 0 || !(k0_ == 0.0 && B_ == 0.0); }

private:
  double k0_;
  double B_;
};
