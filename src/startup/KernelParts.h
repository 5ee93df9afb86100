#pragma once

// Which registries of the kernel's start-up are part of this build. The flowsheet
// registry, the reaction registry and the membrane registry are built by their own
// modules; the start-up unit constructs each one that exists, in its fixed place, and
// the kernel publishes its membrane enumerators only when the membrane types exist.

#if __has_include("orvan/flowsheet/FactoryFlowsheets.h")
#define ORVAN_KERNEL_FLOWSHEETS 1
#include "orvan/flowsheet/FactoryFlowsheets.h"
#endif

#if __has_include("orvan/units/FactoryReactions.h")
#define ORVAN_KERNEL_REACTIONS 1
#include "orvan/units/FactoryReactions.h"
#endif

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

// The flowsheet model itself: an opened case that is a flowsheet re-registers its torn
// streams after the restore.
#if __has_include("orvan/flowsheet/FlowSheet.h")
#define ORVAN_KERNEL_FLOWSHEET_MODEL 1
#endif

namespace Orvan::Kernel {
#ifdef ORVAN_KERNEL_MEMBRANES
inline constexpr bool hasMembraneTypes = true;
#else
inline constexpr bool hasMembraneTypes = false;
#endif
}  // namespace Orvan::Kernel
