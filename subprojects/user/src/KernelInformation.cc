/*
 * Answers a front end from two shared sources: the global kernelImplementation for texts, locales
 * and enumerators, and NodeFactory for the registered types. The list getters return references
 * into these, while the JSON functions walk a list and pass each entry to the writers of
 * ListingJson.h. Where a function has a try block, its catch hands the exception to apiFailure,
 * which prints it and gives the code. Nothing here takes a lock, so the add functions must not run
 * beside readers of the same list.
 */
#include "orvan/user/KernelInformation.h"

#include "orvan/persistency/NodeFactory.h"
#include "orvan/user/ApiFailure.h"
#include "orvan/user/ErrorCode.h"
#include "orvan/user/KernelImplementation.h"
#include "orvan/user/ListingJson.h"
#include "orvan/utility/Diagnostic.h"

namespace Orvan::User {

const std::string& name() { return kernelImplementation.name; }
const std::string& description() { return kernelImplementation.description; }
const std::string& license() { return kernelImplementation.license; }
const std::string& version() { return kernelImplementation.version; }
const std::string& defaultType() { return kernelImplementation.defaultType; }
const std::string& uuid() { return kernelImplementation.uuid; }

const std::string& apiVersion(int& error) {
  error = ERROR_OK;
  return kernelImplementation.apiVersion;
}

const std::vector<std::string>& supportedLocales(int& error) {
  error = ERROR_OK;
  return kernelImplementation.supportedLocales;
}

int setLocale(const std::string& locale) {
  if (locale.size() != 2) return ERROR_ARGUMENT;
  for (const std::string& supported : kernelImplementation.supportedLocales) {
    if (supported == locale) {
      kernelImplementation.locale = locale;
      return ERROR_OK;
    }
  }
  return ERROR_ARGUMENT;
}

void addLocale(const std::string& locale) {
  try {
    // There is no result to return, so a failure such as exhausted memory shows only as the
    // printed message; the list then stays as it was.
    kernelImplementation.supportedLocales.push_back(locale);
  } catch (...) {
    apiFailure(__PRETTY_FUNCTION__, ERROR_SERVER);
  }
}

void addEnumerator(const Orvan::Utility::EnumeratorInterface& enumerator) {
  try {
    kernelImplementation.enumerators.emplace_back(enumerator);
  } catch (...) {
    apiFailure(__PRETTY_FUNCTION__, ERROR_SERVER);
  }
}

const std::vector<Orvan::Persistency::TypeDescriptor>& listTypes(int& error) {
  error = ERROR_OK;
  return NodeFactory::types();
}

std::string jsonListTypes(int& error) {
  try {
    std::string out = "{\"types\":[";
    bool first = true;
    for (const auto& descriptor : NodeFactory::types()) {
      if (!first) out += ',';
      first = false;
      out += typeDescriptorJson(descriptor);
    }
    out += "]}";
    error = ERROR_OK;
    return out;
  } catch (...) {
    error = apiFailure(__PRETTY_FUNCTION__, ERROR_SERVER);
    // The text built so far is dropped; "{}" still parses, but has no "types" member.
    return "{}";
  }
}

const Orvan::Persistency::TypeDescriptor* typeDescriptor(std::string type, int& error) {
  try {
    // The NodeFactory is a temporary that is gone after this statement, so the pointer relies on
    // the descriptor living in the registry and not in the factory object.
    const Orvan::Persistency::TypeDescriptor* descriptor = &NodeFactory().typeDescriptor(type);
    error = ERROR_OK;
    return descriptor;
  } catch (...) {
    // An unknown name is the caller's mistake.
    error = apiFailure(__PRETTY_FUNCTION__, ERROR_ARGUMENT);
    return nullptr;
  }
}

std::string jsonTypeDescriptor(std::string type, int& error) {
  const Orvan::Persistency::TypeDescriptor* descriptor = typeDescriptor(std::move(type), error);
  // typeDescriptor has already printed its message and set the code, so nothing is reported a
  // second time.
  if (error != ERROR_OK || !descriptor) return "{}";
  try {
    return typeDescriptorJson(*descriptor);
  } catch (...) {
    // The name was found, so a failure while writing is not the caller's mistake.
    error = apiFailure(__PRETTY_FUNCTION__, ERROR_SERVER);
    return "{}";
  }
}

const Orvan::Core::Enumerator* enumerator(const std::string& name, int& error) {
  for (const Orvan::Core::Enumerator& e : kernelImplementation.enumerators) {
    if (e.name() == name) {
      error = ERROR_OK;
      return &e;
    }
  }
  // A miss is found without an exception, so unlike typeDescriptor this prints nothing.
  error = ERROR_ARGUMENT;
  return nullptr;
}

const std::vector<Orvan::Core::Enumerator>& listEnumerators(int& error) {
  error = ERROR_OK;
  return kernelImplementation.enumerators;
}

std::string jsonListEnumerators(int& error) {
  try {
    std::string out = "{\"enumerators\":[";
    bool first = true;
    for (const Orvan::Core::Enumerator& e : kernelImplementation.enumerators) {
      if (!first) out += ',';
      first = false;
      out += enumeratorJson(e);
    }
    out += "]}";
    error = ERROR_OK;
    return out;
  } catch (...) {
    error = apiFailure(__PRETTY_FUNCTION__, ERROR_SERVER);
    return "{}";
  }
}

void setVerbosityGlobal(int level) { verbosityGlobal = level; }

}  // namespace Orvan::User
