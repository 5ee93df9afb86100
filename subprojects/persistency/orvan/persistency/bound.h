#pragma once

// Clamps a number in place before a store writes it: infinities become the largest
// double below 2^1023 (with sign), numbers of magnitude below 2^-1023 other than zero
// become +-2^-1021. NaN stays NaN: both stores hold it, and a stored 0 would read back
// as a valid-looking result.
void bound(double& x);
