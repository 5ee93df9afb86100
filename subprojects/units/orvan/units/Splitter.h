#pragma once
// A phase separator: outlet i ("out<i+1>") receives phase i of the inlet, whole, at the
// inlet's temperature and pressure, and is left ready for its own enthalpy flash. A
// multi-phase outlet receives it in its phase of the same index, its other phases emptied.
// revert() rebuilds the inlet's phases from the outlets (used by the flash splitter after
// a restore).
//
// Outlets not connected at out1 .. out<n> without gaps, n being the inlet's number of
// phases, are recorded as an error on the unit before any stream changes.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/core/Connectivity.h"

class Splitter : public Connectivity {
public:
  static constexpr std::string_view typeName = "Splitter";
  static const std::string type_;

  Splitter(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
           Persistent* parent, Persistent* root);
  ~Splitter() override;

  ObjectiveNleAd* objectiveFunction() override { return nullptr; }
  void initializeNonPersistents() override {}
  void calculate(int level) override;
  void setup() override {}
  void go(Calculatable::SolutionMode mode, int level) override;
  // Inlet phase i := outlet i's total phase, its fraction the outlet's share of the summed
  // outlet flow; with no outlet flow at all the inlet's fractions stay. Fewer inlet phases
  // than connected outlets: an error on the unit, nothing changed.
  void revert();
  const std::string& type() const override { return type_; }
};
