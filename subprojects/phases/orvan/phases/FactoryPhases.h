#pragma once
// The phase type registry: makes every concrete phase class creatable by name through
// NodeFactory, each class under its own name and, for the classes that take a phase type,
// aliases that fix it ("PhaseIdeal<liquid>"). The first instance in the process registers,
// every later one only counts itself.
#include <cstdint>

class FactoryPhases {
public:
  FactoryPhases();
  // Removes nothing: the registrations belong to NodeFactory.
  ~FactoryPhases();
  FactoryPhases(const FactoryPhases&) = delete;
  FactoryPhases& operator=(const FactoryPhases&) = delete;

  static std::int32_t instances() { return count_; }

private:
  static std::int32_t count_;
};
