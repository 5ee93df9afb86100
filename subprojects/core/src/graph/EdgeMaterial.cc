/*
 * Defines the destructor out of line, in this one unit.
 */
#include "orvan/core/EdgeMaterial.h"

EdgeMaterial::~EdgeMaterial() = default;
