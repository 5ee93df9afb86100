#pragma once
// The DIPPR transport sets of water as types of their own (default-constructed with the
// water numbers); see WaterTransportParameters.cc.
#include "orvan/components/ParameterDippr7.h"

struct kldip_parameterWater : ParameterDippr7 {
  kldip_parameterWater();
};
struct kvdip_parameterWater : ParameterDippr7 {
  kvdip_parameterWater();
};
struct muldip_parameterWater : ParameterDippr7 {
  muldip_parameterWater();
};
struct muvdip_parameterWater : ParameterDippr7 {
  muvdip_parameterWater();
};
struct sigdip_parameterWater : ParameterDippr7 {
  sigdip_parameterWater();
};
