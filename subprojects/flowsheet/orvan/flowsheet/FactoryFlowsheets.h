#pragma once
// The flowsheet module's type registry: makes the composite types of this module creatable by
// name through NodeFactory, with their published descriptors and icons. The first instance in
// the process registers, every later one only counts itself; registrations are never removed.
#include <cstdint>

namespace Orvan::Core {
class Enumerator;
}

class FactoryFlowsheets {
public:
  FactoryFlowsheets();
  ~FactoryFlowsheets();
  FactoryFlowsheets(const FactoryFlowsheets&) = delete;
  FactoryFlowsheets& operator=(const FactoryFlowsheets&) = delete;

  static std::int32_t instances() { return count_; }

  // The stream types of a column's two stream options. Only their names are registered (in
  // the column's options); neither is among the enumerators the user API lists.
  static Orvan::Core::Enumerator streamVCEnum();
  static Orvan::Core::Enumerator streamCEnum();

private:
  static std::int32_t count_;
};
