#pragma once

namespace Orvan::Kernel {

// Registers the kernel's own flowsheet types, each followed by its presets, in published
// order. Called once per process by initializeKernel.
void registerKernelTypes();

}  // namespace Orvan::Kernel
