/*
 * Builds a named, described list of options, either empty or copied from another enumerator
 * through its interface.
 */
#include "orvan/core/Enumerator.h"

namespace Orvan::Core {

Enumerator::Enumerator(std::string name, std::string description)
    : name_(std::move(name)), description_(std::move(description)) {}

Enumerator::Enumerator(const Orvan::Utility::EnumeratorInterface& other)
    : name_(other.name()), description_(other.description()) {
  // Options are appended in the source's order through addOption, into a list that starts empty.
  for (const Orvan::Utility::Option* o = other.options_cbegin(); o != other.options_cend(); ++o)
    addOption(*o);
}

Enumerator::~Enumerator() = default;

void Enumerator::addOption(const Orvan::Utility::Option& option) { options_.push_back(option); }

}  // namespace Orvan::Core
