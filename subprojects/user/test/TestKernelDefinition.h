#pragma once

// The one kernel descriptor of a test program; the kernel's start-up unit defines the
// real one. Include from exactly one source file per test program.

#include "orvan/user/KernelImplementation.h"

Orvan::User::KernelImplementation kernelImplementation("TestKernel", "Kernel of the user-API tests",
                                                       "Licence of the test kernel", "01.02.03",
                                                       "NoSuchType",
                                                       "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9");
