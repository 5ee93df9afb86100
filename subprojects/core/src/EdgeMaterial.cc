/*
 * Defines the destructor out of line, in this one unit.
 */
#include "EdgeMaterial.h"

EdgeMaterial::~EdgeMaterial() = default;
