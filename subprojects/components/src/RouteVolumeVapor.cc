/*
 * Gives the vapour density route interface its out-of-line destructor.
 */
#include "orvan/components/RouteVolumeVapor.h"

RouteVolumeVapor::~RouteVolumeVapor() = default;
