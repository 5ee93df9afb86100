#pragma once

// Correlations of saturated water, for the reboiler models. Two separate fits, not exact
// inverses of each other. Above the critical point they return the critical value.

// Saturation temperature in K at pressure P in Pa (P > 0).
double steamSaturatedLiquidTemperature(double P);
// Saturation pressure in Pa at temperature T in K (T > 0).
double steamSaturatedLiquidPressure(double T);
