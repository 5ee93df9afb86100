#pragma once
// What the activity-coefficient models add beside the ideal model: the activity coefficient
// of every component, the temperature they were computed at and the excess properties.
// A model's prepare(T, x) runs setTemperature(T) (everything that depends on temperature
// alone, beginning with setTemp_) and then calculateExcess(x) (the coefficients at x); the
// phase reads the coefficients through gamma(i).
//
// The six reduced numbers are written by the NRTL models only; the other models leave them
// and the excess properties at 0.
#include "orvan/value/Value.h"

class Vector;

namespace Phase::Activity {

class Interface {
public:
  // Sizes the coefficients to the component list as it is now, each 0.
  Interface();
  Interface(const Interface&) = delete;
  Interface& operator=(const Interface&) = delete;
  virtual ~Interface();

  virtual void setTemperature(const Value& T) = 0;
  virtual void calculateExcess(const Vector& x) = 0;

  // The coefficient of component i as the last calculateExcess left it; an index outside
  // the coefficients raises ErrorRunTime.
  const Active& gamma(int i) const;
  int gammaCount() const { return static_cast<int>(gamma_.size()); }

  const Value& HE() const { return HE_; }    // J/kmol
  const Value& SE() const { return SE_; }    // J/(kmol*K)
  const Value& CpE() const { return CpE_; }  // J/(kmol*K)

  // gE/(RT) and its first and second temperature derivatives (1/K, 1/K2) at constant
  // composition; hE = HE/(RT), sE = SE/(RT), cpE = CpE/(RT).
  const Active& gE() const { return gE_; }
  const Active& dgEdT() const { return dgEdT_; }
  const Active& d2gEdT2() const { return d2gEdT2_; }
  const Active& hE() const { return hE_; }
  const Active& sE() const { return sE_; }
  const Active& cpE() const { return cpE_; }

  // The temperature of the last setTemp_, as a bare number (K) and with its unit.
  const Active& T() const { return T_; }
  const Value& Temp() const { return Temp_; }

protected:
  void setTemp_(const Value& T);
  // Writable coefficient of component i, range-checked like gamma.
  Active& setGamma_(int i);
  // ln(K_i gamma_i) at (T, P) with the ideal K-value of component i and its coefficient as
  // the last calculateExcess left it: the liquid's fugacity coefficient in the modified
  // Raoult form every activity model reports. i must lie within the coefficients.
  Value lnKgamma(int i, const Value& T, const Value& P) const;

  std::vector<Active> gamma_;
  Active T_;
  Value Temp_;
  Value HE_;
  Value CpE_;
  Value SE_;
  Active gE_;
  Active dgEdT_;
  Active d2gEdT2_;
  Active hE_;
  Active cpE_;
  Active sE_;
};

}  // namespace Phase::Activity
