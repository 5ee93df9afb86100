#pragma once
// The embedded phase of a single-phase stream as a model-bearing phase. A phase type
// without a thermodynamic model ("PhaseTotal", say) is refused with ErrorRunTime naming
// the type as the stream's option gave it, in the caller's name.
#include <string>

namespace Phase {
class Generic;
class Mass;
}  // namespace Phase

Phase::Generic* requireModel(Phase::Mass* phase, const std::string& typeName, const char* function);
