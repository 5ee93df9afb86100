#include "TestKernelDefinition.h"
