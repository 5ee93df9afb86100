#pragma once

// Whether the membrane registry is part of this build. FactoryTolvek registers the
// membrane types by name; the start-up unit constructs it in its fixed place, and the
// kernel publishes its membrane enumerators (whose options are described by those
// registrations) only when it exists.

#if __has_include("FactoryTolvek.h")
#define ORVAN_KERNEL_MEMBRANES 1
#include "FactoryTolvek.h"
#elif __has_include("membranes/FactoryTolvek.h")
#define ORVAN_KERNEL_MEMBRANES 1
#include "membranes/FactoryTolvek.h"
#elif __has_include("multistage/FactoryTolvek.h")
#define ORVAN_KERNEL_MEMBRANES 1
#include "multistage/FactoryTolvek.h"
#endif

namespace Orvan::Kernel {
#ifdef ORVAN_KERNEL_MEMBRANES
inline constexpr bool hasMembraneTypes = true;
#else
inline constexpr bool hasMembraneTypes = false;
#endif
}  // namespace Orvan::Kernel
