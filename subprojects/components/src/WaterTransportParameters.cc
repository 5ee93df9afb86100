// DIPPR transport coefficients of water (c1..c5, Tmin, Tmax) from the component data bank.
#include "orvan/components/WaterTransportParameters.h"

// The base takes the numbers by position, so an unused fifth coefficient is still passed as 0. The
// five sets start at 273.16 but end differently: 633.15 here, 1073.15 for kvdip_parameterWater.
kldip_parameterWater::kldip_parameterWater()
    : ParameterDippr7(-0.432, 0.0057255, -8.078e-6, 1.861e-9, 0, 273.16, 633.15) {}
kvdip_parameterWater::kvdip_parameterWater()
    : ParameterDippr7(0.0021606, 0.76839, 3940.5, -445340, 0, 273.16, 1073.15) {}
// The one set here with a nonzero fifth coefficient.
muldip_parameterWater::muldip_parameterWater()
    : ParameterDippr7(-52.843, 3703.6, 5.866, -5.879e-29, 10, 273.16, 646.15) {}
muvdip_parameterWater::muvdip_parameterWater()
    : ParameterDippr7(6.1839e-7, 0.67779, 847.23, -73930, 0, 273.16, 1073.15) {}
sigdip_parameterWater::sigdip_parameterWater()
    : ParameterDippr7(0.18548, 2.717, -3.554, 2.047, 0, 273.16, 647.13) {}
