#pragma once

// The values of the options a caller gives a new case, judged against the parts that take
// them: a value no part can take is refused at creation, before anything is stored, instead
// of a case that every calculation then fails.

#include <string>

class Node;

namespace Orvan::Persistency {
class Defaults;
}

namespace Orvan::User {

// Why a string option given to a case of type is one its type cannot take, empty when it
// can: a value outside the enumerator (one the kernel lists) that the type publishes the
// option with. Judged before the case is built.
std::string refusedByType(const std::string& type, const Orvan::Persistency::Defaults& options);

// Why an option given to the case built as root is a value a part of it cannot take, empty
// when every part can: a part publishing the option with an enumerator takes the values it
// lists; a part that reads an option it does not publish (a compressor train's stage type
// "typeT") takes only the value it is built with when the option is not given, since its
// builder fixes it. Each refusal names the option, the part and the values it takes.
std::string refusedByParts(const std::string& type, const Node& root,
                           const Orvan::Persistency::Defaults& options);

// Whether a case of type that could not be built with the caller's options failed for an
// option its parts read (a stream type that is a unit, a stage type that is no membrane):
// then the same type builds with only the options it publishes itself, and the answer
// names, per such option, the parts that read it and the value each is built with. Empty
// when the fault is not the caller's options.
std::string refusedAtBuild(const std::string& type, const Orvan::Persistency::Defaults& options);

}  // namespace Orvan::User
