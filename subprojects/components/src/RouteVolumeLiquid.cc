#include "RouteVolumeLiquid.h"

RouteVolumeLiquid::~RouteVolumeLiquid() = default;
