#pragma once
// The unit type registry: makes every unit operation, and the options that units embed by
// type name, creatable by name through NodeFactory, with its published descriptor and icon,
// and the presets that fix one option ("Separator<2>" is "Separator" with "nOutlets" = 2).
// The first instance in the process registers, every later one only counts itself; the
// registrations are never removed.
//
// A class created by its own name gets no option from the registry: "Separator" without
// "nOutlets" is refused by its constructor. Presets always work; a caller's own value of a
// fixed option wins.
#include <cstdint>

class FactoryUnits {
public:
  FactoryUnits();
  // Removes nothing: the registrations belong to NodeFactory.
  ~FactoryUnits();
  FactoryUnits(const FactoryUnits&) = delete;
  FactoryUnits& operator=(const FactoryUnits&) = delete;

  static std::int32_t instances() { return count_; }

private:
  static std::int32_t count_;
};
