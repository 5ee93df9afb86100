#include "RouteSaturation.h"

RouteSaturation::~RouteSaturation() = default;
