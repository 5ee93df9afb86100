// The drawing of a flowsheet: its graph with the torn streams joined again, laid out in
// layers and written as SVG.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "draw/Layout.h"
#include "graph/FlowSheetPrivate.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/ReplaceFile.h"

namespace {

// Whether a new file can be made where fileName points, so that an unwritable target is
// reported before any work.
bool writable(const std::string& fileName) {
  if (fileName.empty()) return false;
  std::filesystem::path dir = std::filesystem::path(fileName).parent_path();
  if (dir.empty()) dir = ".";
  return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

void FlowSheet::printSvg(const char* fileName, bool tiny, bool raster, int offset) try {
  static const char* const function =
      "virtual void FlowSheet::printSvg(const char*, bool, bool, int)";
  ORVAN_LOG(3, "Entered");
  const std::string file = fileName ? fileName : "";
  if (!writable(file)) throw ErrorRunTime(function, "can not write to " + file);

  // The torn copies, in tag order; each names the stream it was torn from. A stream whose
  // tag merely ends in "bis" is an ordinary stream.
  struct Cut {
    Stream* torn;  // runs from its source unit to the sink
    Stream* copy;  // runs from the source to the torn stream's destination
  };
  std::vector<Cut> cuts;
  for (Node& node : children()) {
    ORVAN_LOG(4, "Looking at: " << node.tag() << " type = " << node.type());
    auto* copy = dynamic_cast<Stream*>(&node);
    if (!copy || copy->cutsource.value.empty()) continue;
    auto* torn = existsChild(copy->cutsource.value)
                     ? dynamic_cast<Stream*>(child(copy->cutsource.value))
                     : nullptr;
    if (!torn)
      throw ErrorRunTime(
          function, "torn copy " + copy->tag() + " without its stream " + copy->cutsource.value);
    cuts.push_back({torn, copy});
  }

  // The drawing joins each cut in a copy of the graph: one edge from the torn stream's
  // destination back to its source, leaving where the torn copy entered.
  Graph graph(*d_->taskGraph_);
  std::map<std::string, std::string> sourceTags;
  for (const Cut& cut : cuts) {
    ORVAN_LOG(4, "Joining cut " << cut.torn->tag());
    const std::string from = cut.copy->toTAG.value;
    const std::string to = cut.torn->fromTAG.value;
    graph.removeEdge(cut.copy->tag());
    graph.removeEdge(cut.torn->tag());
    graph.addEdge(from, to, cut.torn);
    sourceTags[cut.torn->tag()] = cut.copy->tag();
  }

  ORVAN_LOG(4, "Instantiating Layout");
  Layout layout(graph.adjacencyList(), sourceTags);
  for (const Cut& cut : cuts) layout.addBackEdge(cut.torn->tag());
  ORVAN_LOG(4, "Setting options");
  layout.setOffset(offset);
  layout.setPadding(20.0);
  layout.setDebugMode(true);
  layout.setAverageLayout(false);
  layout.setVerticalMinimumVertexSeparation(10.0);
  layout.setMinimumColumnSpacing(20.0);
  layout.setSpacingVerticalSegments(10.0);
  ORVAN_LOG(4, "Performing actual layout");
  layout.run();
  ORVAN_LOG(4, "Printing to SVG");
  replaceFile(function, file, [&](std::ostream& out) {
    if (tiny)
      layout.printSvgTiny(out, raster);
    else
      layout.printSvg(out, raster);
  });
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
