#pragma once

#include <cstdint>

#include "orvan/utility/SmartEnumerator.h"

// The enumerations stored, printed and read back by name. Value 0 and values above the
// last option name nothing; to_string prints them as "Null".
namespace Orvan::Utility {

enum class ScalingMode : std::int32_t {
  noscaling = 1,
  linear,
  power,
  arctangent,
  arctangentExclusive,
  arctangentpower,
  rational,
  log
};

enum class CutsSolution : std::int32_t { direct = 1, newton, wegstein };

enum class MassBalanceMode : std::int32_t { Nx = 1, Mx, Nw, Mw, N, M };

enum class FlashMode : std::int32_t { PT = 1, PA, PH, RH, RT, PS, SA };

enum class Direction : std::int32_t { up = 1, down, left, right };

enum class PhaseType : std::int32_t { vapor = 1, liquid, solid };

enum class PhaseIndex : std::int32_t {
  vapor = 1,
  liquid1,
  liquid2,
  liquid3,
  solid1,
  solid2,
  solid3,
  solid4,
  solid5,
  solid6,
  solid7,
  solid8,
  solid9
};

enum class Category : std::int32_t { phase = 1, stream, unit, flowsheet, option };

// The statics are defined in one table file per enumeration.
#define ORVAN_DECLARE_SMART_ENUMERATOR(E)             \
  template <>                                         \
  const std::string SmartEnumerator<E>::name_;        \
  template <>                                         \
  const std::string SmartEnumerator<E>::description_; \
  template <>                                         \
  const std::vector<Option> SmartEnumerator<E>::options_

ORVAN_DECLARE_SMART_ENUMERATOR(ScalingMode);
ORVAN_DECLARE_SMART_ENUMERATOR(CutsSolution);
ORVAN_DECLARE_SMART_ENUMERATOR(MassBalanceMode);
ORVAN_DECLARE_SMART_ENUMERATOR(FlashMode);
ORVAN_DECLARE_SMART_ENUMERATOR(Direction);
ORVAN_DECLARE_SMART_ENUMERATOR(PhaseType);
ORVAN_DECLARE_SMART_ENUMERATOR(PhaseIndex);
ORVAN_DECLARE_SMART_ENUMERATOR(Category);

#undef ORVAN_DECLARE_SMART_ENUMERATOR

}  // namespace Orvan::Utility
