#pragma once
// What the two biogas plants with a gas engine share: the thermal power of a stream on the
// basis of its lower heating value, and the combustion air both give their engine.
#include <string>

#include "orvan/value/Value.h"

class FlowSheet;

namespace Orvan::Kernel::biogas {

// The thermal power, W, of the plant's child stream `tag` on the basis of the lower
// heating value of what it carries: its component molar flows times their heating values
// (only methane burns here, 802310 kJ/kmol). The lookups' errors pass unchanged.
Value lhvPower(FlowSheet& sheet, const std::string& tag);

// The air to the engine, stream `tag`: 1 atm, 293.15 K, 10000 kg/h of humid air (mass flow
// and mole fractions given, "Mx"). The fractions are the published ones and add up to
// 0.9999999999999993; they are kept as they are. function names the caller in the error of
// a child that is not a stream.
void setCombustionAir(FlowSheet& sheet, const std::string& tag, const char* function);

// The air's mass flow that setCombustionAir gives, kg/h.
constexpr double combustionAirStart = 10000;

}  // namespace Orvan::Kernel::biogas
