#pragma once

#include "orvan/core/ObjectiveNleAdVertex.h"

// The equation system of a whole flowsheet: the systems of its units,
// absorbed in setup_of, solved together.
class ObjectiveNleAdFlowsheet : public ObjectiveNleAdVertex {
public:
  explicit ObjectiveNleAdFlowsheet(std::string tag);
  ~ObjectiveNleAdFlowsheet() override;
};
