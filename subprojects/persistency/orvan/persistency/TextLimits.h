#pragma once

// The widths of the texts a user gives that the case database keeps in columns of a
// fixed width (table N): a longer tag or description is refused when it is given, by
// name and with its limit, before anything is written. The texts the system writes
// itself (string variables, full tags) are stored whole.

#include <cstddef>

namespace Orvan {
namespace Persistency {

// Characters of an object's tag (N.TAG and the TAG columns of the variable tables).
inline constexpr std::size_t tagLimit = 50;
// Characters of an object's description (N.DESCRIPTION).
inline constexpr std::size_t descriptionLimit = 255;

}  // namespace Persistency
}  // namespace Orvan
