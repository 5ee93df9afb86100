#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "orvan/utility/EnumeratorInterface.h"

namespace Orvan::Utility {

// The compiled-in enumerator of the enumeration E, whose values 1..n are its options in
// order. The three statics are defined once per enumeration (see Enumerations.h); they
// are built at load time of the utility module, so they are not for use by other
// load-time initialisers.
template <typename E>
class SmartEnumerator : public EnumeratorInterface {
public:
  const std::string& name() const override { return name_; }
  const std::string& description() const override { return description_; }
  const Option* options_cbegin() const override { return options_.data(); }
  const Option* options_cend() const override { return options_.data() + options_.size(); }
  std::size_t options_size() const override { return options_.size(); }

  static const std::string name_;
  static const std::string description_;
  static const std::vector<Option> options_;  // option i (from 1) names value i
};

// The name of the value's option, or "Null" when the value is outside 1..n.
template <typename E>
const std::string& to_string(E value) {
  const auto i = static_cast<std::int64_t>(static_cast<std::int32_t>(value));
  const std::vector<Option>& options = SmartEnumerator<E>::options_;
  if (i >= 1 && i <= static_cast<std::int64_t>(options.size())) return options[i - 1].name();
  return nullOption.name();
}

// The value whose option name equals text exactly; n + 1 when none does. Never throws:
// callers check the range and report their own error.
template <typename E>
const E from_string(const std::string& text) {
  const std::vector<Option>& options = SmartEnumerator<E>::options_;
  std::size_t i = 0;
  while (i < options.size() && options[i].name() != text) ++i;
  return static_cast<E>(static_cast<std::int32_t>(i + 1));
}

// Steps the value; no range check, no wrap-around.
template <typename E>
void increment(E& value, int step) {
  value = static_cast<E>(static_cast<std::int32_t>(value) + step);
}

}  // namespace Orvan::Utility
