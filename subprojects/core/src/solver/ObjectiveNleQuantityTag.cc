#include "orvan/core/ObjectiveNleAuto.h"

#include "orvan/persistency/Quantity.h"

// Unknowns that are stored Quantity variables are shown with their full tag
// in diagnostic lines; other Values have no tag of their own.
bool ObjectiveNleAuto::quantityTag(const Value* v, std::string& tag) {
  const auto* q = dynamic_cast<const Quantity*>(v);
  if (!q) return false;
  tag = q->fullTag();
  return true;
}
