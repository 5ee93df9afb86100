#include "RouteVolumeVapor.h"

RouteVolumeVapor::~RouteVolumeVapor() = default;
