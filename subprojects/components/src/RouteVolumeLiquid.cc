/*
 * Gives the liquid density route interface its out-of-line destructor.
 */
#include "orvan/components/RouteVolumeLiquid.h"

RouteVolumeLiquid::~RouteVolumeLiquid() = default;
