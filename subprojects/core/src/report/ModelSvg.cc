#include <ostream>
#include <string>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/core/ModelReportText.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/ReplaceFile.h"

namespace {
constexpr int quieter = -1;
const char* boolText(bool b) { return b ? "true" : "false"; }
}  // namespace

void Model::printSvgAll(const char* directory, bool tiny, bool raster, int offset,
                        std::vector<std::string>& files) {
  ORVAN_LOG_ADJ(3, quieter,
                "Entered with tiny = " << boolText(tiny) << " raster = " << boolText(raster));
  ORVAN_LOG_ADJ(4, quieter, "Print current model");
  const std::string name =
      std::to_string(static_cast<uint32_t>(id() + static_cast<uint32_t>(offset))) + ".svg";
  printSvg((std::string(directory) + "/" + name).c_str(), tiny, raster, offset);
  files.push_back(name);
  for (Node& node : children()) {
    ORVAN_LOG_ADJ(4, quieter, "Looking at: " << node.tag() << " type = " << node.type());
    // Children that are not models have no drawing; they are passed over.
    if (Model* child = dynamic_cast<Model*>(&node)) {
      ORVAN_LOG_ADJ(4, quieter, "Print model " << child->fullTag());
      child->printSvgAll(directory, tiny, raster, offset, files);
    }
  }
  ORVAN_LOG_ADJ(4, quieter, "Done");
}

// A square image of the fixed icon of the object's category. The file is renamed over its
// name ("<id>.svg" in the working directory when a case is made): a link there is replaced.
void Model::printSvg(const char* fileName, bool, bool raster, int) {
  const char* extension = raster ? ".png" : ".svg";
  std::string reference;
  switch (category()) {
    case Orvan::Utility::Category::stream: reference = "/static/stream"; break;
    case Orvan::Utility::Category::option: reference = "/static/option"; break;
    case Orvan::Utility::Category::phase: reference = "/static/phase"; break;
    default: reference = "/static/other";
  }
  replaceFile(__PRETTY_FUNCTION__, fileName,
              [&](std::ostream& out) { printSvgXlink(out, reference + extension, 100, 100); });
}

std::ostream& Model::printSvgXlink(std::ostream& out, const std::string& reference, double width,
                                   double height) const {
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
      << " width=\"" << width << "\" height=\"" << height << "\" version=\"1.1\">\n";
  out << "  <image xlink:href=\"" << xmlEscape(reference) << "\" width=\"" << width
      << "\" height=\"" << height << "\"/>\n";
  out << "</svg>\n";
  return out;
}
