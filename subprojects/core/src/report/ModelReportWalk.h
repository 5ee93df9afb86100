#pragma once

#include "orvan/core/Model.h"
#include "orvan/persistency/MyCast.h"

// A child met by a report writer, as a Model; ErrorDynamicCast naming the writer when it
// is not one. The writers only read the tree; the cast takes a non-constant node because
// the error must name the required type as a pointer to Model.
inline Model* reportChild(const Node& child, const char* function) {
  return my_cast<Model*>(const_cast<Node*>(&child), function);
}
