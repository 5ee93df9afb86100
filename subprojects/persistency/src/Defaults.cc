/*
 * Keeps named integer and string options in two separate maps and answers lookups from them.
 * Options come from direct calls, from name=value texts or from another set, and all pass through
 * the two add functions, where the first value given for a name wins. Sources must therefore be
 * applied strongest first; a later one only fills gaps.
 */
#include "orvan/persistency/Defaults.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ostream>

namespace Orvan {
namespace Persistency {

// ss returns a reference, so its answer for a missing name must outlive the call.
const std::string Defaults::emptyString_;

Defaults::Defaults(const std::string& tag, const std::string& description)
    : tag_(tag), description_(description) {}

Defaults& Defaults::operator()(const std::string& name, int value) {
  addIntegerOption(name, value);
  return *this;
}

Defaults& Defaults::operator()(const std::string& name, const std::string& value) {
  addStringOption(name, value);
  return *this;
}

void Defaults::addIntegerOption(const std::string& name, int value) {
  integers_.emplace(name, value);  // keeps an existing value
}

void Defaults::addStringOption(const std::string& name, const std::string& value) {
  strings_.emplace(name, value);
}

// A stored -1 looks the same as a missing name; siCheck tells them apart.
int Defaults::si(const std::string& name) const {
  auto it = integers_.find(name);
  return it == integers_.end() ? -1 : it->second;
}

const std::string& Defaults::ss(const std::string& name) const {
  auto it = strings_.find(name);
  return it == strings_.end() ? emptyString_ : it->second;
}

bool Defaults::siCheck(const std::string& name) const { return integers_.count(name) != 0; }

bool Defaults::ssCheck(const std::string& name) const { return strings_.count(name) != 0; }

Defaults Defaults::relay(const std::string& tag, const std::string& description) const {
  Defaults result(tag, description);
  for (const auto& [name, value] : integers_) result.addIntegerOption(name, value);
  for (const auto& [name, value] : strings_) result.addStringOption(name, value);
  return result;
}

// With prefix "a." the option "a.n" is kept as "n" and "b.n" is dropped. An empty prefix keeps
// every option.
Defaults Defaults::filter(const std::string& prefix) const {
  Defaults result(tag_, description_);
  auto starts = [&prefix](const std::string& name) {
    return name.compare(0, prefix.size(), prefix) == 0 && name.size() >= prefix.size();
  };
  for (const auto& [name, value] : integers_)
    if (starts(name)) result.addIntegerOption(name.substr(prefix.size()), value);
  for (const auto& [name, value] : strings_)
    if (starts(name)) result.addStringOption(name.substr(prefix.size()), value);
  return result;
}

// Returns how many texts contain '=', including those with an empty name or a name already set,
// which store nothing.
int Defaults::parseArgv(int count, const char* const* texts) {
  int counted = 0;
  for (int i = 0; i < count; ++i) {
    const std::string argument(texts[i]);
    // Only the first '=' splits: "a=b=c" gives name "a" and value "b=c".
    const auto equal = argument.find('=');
    if (equal == std::string::npos) continue;
    ++counted;
    const std::string name = argument.substr(0, equal);
    if (name.empty()) continue;
    const std::string value = argument.substr(equal + 1);
    const unsigned char first = value.empty() ? 0 : static_cast<unsigned char>(value[0]);
    // The first character of the value picks the map: "n=-3" stores the integer -3, "n=x3" the
    // text "x3", and "n=" an empty text.
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    if (!value.empty() && !letter) {
      // strtol stops at the first non-digit and gives 0 without digits; a number that
      // does not fit an int is clamped rather than wrapped into an unrelated value.
      const long number = std::strtol(value.c_str(), nullptr, 10);
      addIntegerOption(name, static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX)));
    } else
      addStringOption(name, value);
  }
  return counted;
}

std::ostream& Defaults::print_(std::ostream& out) const {
  out << "[ si [";
  for (const auto& [name, value] : integers_) out << "[ " << name << ", " << value << "] ";
  out << "] ss [";
  for (const auto& [name, value] : strings_) out << "[ " << name << ", " << value << "] ";
  return out << "]]";
}

}  // namespace Persistency
}  // namespace Orvan
