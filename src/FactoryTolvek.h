#pragma once
// The membrane type registry: makes every membrane model of the kernel
// creatable by name through NodeFactory (the single modules with one and two
// feeds, the multi-stage modules and the two presets of the one-feed
// multi-stage module, which fix its stage type "typeV"), with its published
// descriptor and icon, and enters the kernel's line in the start-up banner. The
// first instance in the process registers, every later one only counts itself;
// the registrations are never removed.
//
// The kernel's start-up unit constructs the first instance, after the library's
// own registries; this registry's source holds another, which then only counts.
#include <cstdint>

class FactoryTolvek {
public:
  FactoryTolvek();
  // Removes nothing: the registrations belong to NodeFactory.
  ~FactoryTolvek();
  FactoryTolvek(const FactoryTolvek&) = delete;
  FactoryTolvek& operator=(const FactoryTolvek&) = delete;

  static std::int32_t instances() { return count_; }

private:
  static std::int32_t count_;
};

// The kernel's line in the start-up banner: name, version and build date.
extern const char* const tolvekProduct;
