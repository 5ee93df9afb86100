#pragma once

#include <cstddef>
#include <string>

#include "orvan/utility/Option.h"

namespace Orvan::Utility {

// A named list of options, compiled in (SmartEnumerator) or assembled at run time.
class EnumeratorInterface {
public:
  virtual ~EnumeratorInterface() = default;
  virtual const std::string& name() const = 0;
  virtual const std::string& description() const = 0;
  virtual const Option* options_cbegin() const = 0;
  virtual const Option* options_cend() const = 0;
  virtual std::size_t options_size() const = 0;

  // {"name":"..","description":"..","options":[<Option::json>,...]} on one line, the texts
  // escaped as JSON strings; read through the virtual operations so every implementation
  // has the same form.
  std::string json() const;
};

}  // namespace Orvan::Utility
