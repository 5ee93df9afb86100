/*
 * Reads a homotopy definition from an XML file into the HomotopyInput fields. It goes down the
 * tree step by step, from the document to the homotopy element, its own fields, the controlled
 * element and the variables in it. Each step relies on the node found by the one before, so a
 * missing node throws before it is used.
 */
#include <cstdio>
#include <string>

#include "orvan/core/HomotopyInput.h"
#include "orvan/core/XmlElement.h"
#include "orvan/utility/Error.h"
#include "study/XmlDocument.h"

using study::XmlDocument;

// A file that cannot be read is an error, not an empty definition: the run would
// otherwise recalculate the unchanged model and report success.
HomotopyInputXml::HomotopyInputXml(const std::string& path) {
  const char* function = __PRETTY_FUNCTION__;
  const XmlDocument document(path);
  // Both status checks come before the root lookup, so that an unopened file, a file that is not
  // XML and a missing homotopy element give three different errors.
  if (document.status() == XmlDocument::Status::notOpened) {
    std::fprintf(stderr, "error opening file %s\n", path.c_str());
    throw ErrorRunTime(function, "error opening file " + path);
  }
  if (document.status() == XmlDocument::Status::notXml) {
    std::fprintf(stderr, "error opening tree\n");
    throw ErrorRunTime(function, "error opening tree");
  }
  mxml_node_t* homotopy = document.root("homotopy");
  if (homotopy == nullptr) {
    std::fprintf(stderr, "error opening homotopy\n");
    throw ErrorRunTime(function, "error opening homotopy");
  }

  const study::Numbers numbers(path, function);
  study::Fields fields(homotopy, numbers);
  type_ = fields.text("type");
  id_ = fields.integer("id");
  points_ = fields.integer("points");

  // MXML_DESCEND_FIRST limits the search to direct children of homotopy; a controlled element
  // nested deeper is not found.
  mxml_node_t* controlled =
      mxmlFindElement(homotopy, homotopy, "controlled", nullptr, nullptr, MXML_DESCEND_FIRST);
  if (controlled == nullptr)
    throw ErrorRunTime(function,
                       "invalid XML input file, could not open controlled variables tree");
  int index = 0;
  for (mxml_node_t* v = study::nextVariable(controlled, nullptr); v != nullptr;
       v = study::nextVariable(controlled, v), ++index) {
    const char* fullTag = study::variableText(v);
    // The null check must come before the tag is made into a std::string below, which is undefined
    // for a null pointer. With no tag to quote, the message gives the position, counted from 0.
    if (fullTag == nullptr)
      throw ErrorRunTime(function, "invalid XML input file, controlled variable " +
                                       std::to_string(index) + " has no full tag");
    const std::string of = "controlled variable " + std::string(fullTag);
    numbers.requireKnownAttributes(v, {"start", "end", "unit"}, of);
    const double start = numbers.realAttribute(v, "start", of);
    const double end = numbers.realAttribute(v, "end", of);
    const char* unit = nullptr;
    readAttribute(v, "unit", &unit);
    controlled_.emplace_back(fullTag, start, end, unit);
  }
}
