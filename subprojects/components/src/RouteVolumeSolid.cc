/*
 * Gives the solid density route interface its out-of-line destructor.
 */
#include "orvan/components/RouteVolumeSolid.h"

RouteVolumeSolid::~RouteVolumeSolid() = default;
