#pragma once

#include <iosfwd>
#include <map>
#include <string>

namespace Orvan {
namespace Persistency {

// Construction options of an object: tag, description and named integer and string
// options. The first value given for a name wins: no adding operation ever replaces
// an existing one, so options relayed from the top of a tree beat a child's own
// settings and a caller's options beat a preset's.
class Defaults {
public:
  Defaults(const std::string& tag = "", const std::string& description = "");

  Defaults& operator()(const std::string& name, int value);
  Defaults& operator()(const std::string& name, const std::string& value);
  // Without this overload a literal text would pick the int form through bool.
  Defaults& operator()(const std::string& name, const char* value) {
    return (*this)(name, std::string(value));
  }
  void addIntegerOption(const std::string& name, int value);
  void addStringOption(const std::string& name, const std::string& value);

  int si(const std::string& name) const;                 // -1 when absent
  const std::string& ss(const std::string& name) const;  // empty when absent
  bool siCheck(const std::string& name) const;
  bool ssCheck(const std::string& name) const;
  const std::map<std::string, int>& msi() const { return integers_; }
  const std::map<std::string, std::string>& mss() const { return strings_; }
  const std::string& tag() const { return tag_; }
  const std::string& description() const { return description_; }
  int size() const { return static_cast<int>(integers_.size() + strings_.size()); }

  Defaults relay(const std::string& tag, const std::string& description) const;
  Defaults filter(const std::string& prefix) const;
  int parseArgv(int count, const char* const* texts);
  std::ostream& print_(std::ostream& out) const;

  static const std::string emptyString_;

private:
  std::string tag_;
  std::string description_;
  std::map<std::string, int> integers_;
  std::map<std::string, std::string> strings_;
};

}  // namespace Persistency
}  // namespace Orvan
