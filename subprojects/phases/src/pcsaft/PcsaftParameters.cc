#include "orvan/phases/PcsaftParameters.h"

#include "orvan/utility/Error.h"

namespace Phase {

int PcsaftParameters::ncomp = 0;
double PcsaftParameters::kij[NC * NC] = {};
double PcsaftParameters::parame[NC * 5] = {};

void PcsaftParameters::resize(int nc) {
  if (nc < 0) throw ErrorRunTime(__PRETTY_FUNCTION__, "nc >= 0");
  if (nc > NC) throw ErrorRunTime(__PRETTY_FUNCTION__, "nc <= NC");
  // Only the pairs that were not in use before get a fresh 0: every construction, copy and
  // restore of a PC-SAFT phase resizes to the count in use, which must keep the user's k_ij.
  for (int j = 0; j < nc; ++j)
    for (int i = 0; i < nc; ++i)
      if (i >= ncomp || j >= ncomp) kij[i + NC * j] = 0.0;
  ncomp = nc;
}

void PcsaftParameters::setparameters(int i, const double& m, const double& sigma,
                                     const double& epsk) {
  if (i < 0) throw ErrorRunTime(__PRETTY_FUNCTION__, "i >= 0");
  if (i >= ncomp) throw ErrorRunTime(__PRETTY_FUNCTION__, "i < ncomp");
  parame[i] = m;
  parame[i + NC] = sigma;
  parame[i + 2 * NC] = epsk;
}

void PcsaftParameters::setkij(int i, int j, double value) {
  if (i < 0 || j < 0) throw ErrorRunTime(__PRETTY_FUNCTION__, "i >= 0 and j >= 0");
  if (i >= ncomp || j >= ncomp) throw ErrorRunTime(__PRETTY_FUNCTION__, "i < ncomp and j < ncomp");
  kij[i + NC * j] = value;
}

}  // namespace Phase
