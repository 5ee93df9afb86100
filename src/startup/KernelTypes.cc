#include "startup/KernelTypes.h"

namespace Orvan::Kernel {

// The testbed flowsheets "Test" and "Test2" with their ten presets come first, then the
// case studies and the engine unit; each joins here as its models become part of the
// kernel.
void registerKernelTypes() {}

}  // namespace Orvan::Kernel
