#pragma once
// A stack of electrochemical cells (fuel cell, action +1, or electrolyser, action -1) on
// top of the two-phase reaction: from the rate "conv" the current I = 2 F conv / nCells
// and its density J = I / A; from the two phases' compositions and pressures the
// equilibrium constant and, by the Nernst relation, the open-circuit voltage
// E = E0 + R Teq / (2 F) ln(K), with K by "averageOption" ("linear", "outlet" or the
// logarithmic mean "log" of "Kin" and "Kout"); then V = E - Rarea J + Voffset, the stack
// voltage, power and areic power density. "option" "V", "I" or "J" asks the host to drive
// "z" until that set value is met; "z" imposes none. After each run the set values that
// "option" does not select report the computed ones.
//
// Abstract: a concrete cell type supplies calculateCellParameters and its own registered
// name. Its host is MultiExchanger, which recognises a stack by a run-time type test.
//
// The "log" mean of equal constants is their common value (its limit); a ratio Kout/Kin
// that is not positive has no logarithmic mean and raises ErrorRunTime before "E" changes.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"
#include "orvan/units/MultiReaction.h"

class Vector;

class MultiReactionElectrochemical : public MultiReaction<2> {
public:
  static constexpr std::string_view typeName = "MultiReactionElectrochemical";
  static const std::string type_;

  MultiReactionElectrochemical(Orvan::Persistency::Defaults defaults, uint32_t id,
                               Persistency* store, Persistent* parent, Persistent* root);
  ~MultiReactionElectrochemical() override;

  const std::string& type() const override { return type_; }
  // prod over both phases and every reacting component with x > 0 of (x P)^-nu; P0 and P1
  // are dimensionless pressures (the host divides by 100000 Pa). Changes nothing.
  Value calceqconst(const Value& P0, const Value& P1, const Vector& x0, const Vector& x1) const;
  // The cell calculation at the dimensionless pressures of the two phases in outp.
  void calculateEquilibrium(const Value& P0, const Value& P1);
  // Supplied by a concrete cell; called once per calculateEquilibrium after "Teq" is set.
  virtual void calculateCellParameters(const Value& P0, const Value& P1, const Vector& x0,
                                       const Vector& x1) = 0;

  Quantity action;
  Quantity Teq;
  Quantity Tact;
  Quantity deltaT;
  Quantity Kin;
  Quantity Kout;
  Quantity H;
  Quantity W;
  Quantity A;
  Quantity nCells;
  Quantity E0;
  Quantity E;
  Quantity Rarea;
  Quantity F;
  Quantity J;
  Quantity Jset;
  Quantity I;
  Quantity Iset;
  Quantity Voffset;
  Quantity V;
  Quantity Vset;
  Quantity Vstack;
  Quantity Power;
  Quantity PowerDensity;
  String option;
  String averageOption;
};
