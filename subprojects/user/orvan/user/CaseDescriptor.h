#pragma once

#include <map>
#include <string>

#include "orvan/persistency/Defaults.h"

namespace Orvan::User {

// Everything needed to create a case: the registered type, tag and description, string
// and integer options (the Defaults part) and initial values of quantities (SI, by
// variable path). Travels as JSON:
//   { "type":"T","tag":"t","description":"d","stringOptions":{..},"integerOptions":{..},
//     "quantities":{..} }
// Like the options, a quantity keeps the first value given for its path.
class CaseDescriptor : public Orvan::Persistency::Defaults {
public:
  CaseDescriptor(std::string type, std::string tag, std::string description);
  // An empty descriptor with set(json) applied; throws as set does.
  explicit CaseDescriptor(const std::string& json);

  // One line; texts escaped, numbers exact, non-finite numbers as null.
  std::string json() const;

  // Reads JSON text over the descriptor: "type", "tag" and "description" replace the
  // current ones when present; entries of "stringOptions", "integerOptions" and
  // "quantities" are added where the name is new. The empty text changes nothing.
  // Text that does not parse, a root that is not an object, a non-empty array as a
  // section or a value of the wrong kind throws ErrorJson and changes nothing.
  void set(const std::string& json);

  // Same type, tag, description, options and quantities (a NaN equals nothing).
  bool operator==(const CaseDescriptor& other) const;

  const std::string& type() const { return type_; }
  const std::map<std::string, double>& msq() const { return quantities_; }
  bool sqCheck(const std::string& path) const { return quantities_.count(path) != 0; }
  void addQuantity(std::string path, double value);

private:
  std::string type_;
  std::map<std::string, double> quantities_;
};

}  // namespace Orvan::User
