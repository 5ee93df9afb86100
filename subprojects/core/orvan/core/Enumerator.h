#pragma once

#include <string>
#include <vector>

#include "orvan/utility/EnumeratorInterface.h"

namespace Orvan::Core {

// An enumerator assembled at run time, option by option: the choices of a string option
// that exist only as data (registered type names, say). Also the independent copy the
// user API keeps of any published enumerator.
class Enumerator : public Orvan::Utility::EnumeratorInterface {
public:
  Enumerator(std::string name, std::string description);
  // A copy of any enumerator, read through the interface only.
  explicit Enumerator(const Orvan::Utility::EnumeratorInterface& other);
  Enumerator(const Enumerator&) = default;
  Enumerator& operator=(const Enumerator&) = default;
  ~Enumerator() override;

  // Appends a copy; duplicates and empty texts are kept as given.
  void addOption(const Orvan::Utility::Option& option);

  const std::string& name() const override { return name_; }
  const std::string& description() const override { return description_; }
  const Orvan::Utility::Option* options_cbegin() const override { return options_.data(); }
  const Orvan::Utility::Option* options_cend() const override {
    return options_.data() + options_.size();
  }
  std::size_t options_size() const override { return options_.size(); }

private:
  std::string name_;
  std::string description_;
  std::vector<Orvan::Utility::Option> options_;
};

}  // namespace Orvan::Core
