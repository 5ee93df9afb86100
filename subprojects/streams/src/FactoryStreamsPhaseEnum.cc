/*
 * Builds the list of phase types that the stream options refer to, from a constant table of name
 * and description pairs.
 */
#include "orvan/core/Enumerator.h"
#include "orvan/streams/FactoryStreams.h"
#include "orvan/utility/Option.h"

// The phase types a stream's "embeddedTypePhase" options may name, as the phase registry
// registers them.
Orvan::Core::Enumerator FactoryStreams::phaseEnumerator() {
  // The first string of a pair is the value a user writes for the option, the second only
  // describes it. Names have to match the phase registry's spelling exactly, including the part in
  // angle brackets.
  static const char* const options[][2] = {
      {"PhaseSimple<vapor>", "Vapor simple phase"},
      {"PhaseSimple<liquid>", "Liquid simple phase"},
      {"PhaseSimple<solid>", "Solid simple phase"},
      {"PhaseIdeal<vapor>", "Vapor ideal phase"},
      {"PhaseIdeal<liquid>", "Liquid ideal phase"},
      {"PhaseIdeal<solid>", "Solid ideal phase"},
      {"PhaseKwongRedlichSoave<vapor>", "Vapor Equation-of-State phase"},
      {"PhaseKwongRedlichSoave<liquid>", "Liquid Equation-of-State phase"},
      {"PhasePengRobinson<vapor>", "Vapor Equation-of-State phase"},
      {"PhasePengRobinson<liquid>", "Liquid Equation-of-State phase"},
      {"PhaseNrtl1", "Liquid Nrtl1 phase"},
      {"PhaseNrtl2", "Liquid Nrtl2 phase"},
      {"PhasePcsaft<vapor>", "Vapor Pcsaft-equation phase"},
      {"PhasePcsaft<liquid>", "Liquid Pcsaft-equation phase"},
      {"PhaseGerg2004<vapor>", "Vapor Gerg2004-equation phase"},
      {"PhaseGerg2004<liquid>", "Liquid Gerg2004-equation phase"},
      {"PhaseIapws<vapor>", "Vapor Iapws-equation phase"},
      {"PhaseIapws<liquid>", "Liquid Iapws-equation phase"},
  };
  // The options of the stream classes refer to the list by the name "phaseEnum".
  Orvan::Core::Enumerator enumerator("phaseEnum", "Phase type enumerator");
  for (const auto& option : options)
    enumerator.addOption(Orvan::Utility::Option(option[0], option[1]));
  // Returned by value, so each call hands out a newly built enumerator.
  return enumerator;
}
