/*
 * Narrows a phase to its model-bearing type by a runtime cast, throwing where that fails; a null
 * phase throws too.
 */
#include "RequireModel.h"

#include "orvan/phases/Generic.h"
#include "orvan/utility/Error.h"

Phase::Generic* requireModel(Phase::Mass* phase, const std::string& typeName,
                             const char* function) {
  auto* generic = dynamic_cast<Phase::Generic*>(phase);
  if (generic == nullptr)
    throw ErrorRunTime(function, "phase type " + typeName + " has no thermodynamic model");
  return generic;
}
