/*
 * Builds a study definition from an XML file. The file is opened and its sensitivity element
 * found, then the settings are read, then the variables under the controlled and monitored
 * elements in document order. A file that cannot be opened or parsed, an absent list, a variable
 * without a tag or a number of points out of range ends the construction with ErrorRunTime.
 */
#include <string>

#include "orvan/core/SensitivityInput.h"
#include "orvan/core/XmlElement.h"
#include "orvan/utility/Error.h"
#include "study/XmlDocument.h"

using study::XmlDocument;

namespace {
// Names a variable by its position, for the messages about one whose tag is absent.
std::string variableName(const char* list, int index) {
  return std::string(list) + " variable " + std::to_string(index);
}
}  // namespace

SensitivityInputXml::SensitivityInputXml(const std::string& path) {
  const char* function = __PRETTY_FUNCTION__;
  // The nodes used below come from this document, so it has to stay in scope until the constructor
  // ends.
  const XmlDocument document(path);
  if (document.status() == XmlDocument::Status::notOpened)
    throw ErrorRunTime(function, "error opening file " + path);
  if (document.status() == XmlDocument::Status::notXml)
    throw ErrorRunTime(function, "error opening tree");
  mxml_node_t* sensitivity = document.root("sensitivity");
  if (sensitivity == nullptr)
    throw ErrorRunTime(function, "invalid XML input file, could not opening sensitivity tree");

  const char* text = nullptr;
  // The name is optional: when the read returns non-zero, the name is empty and no error is
  // raised.
  name_ = readElement(sensitivity, "name", &text) == 0 ? text : "";

  const study::Numbers numbers(path, function);
  study::Fields fields(sensitivity, numbers);
  type_ = fields.text("type");
  id_ = fields.integer("id");
  // An empty <order></order> (or <order/>) is the empty order, as "order": "" is in the
  // JSON form: the same definition reads the same in both.
  mxml_node_t* order =
      mxmlFindElement(sensitivity, sensitivity, "order", nullptr, nullptr, MXML_DESCEND);
  // Only an element that is present and has no child counts as empty; an absent one goes through
  // the same read as one with text.
  order_ = order != nullptr && mxmlGetFirstChild(order) == nullptr ? "" : fields.text("order");
  timeout_ = fields.real("timeout");
  startingRound_ = fields.integer("startinground");

  // MXML_DESCEND_FIRST searches the direct children only, so an element of this name nested deeper
  // is not taken for the list.
  mxml_node_t* controlled =
      mxmlFindElement(sensitivity, sensitivity, "controlled", nullptr, nullptr, MXML_DESCEND_FIRST);
  if (controlled == nullptr)
    throw ErrorRunTime(function,
                       "invalid XML input file, could not open controlled variables tree");
  int index = 0;
  for (mxml_node_t* v = study::nextVariable(controlled, nullptr); v != nullptr;
       v = study::nextVariable(controlled, v), ++index) {
    const char* fullTag = study::variableText(v);
    if (fullTag == nullptr)
      throw ErrorRunTime(function, "invalid XML input file, " + variableName("controlled", index) +
                                       " has no full tag");
    // From here on the tag is known, and messages name the variable by it instead of by its
    // position.
    const std::string of = "controlled variable " + std::string(fullTag);
    numbers.requireKnownAttributes(v, {"start", "end", "points", "unit", "label"}, of);
    const double start = numbers.realAttribute(v, "start", of);
    const double end = numbers.realAttribute(v, "end", of);
    const int n = numbers.integerAttribute(v, "points", of);
    const char *unit, *label;
    readAttribute(v, "unit", &unit);
    readAttribute(v, "label", &label);
    // Refused here: the variable's constructor takes only 0 to 999 points.
    if (n < 0 || n > ControlledVariable::maximumPoints)
      throw ErrorRunTime(function, "invalid XML input file, controlled variable " +
                                       std::string(fullTag) + " has " + std::to_string(n) +
                                       " points, not 0 to 999");
    // The unit goes before the label. The texts are copied into strings, so the variable keeps no
    // pointer into the document.
    controlled_.emplace_back(fullTag, unit, label, start, end, n);
  }

  mxml_node_t* monitored =
      mxmlFindElement(sensitivity, sensitivity, "monitored", nullptr, nullptr, MXML_DESCEND_FIRST);
  // The element must be present even in a study that monitors nothing; one without variables
  // leaves the list empty.
  if (monitored == nullptr)
    throw ErrorRunTime(function, "invalid XML input file, could not open monitored variables tree");
  index = 0;
  for (mxml_node_t* v = study::nextVariable(monitored, nullptr); v != nullptr;
       v = study::nextVariable(monitored, v), ++index) {
    const char* fullTag = study::variableText(v);
    if (fullTag == nullptr)
      throw ErrorRunTime(function, "invalid XML input file, " + variableName("monitored", index) +
                                       " has no full tag");
    // A monitored variable has no range, so start, end and points are not among its attributes.
    numbers.requireKnownAttributes(v, {"unit", "label"},
                                   "monitored variable " + std::string(fullTag));
    const char *unit, *label;
    readAttribute(v, "unit", &unit);
    readAttribute(v, "label", &label);
    monitored_.emplace_back(fullTag, unit, label);
  }
}
