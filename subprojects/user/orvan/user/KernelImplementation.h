#pragma once

#include <map>
#include <string>
#include <vector>

#include "orvan/core/Enumerator.h"
#include "orvan/core/OrvanInitializer.h"  // the banner's product list exists before a descriptor is built
#include "orvan/user/CaseDescriptor.h"
#include "orvan/user/Handle.h"

namespace Orvan::User {

// What a model kernel says about itself: identity, the locales it supports and the
// enumerators it publishes. The process holds one, kernelImplementation; the free
// functions of KernelInformation.h read and extend it. Every member is public so that
// the Python binding can reach each by name.
class KernelImplementation {
public:
  // Also enters the kernel in the start-up banner (name, licence text, order 20).
  KernelImplementation(std::string name, std::string description, std::string license,
                       std::string version, std::string defaultType, std::string uuid);

  std::string name;
  std::string description;
  std::string license;
  std::string version;
  std::string apiVersion;   // of this user API: "0.1"
  std::string defaultType;  // registered type of new cases when the caller names none
  std::string uuid;
  bool valid = false;                          // published, not used
  std::map<Handle, CaseDescriptor> handleMap;  // published, not used
  std::vector<std::string> supportedLocales;   // in the order added
  std::string locale;                          // empty until setLocale succeeds
  std::vector<Orvan::Core::Enumerator> enumerators;
};

}  // namespace Orvan::User

// The kernel's one descriptor, defined by the kernel's start-up unit.
extern Orvan::User::KernelImplementation kernelImplementation;
