#pragma once

#include <string>

namespace Orvan::Persistency {
struct TypeDescriptor;
}
namespace Orvan::Utility {
class EnumeratorInterface;
}

namespace Orvan::User {

// The JSON texts of the user API's listings. Same layout as TypeDescriptor::json and
// EnumeratorInterface::json, but every text is escaped and every number reads back
// exactly (non-finite ones as null), so a registered name or description holding a
// quote cannot break or inject into the listing a front end parses.
std::string typeDescriptorJson(const Orvan::Persistency::TypeDescriptor& descriptor);
std::string enumeratorJson(const Orvan::Utility::EnumeratorInterface& enumerator);

}  // namespace Orvan::User
