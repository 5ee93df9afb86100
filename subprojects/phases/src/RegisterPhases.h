#pragma once
// The phase registry's pieces: FactoryPhases registers the mass-balance, total and ideal
// phases itself and then calls one registration function per model folder, in the
// published order (iapws95, activity, pcsaft, gerg2004, cubic). Each function registers its
// classes, each followed by its presets.
#include <string>
#include <vector>

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/StringOption.h"

namespace Phase::registry {

// The one option of the classes that take a phase type; "vapor" is only what the
// descriptor shows, no preset carries it. "phaseTypeEnum" offers vapor, liquid and solid,
// "phaseTypeEnum1" vapor and liquid.
inline std::vector<Orvan::Persistency::StringOption> typeOption(
    const char* enumerator = "phaseTypeEnum") {
  return {Orvan::Persistency::StringOption("typeP", "phase type", "vapor", enumerator)};
}

// T<phaseType>: creates T with "typeP" fixed unless the caller gives one.
template <class T>
void registerPhaseType(const std::string& phaseType, const std::string& description) {
  NodeFactory::registerPreset<T>(
      std::string(T::typeName) + "<" + phaseType + ">",
      {.description = description, .fixed = Orvan::Persistency::Defaults()("typeP", phaseType)});
}

void registerIapws95();   // iapws95/RegisterIapws95.cc
void registerActivity();  // activity/RegisterActivity.cc
void registerPcsaft();    // pcsaft/RegisterPcsaft.cc
void registerGerg2004();  // gerg2004/RegisterGerg2004.cc
void registerCubic();     // cubic/RegisterCubic.cc

}  // namespace Phase::registry
