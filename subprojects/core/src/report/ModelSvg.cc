#include <algorithm>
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

// A box with the icon's name, the icon file named in data-icon: the project ships no icon
// files, and an image referring to one is drawn as an empty box. A page that serves the icons
// can put them in from data-icon.
std::ostream& Model::printSvgXlink(std::ostream& out, const std::string& reference, double width,
                                   double height) const {
  std::string name = reference.substr(reference.rfind('/') + 1);
  name = name.substr(0, name.rfind('.'));
  // As wide as the box allows at about 0.6 of the font size per character, and no taller
  // than a third of the box.
  const double characters = static_cast<double>(std::max<std::size_t>(name.size(), 1));
  const double size = std::max(1.0, std::min(height / 3.0, 0.9 * width / (0.6 * characters)));
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
      << " width=\"" << width << "\" height=\"" << height << "\" version=\"1.1\" data-icon=\""
      << xmlEscape(reference) << "\">\n";
  out << "  <rect x=\"0.5\" y=\"0.5\" width=\"" << std::max(0.0, width - 1) << "\" height=\""
      << std::max(0.0, height - 1) << "\" fill=\"white\" stroke=\"black\"/>\n";
  out << "  <text x=\"" << width / 2 << "\" y=\"" << height / 2 + size / 3
      << "\" text-anchor=\"middle\" fill=\"black\" font-size=\"" << size << "\">" << xmlEscape(name)
      << "</text>\n";
  out << "</svg>\n";
  return out;
}
