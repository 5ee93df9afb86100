/*
 * Fills the kernel's record from the given texts and registers its name and license as a product.
 */
#include "orvan/user/KernelImplementation.h"

#include <utility>

#include "orvan/core/Registrar.h"

namespace Orvan::User {

KernelImplementation::KernelImplementation(std::string name, std::string description,
                                           std::string license, std::string version,
                                           std::string defaultType, std::string uuid)
    : name(std::move(name)),
      description(std::move(description)),
      license(std::move(license)),
      version(std::move(version)),
      apiVersion("0.1"),
      defaultType(std::move(defaultType)),
      uuid(std::move(uuid)) {
  // The parameters of the same names have been moved from by now, so this-> is needed to reach the
  // stored texts.
  Registrar::addProduct(this->name.c_str(), this->license.c_str(), 20);
}

}  // namespace Orvan::User
