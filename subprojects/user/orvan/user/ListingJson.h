#pragma once

#include <string>

namespace Orvan::Persistency {
struct TypeDescriptor;
}
namespace Orvan::Utility {
class EnumeratorInterface;
}

namespace Orvan::User {

// The JSON texts of the user API's listings: the layout and escaped texts of
// TypeDescriptor::json and EnumeratorInterface::json, but every number reads back exactly
// (non-finite ones as null), so that a front end parses what was registered.
std::string typeDescriptorJson(const Orvan::Persistency::TypeDescriptor& descriptor);
std::string enumeratorJson(const Orvan::Utility::EnumeratorInterface& enumerator);

}  // namespace Orvan::User
