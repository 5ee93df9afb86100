/*
 * Builds an error carrying one line that labels the detail as a scaler error.
 */
#include "orvan/core/ErrorScaler.h"

ErrorScaler::ErrorScaler(const char* function, Text detail) : Error(function)
{
    addLine({"Error type: Scaler error", detail.view()});
}
