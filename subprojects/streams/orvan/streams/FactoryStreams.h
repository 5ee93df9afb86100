#pragma once
// The stream type registry: makes every stream class creatable by name through NodeFactory
// in the category "stream", each class under its own name and presets that fix its phase
// types ("StreamVapor" is "StreamOne" with "embeddedTypePhase" = "PhaseIdeal<vapor>"). The
// first instance in the process registers, every later one only counts itself.
//
// A class created by its own name gets no option from the registry: the defaults it
// publishes are shown in its type description only, so "StreamOne" without
// "embeddedTypePhase" fails on the phase type " ". Presets always work, since they fix
// their options; a caller's own value of a fixed option wins.
#include <cstdint>

namespace Orvan::Core {
class Enumerator;
}

class FactoryStreams {
public:
  FactoryStreams();
  // Removes nothing: the registrations belong to NodeFactory.
  ~FactoryStreams();
  FactoryStreams(const FactoryStreams&) = delete;
  FactoryStreams& operator=(const FactoryStreams&) = delete;

  static std::int32_t instances() { return count_; }

  // "phaseEnum", the phase types that the option "embeddedTypePhase" names; the registry
  // does not publish it, a user layer may.
  static Orvan::Core::Enumerator phaseEnumerator();

private:
  static std::int32_t count_;
};
