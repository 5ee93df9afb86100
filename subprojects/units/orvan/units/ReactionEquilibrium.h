#pragma once
// A reaction that runs to chemical equilibrium. It compares the set-point constant "K"
// (by default exp(-dG/(R Teq)) from the pure components' Gibbs energies at "Teq" and
// 101325 Pa, solids as solids, everything else as ideal gas) with the actual constant
// "Kist", the mass-action product of the clipped partial pressures (x_i "P" / P0)^nu_i of
// the non-solid components. The host adds ln(K) - ln(Kist) as one residual per reaction to
// its own equations and solves for "conv"; where its bounding has cut the rate back, a
// heavily weighted penalty pulls "conv" to just inside the bound instead.
//
// ReactionYield is a virtual base: a preset equilibrium reaction derives from its
// fixed-conversion counterpart and from this class and holds one set of reaction
// variables. No registered name; a derived class is what units create.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/persistency/Quantity.h"
#include "orvan/units/ReactionYield.h"

class Vector;

class ReactionEquilibrium : public virtual ReactionYield {
public:
  static constexpr std::string_view typeName = "ReactionEquilibrium";
  static const std::string type_;

  // As the most derived class it builds ReactionYield itself; as a base it leaves that to
  // the most derived class.
  ReactionEquilibrium(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                      Persistent* parent, Persistent* root);
  ~ReactionEquilibrium() override;

  const std::string& type() const override { return type_; }
  // "K" at "Teq"; a derived reaction may use its own correlation, still in "Teq".
  virtual void calculateKSollwert();
  // "Kist" from the mole fractions x (one per component) and "P".
  void calculateKIstWert(const Vector& x);
  // "Teq" := "Tact" + "deltaT", then both constants.
  void calculateEquilibrium(const Vector& x);
  // The residual into y; reads the latest constants, rates and vanishing flag, changes none.
  void calculateResidual(Value& y);

  Quantity Teq;
  Quantity Tact;
  Quantity deltaT;
  Quantity P;
  Quantity K;
  Quantity Kist;
};
