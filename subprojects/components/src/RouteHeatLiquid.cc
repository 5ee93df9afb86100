#include "RouteHeatLiquid.h"

RouteHeatLiquid::~RouteHeatLiquid() = default;
