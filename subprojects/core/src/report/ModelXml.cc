/*
 * Writes a model tree as XML in two forms: a detailed file per model, named by its id, and a
 * nested table of contents in a single stream. The detailed form recurses while listing the
 * submodels and tells each child its neighbours, so that its file can name them. The table of
 * contents nests elements named after the model's category and groups siblings by that category.
 */
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/core/ModelReportText.h"
#include "orvan/core/OrvanVersion.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/Timing.h"
#include "report/ModelReportWalk.h"
#include "study/StudyJson.h"

namespace {
constexpr int quieter = -1;  // the reports log one level quieter, like Model itself

// tag, description, type, id and fullpath; the last three with a blank before "=".
std::string modelAttributes(const Persistent& model) {
  // The leading blank lets callers append the result directly to an element name.
  return " tag=\"" + xmlEscapeTag(model.tag()) + "\" description=\"" +
         xmlEscapeTag(model.description()) + "\" type =\"" + xmlEscapeTag(model.type()) +
         "\" id =\"" + std::to_string(model.id()) + "\" fullpath =\"" +
         xmlEscapeTag(model.fullTag()) + "\"";
}

const char* boolText(bool b) { return b ? "true" : "false"; }
}  // namespace

// The neighbours come from the caller; a null pointer means there is none on that side, and its
// element is left out.
void Model::printXml(const char* directory, Model* preceding, Model* following) const {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG_ADJ(3, quieter, "Entered with " << id());
  const std::string name = std::string(directory) + "/" + std::to_string(id()) + ".xml";
  std::ofstream out(name);
  if (!out) throw ErrorRunTime(function, "can not write to " + name);

  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<?xml-stylesheet type=\"text/xsl\" href=\"model.xsl\"?>\n";
  out << "<model xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:noNamespaceSchemaLocation=\"model_new.xsd\""
      << modelAttributes(*this) << ">\n";

  out << "  <breadcrumbs>\n";
  // Ancestors are listed from the nearest upwards: for C inside B inside A, first B, then A. A top
  // object may have a null parent or be its own parent; the tests here and in the body end the
  // walk in both cases.
  for (const Persistent* a = parent(); a != nullptr && a != this;) {
    out << "    <breadcrumb" << modelAttributes(*a) << "/>\n";
    if (a->parent() == nullptr || a->parent() == a) break;
    a = a->parent();
  }
  out << "  </breadcrumbs>\n";
  if (preceding) out << "  <preceding-sibling" << modelAttributes(*preceding) << "/>\n";
  if (following) out << "  <following-sibling" << modelAttributes(*following) << "/>\n";

  out << "  <strings>\n";
  for (const auto& [key, s] : elements<String>())
    out << "    <string tag=\"" << xmlEscapeTag(key) << "\" description=\""
        << xmlEscapeTag(s->description()) << "\" value=\"" << xmlEscapeTag(s->value) << "\"/>\n";
  out << "  </strings>\n";
  out << "  <integers>\n";
  for (const auto& [key, i] : elements<Integer>()) {
    // A null integer gets no element, as its description and value could not be read.
    if (i == nullptr) continue;
    out << "    <integer tag=\"" << xmlEscapeTag(key) << "\" description=\""
        << xmlEscapeTag(i->description()) << "\" value=\"";
    i->print(out) << "\"/>\n";
  }
  out << "  </integers>\n";
  out << "  <quantities>\n";
  // A script reads these back: every value in the fewest digits that give the same double.
  for (const auto& [key, q] : elements<Quantity>())
    out << "    <quantity tag=\"" << xmlEscapeTag(key) << "\" description=\""
        << xmlEscapeTag(q->description()) << "\" value=\"" << study::exactReal(q->toDouble())
        << "\" unit=\"" << xmlEscape(q->getUnit()) << "\" input=\"" << boolText(q->input())
        << "\" output=\"" << boolText(q->output()) << "\" />\n";
  out << "  </quantities>\n";

  out << "  <submodels>\n";
  // Collected first so that neighbours can be found by index.
  std::vector<Model*> models;
  for (const Node& node : children()) models.push_back(reportChild(node, function));
  for (std::size_t k = 0; k < models.size(); ++k) {
    out << "    <submodel" << modelAttributes(*models[k]) << "/>\n";
    // With three children, the middle one gets the first and third as neighbours; an only child
    // gets two null pointers. The child's file is written while this one is still open, so open
    // files add up with the depth of the tree.
    models[k]->printXml(directory, k > 0 ? models[k - 1] : nullptr,
                        k + 1 < models.size() ? models[k + 1] : nullptr);
  }
  out << "  </submodels>\n";
  out << "  <version>" << xmlEscape(orvanVersion) << "</version>\n";
  out << "  <timestamp>" << Timing().yyyymmddhhmm() << "</timestamp>\n";
  out << "</model>\n";
  ORVAN_LOG_ADJ(4, quieter, "Done");
}

void Model::printXmlToc(std::ofstream& out, int indent) const {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG_ADJ(3, quieter, "Entered with " << id());
  // A negative indent is raised to 0; cast directly to an unsigned size it would become a huge
  // length.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  // The category's text becomes the element name, so it must be a valid XML name.
  const std::string& element = Orvan::Utility::to_string(category());
  out << pad << "<" << element << modelAttributes(*this);
  // A model without children closes its own element and returns, so the end tag below is written
  // only for a parent.
  if (children().size() == 0) {
    out << "/>\n";
    return;
  }
  out << ">\n";
  using Orvan::Utility::Category;
  // Three passes follow over this list: streams, then flowsheets, then the rest, with child order
  // kept within each group. Children unit U1, stream S1, flowsheet F1 and stream S2 come out as
  // S1, S2, F1, U1. The last condition must exclude exactly the categories handled before it, or a
  // child would appear twice or not at all.
  std::vector<const Model*> models;
  for (const Node& node : children()) models.push_back(reportChild(node, function));
  for (const Model* m : models)
    if (m->category() == Category::stream) m->printXmlToc(out, indent + 2);
  for (const Model* m : models)
    if (m->category() == Category::flowsheet) m->printXmlToc(out, indent + 2);
  for (const Model* m : models)
    if (m->category() != Category::stream && m->category() != Category::flowsheet)
      m->printXmlToc(out, indent + 2);
  out << pad << "</" << element << ">\n";
}
