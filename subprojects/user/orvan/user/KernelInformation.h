#pragma once

#include <string>
#include <vector>

namespace Orvan::Core {
class Enumerator;
}
namespace Orvan::Persistency {
struct TypeDescriptor;
}
namespace Orvan::Utility {
class EnumeratorInterface;
}

// What a front end asks about the kernel, answered from the global kernelImplementation.
// Functions with an error argument always set it: 0, or a code of ErrorCode.h. Pointers
// and references handed out stay valid while the lists are not grown (the kernel grows
// them only while it initialises). No exception leaves these functions.
namespace Orvan::User {

const std::string& name();
const std::string& description();
const std::string& license();
const std::string& version();
const std::string& defaultType();
const std::string& uuid();
const std::string& apiVersion(int& error);
const std::vector<std::string>& supportedLocales(int& error);

// Selects a supported two-character locale (exact bytes); -92 and no change otherwise.
int setLocale(const std::string& locale);
// Appends without any check; only two-character codes can be selected later.
void addLocale(const std::string& locale);
// Appends an independent copy.
void addEnumerator(const Orvan::Utility::EnumeratorInterface& enumerator);

// The type registry's own list, in registration order.
const std::vector<Orvan::Persistency::TypeDescriptor>& listTypes(int& error);
// {"types":[<descriptor>,...]}
std::string jsonListTypes(int& error);
// The registered descriptor; null and -92 (with a message on standard error) for a name
// that is not registered.
const Orvan::Persistency::TypeDescriptor* typeDescriptor(std::string type, int& error);
// The descriptor's JSON, or "{}" when typeDescriptor fails.
std::string jsonTypeDescriptor(std::string type, int& error);

// The first published enumerator of that exact name; null and -92 when there is none.
const Orvan::Core::Enumerator* enumerator(const std::string& name, int& error);
const std::vector<Orvan::Core::Enumerator>& listEnumerators(int& error);
// {"enumerators":[<enumerator>,...]}
std::string jsonListEnumerators(int& error);

// The text of a result code, the same for every code wherever it comes from (the table
// is in ErrorCode.cc); "unknown error" for a code the library never returns.
std::string errorMessage(int code);
// Any level is accepted.
void setVerbosityGlobal(int level);

}  // namespace Orvan::User
