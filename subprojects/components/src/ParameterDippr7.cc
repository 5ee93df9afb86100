/*
 * Stores five coefficients followed by the range ends tmin and tmax, and asserts that both ends
 * are nonzero.
 */
#include "orvan/components/ParameterDippr7.h"

#include "orvan/utility/Assert.h"

ParameterDippr7::ParameterDippr7(double c1, double c2, double c3, double c4, double c5, double tmin,
                                 double tmax)
    : v_{c1, c2, c3, c4, c5, tmin, tmax} {
  for (double elem : v_) ORVAN_ASSERT(elem < 1E34);  // fails for NaN too
  ORVAN_ASSERT(v_[5] != 0.0);
  ORVAN_ASSERT(v_[6] != 0.0);
}
