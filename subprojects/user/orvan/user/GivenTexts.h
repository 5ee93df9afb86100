#pragma once

// The texts a user gives a case (its tag and description) are kept by the case database in
// columns of a fixed width: a longer one is refused by name, with its limit, when it is
// given, before anything is built or written, instead of failing in the store.

#include <cstddef>
#include <string>

#include "orvan/persistency/TextLimits.h"

namespace Orvan::User {

// The widths of the case database's tag and description columns (table N), in characters.
inline constexpr std::size_t caseTagLimit = Orvan::Persistency::tagLimit;
inline constexpr std::size_t caseDescriptionLimit = Orvan::Persistency::descriptionLimit;

// The characters of a UTF-8 text, as the database counts them.
std::size_t characters(const std::string& text);

// Why a case cannot keep this tag and description, naming the text that is too long, its
// length and the limit; empty when it can keep both.
std::string unstorableTexts(const std::string& tag, const std::string& description);

}  // namespace Orvan::User
