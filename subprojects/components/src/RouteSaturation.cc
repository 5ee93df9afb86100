/*
 * Gives the saturation route its destructor, defined out of line.
 */
#include "orvan/components/RouteSaturation.h"

RouteSaturation::~RouteSaturation() = default;
