/*
 * Writes the streams of a model tree as one OpenDocument spreadsheet table, with a row for the
 * total phase of a stream and one for each further phase. The tree is walked from the top, and
 * children whose type marks them as streams are handed to the row writer. A single row counter is
 * passed by reference through all the calls; it numbers the rows and also decides when the heading
 * is written.
 */
#include <fstream>
#include <string>

#include "orvan/core/Model.h"
#include "orvan/core/ModelReportText.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Log.h"
#include "report/ModelReportWalk.h"

namespace {
constexpr int quieter = -1;

void rowStart(std::ostream& out) { out << "    <table:table-row>\n"; }
void rowEnd(std::ostream& out) { out << "    </table:table-row>\n"; }
// The text goes out as given, so callers must escape it first.
void textCell(std::ostream& out, const std::string& text) {
  out << "      <table:table-cell><text:p>" << text << "</text:p></table:table-cell>\n";
}
void emptyCell(std::ostream& out) { out << "      <table:table-cell/>\n"; }
template <class Number>
void numberCell(std::ostream& out, Number number) {
  out << "      <table:table-cell office:value-type=\"float\" office:value=\"" << number
      << "\"/>\n";
}
}  // namespace

void Model::printOds(std::ofstream& out) const {
  ORVAN_LOG_ADJ(3, quieter, "Entered for " << fullTag());
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<office:document-content \n";
  out << "    xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"\n";
  out << "    xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"\n";
  out << "    xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"\n";
  out << "    office:version=\"1.1\">\n";
  out << " <office:body>\n";
  out << "  <office:spreadsheet>\n";
  out << "   <table:table table:name=\"Tabella1\" table:print=\"false\">\n";
  // Must start at 1, the value that triggers the heading row.
  int counter = 1;
  printRecursiveStreamsToOds_(out, this, counter);
  out << "   </table:table>\n";
  out << "  </office:spreadsheet>\n";
  out << " </office:body>\n";
  out << "</office:document-content>\n";
}

void Model::printRecursiveStreamsToOds_(std::ofstream& out, const Model* m, int& counter) const {
  const char* function = __PRETTY_FUNCTION__;
  // The streams directly below m come first, then the walk descends into every child, streams
  // included. Data is read from m, not from this object, which stays the same throughout the
  // recursion.
  printStreamsToOds_(out, m, counter);
  for (const Node& node : m->children())
    printRecursiveStreamsToOds_(out, reportChild(node, function), counter);
}

void Model::printStreamsToOds_(std::ofstream& out, const Model* m, int& counter) const {
  const char* function = __PRETTY_FUNCTION__;
  for (const Node& node : m->children())
    if (node.type().compare(0, 6, "Stream") == 0)
      printStreamToOds_(out, reportChild(node, function), counter);
}

void Model::printStreamToOds_(std::ofstream& out, const Model* s, int& counter) const {
  // A stream needs a child Tphase that is a Model; its quantities fill the stream's first row.
  const Model* total = my_cast_const<const Model*>(&s->at("Tphase"), __PRETTY_FUNCTION__);
  // Quantity headings come from the first stream only. Later rows write their values by position,
  // so columns line up only while phases hold the same quantities in the same order.
  if (counter == 1) {
    rowStart(out);
    for (const char* heading : {"Id", "Row", "Complete tag", "Description", "Type", "Pressure [Pa]",
                                "Temperature [K]", "Phase tag"})
      textCell(out, heading);
    for (const auto& [key, q] : total->elements<Quantity>())
      textCell(out, xmlEscape(key + " [" + q->getUnit() + "]"));
    rowEnd(out);
  }
  rowStart(out);
  numberCell(out, s->id());
  numberCell(out, counter);
  textCell(out, xmlEscapeTag(s->fullTag()));
  textCell(out, xmlEscape(s->description()));
  textCell(out, xmlEscapeTag(s->type()));
  numberCell(out, s->Q("P").toDouble());
  numberCell(out, s->Q("T").toDouble());
  textCell(out, xmlEscape(total->tag()));
  for (const auto& entry : total->elements<Quantity>()) numberCell(out, entry.second->toDouble());
  // Each pass closes the row before it and leaves its own open, so the rowEnd after the loop fits
  // with or without further phases. Starting at 1, a stream with Tphase and two other phases fills
  // rows 1 to 3 and leaves the counter at 4.
  for (const Node& node : s->children()) {
    if (node.tag() == "Tphase") continue;
    const Model* phase = my_cast_const<const Model*>(&node, __PRETTY_FUNCTION__);
    rowEnd(out);
    ++counter;
    rowStart(out);
    numberCell(out, phase->id());
    numberCell(out, counter);
    textCell(out, xmlEscapeTag(phase->fullTag()));
    // Description, type, pressure and temperature stay blank; three cells plus these four put the
    // phase tag in column eight, under its heading.
    for (int k = 0; k < 4; ++k) emptyCell(out);
    textCell(out, xmlEscape(phase->tag()));
    for (const auto& entry : phase->elements<Quantity>()) numberCell(out, entry.second->toDouble());
  }
  rowEnd(out);
  ++counter;
}
