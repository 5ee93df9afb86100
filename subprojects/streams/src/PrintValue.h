#pragma once
// Moved to value as printed(const Value&) in Printed.h; kept for sources not yet changed.
#include "orvan/value/Printed.h"

namespace streamlog {
using ::printed;
}  // namespace streamlog
