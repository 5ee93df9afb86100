#include "orvan/units/FactoryUnits.h"

// The start-up guards first, in this order: the derivative contexts, then the registry
// tables, so that both exist before the registry object below registers.
// clang-format off
#include "orvan/value/ActiveInitializer.h"
#include "orvan/persistency/NodeFactory.h"
// clang-format on

#include <string>
#include <vector>

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/IntegerOption.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/StringOption.h"
#include "orvan/units/Mixer.h"
#include "orvan/units/Separator.h"

std::int32_t FactoryUnits::count_ = 0;

namespace {

using Orvan::Persistency::Defaults;
using Orvan::Persistency::IntegerOption;
using Orvan::Persistency::StringOption;

// Units and embedded options alike: never instantiable, no quantity options.
template <class T>
void registerClass(const std::string& description, const std::string& category,
                   const std::string& icon, double width, double height,
                   const std::vector<IntegerOption>& integerOptions = {},
                   const std::vector<StringOption>& stringOptions = {}) {
  NodeFactory::registerType<T>(std::string(T::typeName), description, category, false,
                               integerOptions, stringOptions, {}, icon, width, height);
}

// A preset fixing one integer option; it shows its base type's icon at 100 by 100.
void registerPreset(const std::string& base, const std::string& name,
                    const std::string& description, const std::string& option, int value) {
  NodeFactory().registerAlias(base, name, description, Defaults("", "")(option, value), "", 100,
                              100);
}

}  // namespace

// The published list keeps the registration order of the full table. The units built
// later take their places among these rows:
//   row 1, before "Mixer": "Divider";
//   rows 4 to 7, after "Separator<3>": "FlashDrum", "Degasser", "Splitter", "FlashSplitter"
//     with its two presets;
//   rows 8 to 11: "HtuNtu", "Multiplier", "Exchanger", "Compressor";
//   row 12: "MultiExchanger" (marked below);
//   rows 13 to 21: "FlashDegasser" with its ten presets, "HeatTransfer", the four
//     shell-and-tube rating options, "Pipe", "Pump", "Selector";
//   rows 22 and 23, last: "MultiReaction<2>", "MultiReactionTransfer".
FactoryUnits::FactoryUnits() {
  if (count_++ != 0) return;
  // Row 1 "Divider" comes here.
  registerClass<Mixer>("Multi-stream mixer", "unit", "Mixer", 73, 83.4375);
  registerClass<Separator>(
      "Parameterized separator with many inlets and X outlets", "unit", "Separator", 60,
      99.985695, {IntegerOption("nOutlets", "The number of outlets", 2, 2, 2147483647)});
  registerPreset("Separator", "Separator<2>", "Separator with many inlets and 2 outlets",
                 "nOutlets", 2);
  registerPreset("Separator", "Separator<3>", "Separator with many inlets and 3 outlets",
                 "nOutlets", 3);
  // Rows 4 to 11 come here.
  // Row 12 "MultiExchanger" comes here.
  // Rows 13 to 21 come here.
  // Rows 22 and 23 "MultiReaction<2>" and "MultiReactionTransfer" come here.
}

FactoryUnits::~FactoryUnits() { --count_; }

namespace {
// The module's own instance; the kernel's start-up builds another, which only counts.
FactoryUnits factoryUnits;
}  // namespace
