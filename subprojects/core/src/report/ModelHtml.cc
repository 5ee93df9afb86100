/*
 * Writes a model as an HTML page with five tabs, after first doing the same for its submodels, so
 * that a tree becomes a set of linked pages in one directory. Files are named by model id, and the
 * Subobjects pane links to those names relatively. The page's element ids and nesting are a
 * contract with the tab script, which is written near the end and started by the body's onload
 * handler.
 */
#include <fstream>
#include <sstream>
#include <string>

#include "orvan/core/Model.h"
#include "orvan/core/ModelReportText.h"
#include "orvan/core/OrvanVersion.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"
#include "orvan/persistency/StringVector.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/Timing.h"
#include "report/ModelReportWalk.h"

// A const pointer at namespace scope has internal linkage by default; extern makes this name refer
// to the definition in another source file.
extern const char* const modelHtmlScript;

namespace {
constexpr int quieter = -1;

const char* const tableStart = "<table cellspacing=\"0\" cellpadding=\"0\" border=\"1\">";

// Style lines of the tabs; the whole block is a comment, as old browsers need it.
const char* const styleLines[] = {
    ".tabs {position:relative; height: 27px; margin: 0; padding: 0; background:#BF2636; "
    "overflow:hidden}",
    ".tabs li {display:inline;}",
    ".tabs a:hover, .tabs a.tab-active {background:#40D9C9; border-right: 1px solid #fff} ",
    ".tabs a  {height: 27px; font:14px helvetica, sans-serif, verdana;font-weight:bold;",
    "    position:relative; padding:6px 10px 10px 10px; margin: 0px -4px 0px 0px; "
    "color:#FFFFFF;text-decoration:none;border-left:2px solid #fff; border-right:2px solid "
    "#BF2636;}",
    ".tab-container {background: #fff; border:3px solid #BF2636 }",
    ".tab-panes { margin: 3px; font:10px helvetica, sans-serif, verdana }",
};

// The order matters: label k opens the pane with id "pane" plus k + 1, so "Messages" belongs to
// pane1 and "Subobjects" to pane5.
const char* const tabLabels[] = {"Messages", "Strings", "Integers", "Reals", "Subobjects"};
}  // namespace

// Tags, descriptions, values and messages are shown as they are; they are written as
// character entities so that the page stays well formed whatever they hold.
void Model::printHtml(const char* directory) const {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG_ADJ(3, quieter, "Entered with " << id());
  // Children come first, before this page is opened, so the recursion holds no parent file open. A
  // child that is not a Model raises an error before this page is created.
  for (const Node& node : children()) reportChild(node, function)->printHtml(directory);

  const std::string name = std::string(directory) + "/" + std::to_string(id()) + ".html";
  std::ofstream out(name);
  // The directory is not created here; if it is missing or not writable, the open fails and ends
  // the whole report with an exception.
  if (!out) throw ErrorRunTime(function, "can not write to " + name);

  // Both ids must match elements written below: container1 is the outer div and tab1 the first
  // tab's link.
  out << "<html><body onload='setupPanes(\"container1\", \"tab1\");'>\n";
  out << "<style type=\"text/css\">\n";
  out << "<!--\n";
  for (const char* line : styleLines) out << line << "\n";
  out << "// -->\n";
  out << "</style>\n";
  out << "<div style=\"margin:2px;font-size:20px;font-family:arial;font-weight:bold;"
         "color:#BF2636\">"
      << xmlEscape(fullTag()) << " [" << xmlEscapeTag(type()) << "] " << xmlEscape(description())
      << "</div>\n";
  out << "<div class=\"tab-container\" id=\"container1\">\n";
  out << "  <ul class=\"tabs\">\n";
  // The bound of 5 must agree with tabLabels and the panes below. Only k = 0 gets the id tab1,
  // which makes Messages the tab shown on load.
  for (int k = 0; k < 5; ++k)
    out << "    <li><a href=\"#\" onClick=\"return showPane('pane" << k + 1 << "', this)\""
        << (k == 0 ? " id=\"tab1\"" : "") << ">" << tabLabels[k] << "</a></li>\n";
  out << "  </ul>\n";
  // The script takes the first div inside the container as the holder of the panes, so no other
  // div may come before this one.
  out << "  <div class=\"tab-panes\">  \n";

  out << "    <div id=\"pane1\">\n";
  out << tableStart << "<tr> <td><b>TYPE</b></td> <td><b>MESSAGE</b></td> </tr>\n";
  for (std::size_t i = 0; i < errors.value.size(); ++i)
    out << "<tr> <td>Error[" << i << "]</td><td>" << xmlEscape(errors.value[i]) << "</td> </tr>\n";
  for (std::size_t j = 0; j < warnings.value.size(); ++j)
    out << "<tr> <td>Warning[" << j << "]</td><td>" << xmlEscape(warnings.value[j])
        << "</td> </tr>\n";
  out << "</table>\n";
  out << "    </div>\n";

  const char* const valueHeader =
      "<tr> <td><b>TAG</b></td> <td><b>VALUE</b></td> <td><b>DESCRIPTION</b></td> </tr>\n";
  out << "    <div id=\"pane2\">\n" << tableStart << valueHeader;
  for (const auto& [key, s] : elements<String>())
    out << "<tr> <td>" << xmlEscape(key) << "</td><td>" << xmlEscape(s->value) << "</td><td>"
        << xmlEscape(s->description()) << "</td></tr>\n";
  out << "</table>\n";
  out << "    </div>\n";

  out << "    <div id=\"pane3\">\n" << tableStart << valueHeader;
  for (const auto& [key, i] : elements<Integer>()) {
    // An integer entry may be null and then gets no row.
    if (i == nullptr) continue;
    out << "<tr> <td>" << xmlEscape(key) << "</td><td>" << i->value << "</td><td>"
        << xmlEscape(i->description()) << "</td></tr>\n";
  }
  out << "</table>\n";
  out << "    </div>\n";

  out << "    <div id=\"pane4\">\n" << tableStart << valueHeader;
  for (const auto& [key, q] : elements<Quantity>()) {
    out << "<tr> <td>" << xmlEscape(key) << "</td><td>";
    // The quantity prints itself to a stream, so its text is caught in a string first to pass
    // through xmlEscape.
    std::ostringstream value;
    q->print_(value);
    out << xmlEscape(value.str()) << "</td><td>" << xmlEscape(q->description()) << "</td></tr>\n";
  }
  out << "</table>\n";
  out << "    </div>    \n";

  out << "    <div id=\"pane5\">\n"
      << tableStart
      << "<tr> <td><b>TAG</b></td> <td><b>TYPE</b></td> <td><b>DESCRIPTION</b></td> </tr>\n";
  for (const Node& node : children()) {
    const Model* child = reportChild(node, function);
    // The target page was written by the recursive call at the top; a child with id 12 is linked
    // as 12.html.
    out << "<tr> <td><a href=\"" << child->id() << ".html\">" << xmlEscape(child->tag())
        << "</a></td><td>" << xmlEscapeTag(child->type()) << "</td><td>"
        << xmlEscape(child->description()) << "</td></tr>\n";
  }
  out << "</table>\n";
  out << "    </div>    \n";
  out << "  </div>\n";
  out << "</div>\n";
  out << modelHtmlScript;
  out << "<hr/>" << xmlEscape(orvanVersion) << " @ " << Timing().yyyymmddhhmm() << "\n";
  out << "</body></html>\n";
}
