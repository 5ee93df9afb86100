/*
 * Keeps a constant table of membrane type names grouped under named enumerators, and answers
 * lookups by linear search over it. The membership check first finds the enumerator, then compares
 * the type with its options; the refusal builds its message from the same options. The table has
 * static storage, so the spans and pointers handed out stay valid for the whole run.
 */
#include "startup/MembraneTypes.h"

#include <array>

#include "orvan/utility/Error.h"

namespace Orvan::Kernel {

namespace {

using namespace std::string_view_literals;

// The angle brackets belong to the name: "MembraneMulti12" alone does not match.
constexpr std::array oneFeed = {"Membrane12Rtsc"sv, "Membrane12Cstr"sv,
                                "MembraneMulti12<Membrane12Rtsc>"sv,
                                "MembraneMulti12<Membrane12Cstr>"sv};
constexpr std::array twoFeeds = {"Membrane22Rtsc"sv,
                                 "Membrane22Linear"sv,
                                 "MembraneMulti22RtscCoflow"sv,
                                 "MembraneMulti22RtscCounterflow"sv,
                                 "MembraneMulti22LinearCoflow"sv,
                                 "MembraneMulti22LinearCounterflow"sv};
// Repeats two names of twoFeeds; a change to either there must be made here too.
constexpr std::array counterFlow = {"MembraneMulti22RtscCounterflow"sv,
                                    "MembraneMulti22LinearCounterflow"sv};

// The spans point into the arrays above, which must therefore have static storage too.
constexpr std::array<MembraneEnumerator, 3> enumerators = {{
    {.name = "MembraneType1",
     .description = "One-inlet, two-outlets membrane module",
     .options = oneFeed},
    {.name = "MembraneType2",
     .description = "Two-inlets, two-outlets membrane module",
     .options = twoFeeds},
    {.name = "MembraneTypeCounterFlow",
     .description = "Counter-flow membrane module",
     .options = counterFlow},
}};

}  // namespace

std::span<const MembraneEnumerator> membraneEnumerators() { return enumerators; }

const MembraneEnumerator* membraneEnumerator(std::string_view name) {
  for (const MembraneEnumerator& e : enumerators)
    if (e.name == name) return &e;
  return nullptr;
}

bool isMembraneOption(std::string_view enumerator, std::string_view type) {
  const MembraneEnumerator* e = membraneEnumerator(enumerator);
  // An unknown enumerator gives the same answer as an unlisted type.
  if (!e) return false;
  for (std::string_view option : e->options)
    if (option == type) return true;
  return false;
}

void requireMembraneOption(const char* function, std::string_view enumerator,
                           const std::string& option, const std::string& type) {
  if (isMembraneOption(enumerator, type)) return;
  std::string allowed;
  // For an unknown enumerator the list stays empty and the message ends in "()".
  if (const MembraneEnumerator* e = membraneEnumerator(enumerator))
    for (std::string_view o : e->options) {
      if (!allowed.empty()) allowed += ", ";
      allowed += o;
    }
  // AreaSharingCaseStudyTest searches for this wording.
  throw ErrorRunTime(function, "the option " + option + " = \"" + type +
                                   "\" is not a membrane type of " + std::string(enumerator) +
                                   " (" + allowed + ")");
}

}  // namespace Orvan::Kernel
