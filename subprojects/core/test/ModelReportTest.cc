/*
 * Prints a small model tree as text, XML, HTML, ODS and SVG and checks each report against
 * expected text. Tests that write files get an empty directory from freshDirectory, print into it,
 * read the result back with readFile and pass it to wellformed::problems, golden files or searches
 * for fragments. Expected names and paths rest on the ids of the tree, given in pre-order: FS is
 * 0, S1 is 1, Tphase is 2, V is 3 and U<1> is 4. Adding a model to the tree ahead of another
 * therefore shifts file names, links and golden files together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ReportModel.h"
#include "WellFormedXml.h"
#include "orvan/core/ModelReportText.h"
#include "orvan/core/OrvanVersion.h"
#include "orvan/utility/UtfConverter.h"

namespace fs = std::filesystem;

namespace {

// Asks a Value for the unit name it reports, so the expected strings follow the library's own
// rendering of a unit instead of repeating it here.
std::string unitText(const char* unit) { return Value(1.0, unit).getUnit(); }

// A file that cannot be opened gives an empty string, not an exception, so a missing report shows
// up as a failed comparison in the caller.
std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh empty directory under the test's temporary directory.
fs::path freshDirectory(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / ("orvan-report-" + name);
  // Files left by an earlier run would otherwise show up in directory listings, or be read in
  // place of a report that was not written. Calling this again with the same name wipes what the
  // earlier call's user wrote.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The build's version and the time of writing vary; the golden files hold placeholders.
std::string masked(std::string text) {
  // The version is looked up in its escaped form because that is how it stands in the markup.
  const std::string version = xmlEscape(orvanVersion);
  // Each search resumes at the start of the placeholder just written, so the loop relies on the
  // version text being non-empty and not occurring inside the placeholder.
  for (auto at = text.find(version); at != std::string::npos; at = text.find(version, at))
    text.replace(at, version.size(), "@VERSION@");
  // Only digits and dashes are accepted, so a time written in another format stays in the text and
  // fails the golden comparison.
  text = std::regex_replace(text, std::regex("<timestamp>[0-9-]+</timestamp>"),
                            "<timestamp>@TIMESTAMP@</timestamp>");
  // The HTML pages carry the time in their last line. Tying the pattern to the closing body tag
  // leaves any other " @ " in a page alone.
  return std::regex_replace(text, std::regex(" @ [0-9-]+\n</body>"), " @ @TIMESTAMP@\n</body>");
}

const fs::path golden = fs::path(ORVAN_TEST_DATA_DIR) / "report";

// Every file written into dir equals its golden twin and is well formed.
void expectGoldenDirectory(const fs::path& dir, const fs::path& expected) {
  // Directory iteration has no defined order, so both lists are sorted before they are compared.
  // Comparing whole lists catches a missing file as well as an extra one.
  std::vector<std::string> written, wanted;
  for (const auto& e : fs::directory_iterator(dir)) written.push_back(e.path().filename());
  for (const auto& e : fs::directory_iterator(expected)) wanted.push_back(e.path().filename());
  std::sort(written.begin(), written.end());
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(written, wanted);
  for (const std::string& name : written) {
    const std::string text = readFile(dir / name);
    EXPECT_EQ(wellformed::problems(text), "") << name;
    // A file without a twin has already failed the list comparison. Skipping it here avoids a
    // second failure for the same cause, while its markup is still checked.
    if (fs::exists(expected / name)) {
      EXPECT_EQ(masked(text), readFile(expected / name)) << name;
    }
  }
}

TEST(WellFormedXml, CatchesTheFaultsTheReportsMustAvoid) {
  // The good document comes first: a checker that complained about everything would pass the loop
  // below. The bad ones hold, in turn, a bare ampersand, crossed tags, an unclosed root, a stray
  // quote, a raw less-than sign, a second root and an unclosed inner tag.
  EXPECT_EQ(wellformed::problems("<?xml version=\"1.0\"?>\n<a b=\"&amp;&lt;\"><c/></a>\n"), "");
  for (const char* bad : {"<a>x & y</a>", "<a><b></a>", "<a>", "<a b=\"x\"y\"/>", "<a>1 < 2</a>",
                          "<a></a><b></b>", "<a><hr></a>"})
    EXPECT_NE(wellformed::problems(bad), "") << bad;
}

TEST(ModelReportText, EscapesEveryMarkupCharacter) {
  EXPECT_EQ(xmlEscape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
  // In a tag the angle brackets turn into parentheses, while ampersands and quotes are still
  // escaped. That is why U<1> appears as U(1) in the XML reports.
  EXPECT_EQ(xmlEscapeTag("U<1> & \"x\""), "U(1) &amp; &quot;x&quot;");
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
  // \x01b would be the single character 0x1b. The control character becomes a space and the tab is
  // kept.
  EXPECT_EQ(xmlEscape(std::string("a\x01"
                                  "b\tc")),
            "a b\tc");
  // XML is Unicode: a byte that is no UTF-8 becomes U+FFFD; DEL is a character XML carries.
  EXPECT_EQ(xmlEscape("a\xff\x7f\xc3"), "a\xef\xbf\xbd\x7f\xef\xbf\xbd");
}

// A string variable holding bytes that are no UTF-8 and control characters still gives a
// well-formed document in UTF-8.
TEST(ModelXml, TextsThatAreNoUtf8OrControlsStayWellFormed) {
  ReportModel m;
  std::string port = "bad \xff byte";
  // Covers every control character except NUL, so tab (9), line feed (10) and carriage return (13)
  // are among them.
  for (char c = 1; c < 32; ++c) port += c;
  m.s1->toPort = port + "\x7f end";
  const fs::path dir = freshDirectory("xml-bytes");
  m.fs->printXml(dir.c_str(), nullptr, nullptr);
  const std::string text = readFile(dir / (std::to_string(m.s1->id()) + ".xml"));
  EXPECT_EQ(wellformed::problems(text), "");
  EXPECT_NO_THROW(UtfConverter::FromUtf8(text));
  // Characters 1 to 8 become eight spaces, 9 and 10 stay as tab and line feed, and 11 and 12
  // become two more spaces. The fragment stops there, so the form of 13 and later characters is
  // left to the checks above.
  EXPECT_NE(text.find("value=\"bad \xef\xbf\xbd byte        \t\n  "), std::string::npos) << text;
}

TEST(ModelPrint, AllSectionsOff) {
  ReportModel m;
  std::ostringstream out;
  // The flags switch on, in order, the string, quantity and integer sections and the children.
  // With all four off, the header line and a blank line remain.
  m.vapour->print(out, false, false, false, false);
  EXPECT_EQ(out.str(), "****** type = PhaseTest TAG = V << DESCRIPTION vapour\n\n");
}

TEST(ModelPrint, SectionsOfOneModel) {
  ReportModel m;
  // Two entries show the list format: every element is followed by a comma and a space, the last
  // one too, giving [a, b, ], while the empty warnings print as [].
  m.vapour->errors.value = {"a", "b"};
  std::ostringstream out;
  m.vapour->print(out, true, true, true, false);
  const std::string flow = unitText("kg/s");
  const std::string enthalpy = unitText("J/kg");
  EXPECT_EQ(out.str(),
            "****** type = PhaseTest TAG = V << DESCRIPTION vapour\n"
            "*** Begin String attributes\n"
            "*** Begin StringVector attributes\n"
            "errors = [a, b, ] Errors from the last computation\n"
            "warnings = [] Warnings from the last computation\n"
            "*** Begin Quantity attributes\n"
            "h = 2e-07 " +
                enthalpy +
                " specific enthalpy\n"
                "mdot = 1.5 " +
                flow +
                " mass flow\n"
                "mdotcomps[0] = 0 " +
                flow +
                " mass flow of CO2\n"
                "mdotcomps[1] = 0 " +
                flow +
                " mass flow of CH4\n"
                "ndot = 0 " +
                unitText("kmol/s") +
                " molar flow\n"
                "*** Begin Integer  attributes\n"
                "nCalculations = 0 Number of times the model has been calculated\n"
                "\n");
}

TEST(ModelPrint, StringsAndChildrenNest) {
  ReportModel m;
  std::ostringstream out;
  m.fs->print(out, true, false, false, true);
  const std::string text = out.str();
  // rfind with position 0 can match only at the very start, so this is a starts-with test that
  // does not scan the whole dump.
  EXPECT_EQ(text.rfind("****** type = FlowsheetTest TAG = FS << DESCRIPTION plant <main>\n", 0),
            0u);
  EXPECT_NE(text.find("toPort = in1 & \"main\" <'a'> Tag of port description for destination\n"),
            std::string::npos);
  // Children in tag order, each between its Begin and End lines, the whole subtree.
  const std::vector<std::string> marks = {
      "*** Begin S1 feed stream\n****** type = StreamTest TAG = S1",
      "*** Begin Tphase total phase\n****** type = PhaseTest TAG = Tphase",
      "*** End Tphase total phase\n",
      "*** Begin V vapour\n",
      "*** End V vapour\n",
      "*** End S1 feed stream\n",
      "*** Begin U<1> mixer <a>\n****** type = UnitTest TAG = U<1>",
      "errors = [T > Tmax & \"bad\", second, ] Errors from the last computation\n",
      "*** End U<1> mixer <a>\n",
  };
  // The position moves past each match, so the marks must occur in this order. That is what proves
  // the nesting: the end of S1 is found only after the ends of Tphase and V.
  std::size_t at = 0;
  for (const std::string& mark : marks) {
    const auto found = text.find(mark, at);
    // Must stop the test on failure, since adding the mark's length to npos would wrap round to a
    // small position and let later marks match from near the start.
    ASSERT_NE(found, std::string::npos) << mark;
    at = found + mark.size();
  }
  // The quantity flag was off, and it has to stay off for the children as well.
  EXPECT_EQ(text.find("*** Begin Quantity attributes"), std::string::npos);
}

TEST(ModelPrint, FullWithDerivatives) {
  ReportModel m;
  std::ostringstream out;
  // The value's own printFull supplies the expected number, so this checks the layout around it:
  // the quantity section follows the header directly, with no string section between them.
  m.vapour->printFull(out);
  EXPECT_EQ(out.str().rfind("****** type = PhaseTest TAG = V << DESCRIPTION vapour\n"
                            "*** Begin Quantity attributes\n"
                            "h = " +
                                m.vapour->h.value().printFull() + " specific enthalpy\n",
                            0),
            0u)
      << out.str();
}

TEST(ModelXml, GoldenFilesOfTheTree) {
  ReportModel m;
  const fs::path dir = freshDirectory("xml");
  m.fs->printXml(dir.c_str(), nullptr, nullptr);
  expectGoldenDirectory(dir, golden / "xml");
}

TEST(ModelXml, BreadcrumbsAndSiblings) {
  ReportModel m;
  const fs::path dir = freshDirectory("xml-siblings");
  m.fs->printXml(dir.c_str(), nullptr, nullptr);
  // The root has no ancestors, so its breadcrumbs element is present but empty, and null was
  // passed for both neighbours.
  const std::string root = readFile(dir / "0.xml");
  EXPECT_NE(root.find("  <breadcrumbs>\n  </breadcrumbs>\n"), std::string::npos);
  EXPECT_EQ(root.find("sibling"), std::string::npos);
  // S1 and U<1> are the two children of the root, so each names the other and has nothing on its
  // far side.
  const std::string first = readFile(dir / (std::to_string(m.s1->id()) + ".xml"));
  EXPECT_NE(first.find("<following-sibling tag=\"U(1)\""), std::string::npos);
  EXPECT_EQ(first.find("<preceding-sibling"), std::string::npos);
  const std::string last = readFile(dir / (std::to_string(m.unit->id()) + ".xml"));
  EXPECT_NE(last.find("<preceding-sibling tag=\"S1\""), std::string::npos);
  EXPECT_EQ(last.find("<following-sibling"), std::string::npos);
  // Breadcrumbs run from the nearest parent up to the root: S1 comes before FS.
  const std::string phase = readFile(dir / (std::to_string(m.vapour->id()) + ".xml"));
  EXPECT_NE(phase.find("    <breadcrumb tag=\"S1\" description=\"feed stream\" type =\"StreamTest\""
                       " id =\"1\" fullpath =\"FS:S1\"/>\n"
                       "    <breadcrumb tag=\"FS\""),
            std::string::npos)
      << phase;
  const std::string stream = readFile(dir / "1.xml");
  EXPECT_NE(stream.find("<quantity tag=\"P\" description=\"pressure\" value=\"350000\" unit=\"" +
                        xmlEscape(unitText("Pa")) + "\" input=\"true\" output=\"false\" />"),
            std::string::npos);
}

// The text dump and the XML files give every quantity as the double the model holds: a
// script that reads them back gets the stored number, not one cut to 6 or 12 digits.
TEST(ModelReports, QuantitiesReadBackToTheSameDouble) {
  // Chosen to break shortened output: 0.1 + 0.2 needs 17 digits, 1048999.9999999998 would round to
  // 1049000, -0.0 differs from zero only in its sign, and the last two are the smallest subnormal
  // and the largest finite double.
  const double numbers[] = {1.1154759685761498e-12,
                            0.1 + 0.2,
                            1048999.9999999998,
                            -1234.5678901234567,
                            101325,
                            2e-7,
                            -0.0,
                            4.9e-324,
                            1.7976931348623157e308};
  ReportModel m;
  for (double x : numbers) {
    SCOPED_TRACE(testing::Message() << std::setprecision(17) << x);
    m.vapour->h = Value(x, "J/kg");
    std::ostringstream dump;
    m.vapour->print(dump, false, true, false, false);
    std::smatch found;
    // The match results point into the searched string, so the dump is kept in a named variable
    // that outlives them.
    const std::string text = dump.str();
    ASSERT_TRUE(std::regex_search(text, found, std::regex("\nh = (\\S+) ")));
    const double printed = std::strtod(found[1].str().c_str(), nullptr);
    // Compares bit patterns because == treats -0.0 and 0.0 as equal and would miss a lost sign.
    EXPECT_EQ(std::bit_cast<uint64_t>(printed), std::bit_cast<uint64_t>(x)) << found[1];

    // Emptied on every pass, so a number left by the previous pass cannot be read as this one's.
    const fs::path dir = freshDirectory("xml-digits");
    m.vapour->printXml(dir.c_str(), nullptr, nullptr);
    const std::string xml = readFile(dir / (std::to_string(m.vapour->id()) + ".xml"));
    // [^/]* cannot cross the slash that closes an element, which keeps the match from running on
    // to the value of a later quantity.
    ASSERT_TRUE(std::regex_search(xml, found, std::regex("tag=\"h\" [^/]* value=\"([^\"]+)\"")));
    const double written = std::strtod(found[1].str().c_str(), nullptr);
    EXPECT_EQ(std::bit_cast<uint64_t>(written), std::bit_cast<uint64_t>(x)) << found[1];
  }
  // Neither writes more digits than the double needs.
  m.vapour->h = Value(0.5, "J/kg");
  // Always printing 17 significant digits would satisfy the loop above, so this pins that 0.5
  // comes out as 0.5.
  std::ostringstream dump;
  m.vapour->print(dump, false, true, false, false);
  EXPECT_NE(dump.str().find("\nh = 0.5 " + unitText("J/kg") + " specific enthalpy\n"),
            std::string::npos)
      << dump.str();
}

// Doubles of every magnitude, drawn as random bit patterns (subnormals included), through
// both reports: each reads back to itself.
TEST(ModelReports, DISABLED_RandomDoublesReadBackFromBothReports) {
  // A fixed seed gives the same sequence on every run, so a failure can be repeated.
  std::mt19937_64 bits(20261219);
  ReportModel m;
  const fs::path dir = freshDirectory("xml-sweep");
  const std::string file = (dir / (std::to_string(m.vapour->id()) + ".xml")).string();
  // Both patterns are compiled once, outside the loop, as building a regex on each pass would be
  // costly.
  const std::regex dumped("\\nh = (\\S+) ");
  const std::regex written("tag=\"h\" [^/]* value=\"([^\"]+)\"");
  int drawn = 0, dumpSame = 0, xmlSame = 0;
  while (drawn < 20000) {
    const double x = std::bit_cast<double>(bits());
    // Random bits also form infinities and NaNs. They are skipped before the count goes up, so
    // exactly 20000 finite numbers are tried.
    if (!std::isfinite(x)) continue;
    ++drawn;
    m.vapour->h = Value(x, "J/kg");
    std::ostringstream dump;
    m.vapour->print(dump, false, true, false, false);
    const std::string text = dump.str();
    std::smatch found;
    // Successes are counted for each report separately, so the totals show which one loses digits
    // and how often, without a failure message per number.
    if (std::regex_search(text, found, dumped) &&
        std::bit_cast<uint64_t>(std::strtod(found[1].str().c_str(), nullptr)) ==
            std::bit_cast<uint64_t>(x))
      ++dumpSame;
    m.vapour->printXml(dir.c_str(), nullptr, nullptr);
    const std::string xml = readFile(file);
    if (std::regex_search(xml, found, written) &&
        std::bit_cast<uint64_t>(std::strtod(found[1].str().c_str(), nullptr)) ==
            std::bit_cast<uint64_t>(x))
      ++xmlSame;
  }
  EXPECT_EQ(dumpSame, 20000);
  EXPECT_EQ(xmlSame, 20000);
}

TEST(ModelXml, UnwritableDirectory) {
  ReportModel m;
  // The root's file 0.xml is named, so a model's own XML file is attempted before those of its
  // children.
  EXPECT_EQ(reasonOf(errorOf([&] { m.fs->printXml("/nonexistent/dir", nullptr, nullptr); })),
            "Generic Run-Time error: can not write to /nonexistent/dir/0.xml");
}

TEST(ModelXml, TableOfContents) {
  ReportModel m;
  const fs::path file = freshDirectory("toc") / "toc.xml";
  {
    // The inner block closes the stream, which flushes it, before the file is read back. The
    // enclosing toc element is written here because printXmlToc gives only the element of the
    // model and its subtree.
    std::ofstream out(file);
    out << "<toc>\n";
    m.fs->printXmlToc(out, 2);
    out << "</toc>\n";
  }
  const std::string text = readFile(file);
  EXPECT_EQ(wellformed::problems(text), "");
  // Streams first, then flowsheets, then everything else; the phases are leaves.
  EXPECT_EQ(text,
            "<toc>\n"
            "  <flowsheet tag=\"FS\" description=\"plant (main)\" type =\"FlowsheetTest\" id =\"0\""
            " fullpath =\"FS\">\n"
            "    <stream tag=\"S1\" description=\"feed stream\" type =\"StreamTest\" id =\"1\""
            " fullpath =\"FS:S1\">\n"
            "      <phase tag=\"Tphase\" description=\"total phase\" type =\"PhaseTest\" id =\"2\""
            " fullpath =\"FS:S1:Tphase\"/>\n"
            "      <phase tag=\"V\" description=\"vapour\" type =\"PhaseTest\" id =\"3\""
            " fullpath =\"FS:S1:V\"/>\n"
            "    </stream>\n"
            "    <unit tag=\"U(1)\" description=\"mixer (a)\" type =\"UnitTest\" id =\"4\""
            " fullpath =\"FS:U(1)\"/>\n"
            "  </flowsheet>\n"
            "</toc>\n");

  std::ofstream out(file);
  // A negative indentation counts as none, and a model without children becomes a single
  // self-closed element. Reopening the file has already discarded the earlier table.
  m.vapour->printXmlToc(out, -3);
  // The stream is still in scope at the read below, so it has to be closed by hand for its
  // buffered text to reach the file.
  out.close();
  EXPECT_EQ(readFile(file),
            "<phase tag=\"V\" description=\"vapour\" type =\"PhaseTest\" id =\"3\""
            " fullpath =\"FS:S1:V\"/>\n");
}

TEST(ModelHtml, GoldenPagesOfTheTree) {
  ReportModel m;
  const fs::path dir = freshDirectory("html");
  m.fs->printHtml(dir.c_str());
  expectGoldenDirectory(dir, golden / "html");
  // Spelled out besides the golden page: errors come before warnings, each list counts from 0, and
  // the messages are escaped.
  const std::string unit = readFile(dir / (std::to_string(m.unit->id()) + ".html"));
  EXPECT_NE(unit.find("<tr> <td>Error[0]</td><td>T &gt; Tmax &amp; &quot;bad&quot;</td> </tr>\n"
                      "<tr> <td>Error[1]</td><td>second</td> </tr>\n"
                      "<tr> <td>Warning[0]</td><td>low &lt;flow&gt;</td> </tr>\n"),
            std::string::npos);
}

TEST(ModelHtml, UnwritableDirectoryFailsOnTheFirstLeaf) {
  ReportModel m;
  const std::string message = errorOf([&] { m.fs->printHtml("/nonexistent/dir"); });
  // The page named is that of Tphase, id 2, so HTML pages are written children first, unlike the
  // XML files, where the root fails first.
  EXPECT_EQ(reasonOf(message), "Generic Run-Time error: can not write to /nonexistent/dir/2.html");
}

TEST(ModelOds, GoldenContent) {
  ReportModel m;
  const fs::path dir = freshDirectory("ods");
  {
    std::ofstream out(dir / "content.xml");
    m.fs->printOds(out);
  }
  const std::string text = readFile(dir / "content.xml");
  EXPECT_EQ(wellformed::problems(text), "");
  // Compared without masking, so the content must hold neither the build's version nor the time of
  // writing.
  EXPECT_EQ(text, readFile(golden / "content.xml"));
}

TEST(ModelOds, TwoStreamsNumberTheirRowsAndShareOneHeader) {
  ReportModel m;
  auto* s2 = my_cast<StreamTest*>(m.fs->addChild("StreamTest", Defaults("S2", "product")), "t");
  s2->addChild("PhaseTest", Defaults("L", "liquid"));
  const fs::path file = freshDirectory("ods2") / "content.xml";
  {
    std::ofstream out(file);
    m.fs->printOds(out);
  }
  const std::string text = readFile(file);
  EXPECT_EQ(wellformed::problems(text), "");
  std::size_t headers = 0;
  // Counts the header cell's text; starting one past each hit keeps the same hit from being found
  // again.
  for (auto at = text.find("<text:p>Complete tag</text:p>"); at != std::string::npos;
       at = text.find("<text:p>Complete tag</text:p>", at + 1))
    ++headers;
  EXPECT_EQ(headers, 1u);
  // Rows 1 and 2 are S1 and its vapour phase, 3 and 4 S2 and its liquid phase.
  const std::vector<std::string> rows = {"<text:p>FS:S1</text:p>", "<text:p>FS:S1:V</text:p>",
                                         "<text:p>FS:S2</text:p>", "<text:p>FS:S2:L</text:p>"};
  std::size_t at = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // The row number and the tag must stand in adjacent cells. For k = 0 the text sought is a
    // value of 1 followed by the cell FS:S1. substr(8) drops the opening <text:p>, which the
    // counter text already ends with.
    const std::string counter =
        "office:value=\"" + std::to_string(k + 1) + "\"/>\n      <table:table-cell><text:p>";
    const auto found = text.find(counter + rows[k].substr(8), at);
    ASSERT_NE(found, std::string::npos) << rows[k];
    at = found;
  }
}

TEST(ModelOds, NoStreamNoRows) {
  ReportModel m;
  const fs::path file = freshDirectory("ods-empty") / "content.xml";
  {
    std::ofstream out(file);
    // Printing from the unit, which has no stream below it, leaves the table without even its
    // header row.
    m.unit->printOds(out);
  }
  const std::string text = readFile(file);
  EXPECT_EQ(wellformed::problems(text), "");
  EXPECT_NE(text.find("   <table:table table:name=\"Tabella1\" table:print=\"false\">\n"
                      "   </table:table>\n"),
            std::string::npos);
}

TEST(ModelSvg, FilesAreNamedByIdPlusOffsetInPreOrder) {
  ReportModel m;
  m.fs->setIcon("flowsheet", 200, 100);
  const fs::path dir = freshDirectory("svg");
  std::vector<std::string> files;
  // The offset of 100 is added to ids 0 to 4, giving 100.svg to 104.svg, and the names are
  // returned through files in the order drawn.
  m.fs->printSvgAll(dir.c_str(), false, true, 100, files);
  EXPECT_EQ(files,
            (std::vector<std::string>{"100.svg", "101.svg", "102.svg", "103.svg", "104.svg"}));
  for (const std::string& name : files) {
    ASSERT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_EQ(wellformed::problems(readFile(dir / name)), "") << name;
  }
  // A phase names the fixed phase icon; the unit its own. None refers to a file: the
  // project ships no icons, and a browser draws a missing one as an empty box.
  EXPECT_NE(
      readFile(dir / "103.svg")
          .find("width=\"100\" height=\"100\" version=\"1.1\" data-icon=\"/static/phase.png\">"),
      std::string::npos);
  EXPECT_NE(readFile(dir / "103.svg").find(">phase</text>"), std::string::npos);
  EXPECT_NE(readFile(dir / "101.svg").find("data-icon=\"/static/stream.png\""), std::string::npos);
  EXPECT_NE(readFile(dir / "104.svg")
                .find("width=\"60\" height=\"40\" version=\"1.1\" data-icon=\"mixer.png\""),
            std::string::npos);
  for (const std::string& name : files)
    EXPECT_EQ(readFile(dir / name).find("href"), std::string::npos) << name;
}

// Links planted at the drawings' names, pointing outside the folder: each is replaced by its
// drawing and the file it pointed to keeps its text.
TEST(ModelSvg, ALinkAtADrawingsNameIsReplacedNotFollowed) {
  ReportModel m;
  const fs::path dir = freshDirectory("svg-links");
  const fs::path victim = freshDirectory("svg-links-outside") / "victim";
  // The temporary stream is destroyed at the end of this statement, so the text is on disk before
  // any link points to it.
  std::ofstream(victim) << "keep me";
  for (int id = 100; id <= 104; ++id)
    fs::create_symlink(victim, dir / (std::to_string(id) + ".svg"));
  std::vector<std::string> files;
  m.fs->printSvgAll(dir.c_str(), false, true, 100, files);
  // Without this stop, an empty list would let the loop below pass without checking anything.
  ASSERT_EQ(files.size(), 5u);
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    // is_symlink looks at the entry itself and does not follow it. Reading the file alone could
    // not tell a replaced link from a followed one.
    EXPECT_FALSE(fs::is_symlink(dir / name));
    EXPECT_EQ(wellformed::problems(readFile(dir / name)), "");
  }
  EXPECT_EQ(readFile(victim), "keep me");
  // Exactly the five drawings remain, so replacing a link leaves no helper file behind in the
  // folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 5);
}

TEST(ModelSvg, UnwritableFileIsAnError) {
  ReportModel m;
  std::vector<std::string> files;
  // printSvg takes the path of the file itself, whereas printSvgAll takes a directory and forms
  // the names from the ids.
  EXPECT_EQ(
      reasonOf(errorOf([&] { m.vapour->printSvg("/nonexistent/dir/3.svg", false, false, 0); })),
      "Generic Run-Time error: can not write to /nonexistent/dir/3.svg");
  EXPECT_EQ(
      reasonOf(errorOf([&] { m.fs->printSvgAll("/nonexistent/dir", false, false, 0, files); })),
      "Generic Run-Time error: can not write to /nonexistent/dir/0.svg");
  // The root's drawing failed, and a name must be listed only once its file has been written.
  EXPECT_TRUE(files.empty());
}

}  // namespace
