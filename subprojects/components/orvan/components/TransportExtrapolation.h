#pragma once
// Continuation of a transport property beyond an end Tb of its range, keeping the value yb
// and the slope sb (dy/dT) at Tb and staying positive where the trend would cross zero.

// Below the range: a falling property (sb < 0) rises linearly; otherwise it decays
// exponentially towards zero.
double extrapolateTransportLeft(double T, double Tb, double yb, double sb);
// Above the range: a rising property (sb > 0) goes on linearly; otherwise it follows a
// power law in T.
double extrapolateTransportRight(double T, double Tb, double yb, double sb);
