#pragma once

// Whether the membrane registry is part of this build (src/CMakeLists.txt defines
// ORVAN_KERNEL_MEMBRANES when src/FactoryTolvek.h exists; a definition on the command line,
// unlike a test for the file in the source, also reaches a compiler cache). FactoryTolvek
// registers the membrane types by name; the start-up unit constructs it in its fixed place,
// and the kernel publishes its membrane enumerators (whose options are described by those
// registrations) only when it exists.

#ifdef ORVAN_KERNEL_MEMBRANES
#include "FactoryTolvek.h"
#endif

namespace Orvan::Kernel {
#ifdef ORVAN_KERNEL_MEMBRANES
inline constexpr bool hasMembraneTypes = true;
#else
inline constexpr bool hasMembraneTypes = false;
#endif
}  // namespace Orvan::Kernel
