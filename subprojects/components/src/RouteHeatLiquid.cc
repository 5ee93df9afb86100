/*
 * Gives the liquid heat route its destructor, defined out of line.
 */
#include "orvan/components/RouteHeatLiquid.h"

RouteHeatLiquid::~RouteHeatLiquid() = default;
