#pragma once
// The phase with a molar balance: the mass phase plus average molecular weight, total and
// component molar flows and molar fractions, kept consistent in all six mass-balance
// modes. Its generic accessors answer in molar terms, while every conversion keeps the
// mass-side variables up to date too.
#include <cstdint>
#include <vector>

#include "orvan/phases/Mass.h"

namespace Phase {

class MassMolar : public Mass {
public:
  MassMolar(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
            Persistent* parent, Persistent* root);
  MassMolar(const MassMolar&) = delete;
  ~MassMolar() override;

  // Runs the Nx conversion; the level is not used.
  void calculate(int level) override;
  void calculateMw_() override;
  void calculateM_() override;
  Orvan::Utility::MassBalanceMode representation() const override;
  Value& totalFlow() override;
  Value& flow(int i) override;
  const Value& flow(int i) const override;
  Value& frac(int i) override;
  std::vector<Quantity>& fracs() override;
  void calculateX(const Orvan::Utility::MassBalanceMode& mode) override;
  void setEquimolar(const Orvan::Utility::MassBalanceMode& mode) override;
  void setEquimass(const Orvan::Utility::MassBalanceMode& mode) override;
  void setPure(const Orvan::Utility::MassBalanceMode& mode, int k) override;
  void setImpure(const Orvan::Utility::MassBalanceMode& mode, int k, double impurity) override;
  void setEquimolarNoKey(const Orvan::Utility::MassBalanceMode& mode, int k) override;
  void setEquimassNoKey(const Orvan::Utility::MassBalanceMode& mode, int k) override;
  // One molar fraction within ten machine epsilons of 1, every other within them of 0.
  bool isPure() override;
  void clearComposition(const Orvan::Utility::MassBalanceMode& mode) override;
  // With another molar phase the molar flows are combined, else the mass flows.
  Mass& operator+=(const Mass& other) override;
  Mass& operator-=(const Mass& other) override;
  Mass& operator*=(const Value& factor) override;

  // The conversions, each named after the mode whose variables it takes as given.
  virtual void calculateNx_();
  virtual void calculateMx_();
  virtual void calculateNw_();
  virtual void calculateN_();

  // Mixture molecular weight from the molar or from the mass fractions.
  const Value& mwx() const;
  const Value& mww() const;

  // Test profiles of the molar (Nx, Mx) or mass (Nw, Mw) fractions; they hide the mass
  // phase's, which accept Mw only.
  void setSymmetrical(const Orvan::Utility::MassBalanceMode& mode, double blend);
  void setAsymmetrical(const Orvan::Utility::MassBalanceMode& mode, bool rising, double blend);

private:
  // Scratch results of mwx and mww; not stored.
  mutable Value mw_;
  mutable Value mwinv_;

public:
  Quantity AMW;                     // average molecular weight
  Quantity ndot;                    // total molar flow
  std::vector<Quantity> x;          // molar fractions
  std::vector<Quantity> ndotcomps;  // component molar flows

private:
  // The fractions that a fractions-first mode writes, or the flows of a flows-only mode.
  std::vector<Quantity>& target(const char* function, const Orvan::Utility::MassBalanceMode& mode,
                                const char*& variable);
  // The fractions-first conversions: normalise the given fractions, then derive the rest.
  // molarTotalGiven says which total is kept, ndot (N modes) or mdot (M modes). The molar
  // one says whether the fractions had a composition to normalise.
  bool fromMolarFractions(bool molarTotalGiven);
  void fromMassFractions(bool molarTotalGiven);
  // The total that was not given, from the other one and AMW.
  void deriveOtherTotal(bool molarTotalGiven);
  // No composition: everything derived goes, the given total stays.
  void clearDerived(bool molarTotalGiven, std::vector<Quantity>& otherFractions);
  void writeProfile(const char* function, const Orvan::Utility::MassBalanceMode& mode,
                    const std::vector<double>& profile, double blend);
};

}  // namespace Phase
