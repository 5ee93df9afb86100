#include "ObjectiveNleAuto.h"

// Unknowns that are stored Quantity variables are shown with their full tag
// in diagnostic lines. The Quantity type comes with the persistent object
// model; until it is linked here every unknown counts as a plain Value.
bool ObjectiveNleAuto::quantityTag(const Value*, std::string&)
{
    return false;
}
