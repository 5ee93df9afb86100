#pragma once
// Moved to the testing target orvan_persistency_testing; kept for includes not yet changed.
#include "include/orvan/persistency/testing/MemoryPersistency.h"
