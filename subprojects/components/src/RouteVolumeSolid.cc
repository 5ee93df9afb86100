#include "RouteVolumeSolid.h"

RouteVolumeSolid::~RouteVolumeSolid() = default;
