#pragma once
// A unit that divides one inlet stream among "nOutlets" outlet streams of the inlet's state
// and composition. Outlet i carries the share "outSplit[i]" of every inlet flow; a negative
// share counts as none, the last outlet takes what the others leave, and shares of the
// others above one in sum are scaled down to one (the last outlet then gets nothing). When
// the stored shares add up to exactly zero all outlets get equal shares.
//
// A share that is not finite is an error on the unit naming it; nothing changes. Each share publishes
// the range [0, 1], so that a caller setting one from outside (a script, a study) is refused
// any other value.
//
// No equations: the outlets are left prepared for their own enthalpy flash at the inlet's
// pressure and enthalpy. Connected outlets other than "nOutlets" are recorded as an error
// on the unit before any stream changes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/core/Connectivity.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"

class Divider : public Connectivity {
public:
  static constexpr std::string_view typeName = "Divider";
  static const std::string type_;

  // "nOutlets" from the store or the options, 1 .. Connectivity::maxPortNumber; absent or
  // negative gives 2.
  Divider(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
          Persistent* parent, Persistent* root);
  ~Divider() override;

  ObjectiveNleAd* objectiveFunction() override { return nullptr; }
  void initializeNonPersistents() override {}
  void calculate(int level) override;
  void setup() override {}
  void go(Calculatable::SolutionMode mode, int level) override;
  const std::string& type() const override { return type_; }

  // The shares actually given to the outlets, from "outSplit" (which is left as it is).
  std::vector<Value> effectiveSplits() const;

  std::vector<Quantity> outSplit;
  Integer nOutlets;
};
