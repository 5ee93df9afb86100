/*
 * Keeps the rows of a sensitivity study and writes them as plain text, XML or JSON. A row is
 * created with its round, time and counts, then receives its controlled and monitored values one
 * at a time. The values carry no tags, so their order is the only link to the variables of the
 * definition. The result set writes its rows in the order they were stored.
 */
#include "orvan/core/SensitivityResult.h"

#include <ostream>

#include "study/StudyJson.h"

using study::exactReal;
using study::jsonReal;

namespace {
std::string joinedReals(const std::vector<double>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ", ";
    out += jsonReal(values[i]);
  }
  return out;
}
}  // namespace

// Both value lists start empty and are filled by the two add methods.
Result::Result(int round, double time, int errors, int warnings, int iterations)
    : round_(round), time_(time), errors_(errors), warnings_(warnings), iterations_(iterations) {}

// To be called once for each controlled variable, in the order of the definition; a skipped call
// would shift the later values to the wrong variables.
void Result::addControlled(double value) { controlled_.push_back(value); }

void Result::addMonitored(double value) { monitored_.push_back(value); }

// Numbers follow the stream's own formatting: at the default precision 1234.5678 appears as
// 1234.57. The XML and JSON forms convert their real numbers separately.
std::ostream& Result::print_(std::ostream& out) const {
  out << "[ round_ = " << round_ << ", [";
  for (std::size_t i = 0; i < controlled_.size(); ++i)
    out << "controlled[" << i << "] = " << controlled_[i] << ", ";
  out << "], [";
  for (std::size_t i = 0; i < monitored_.size(); ++i)
    out << "monitored_[" << i << "] = " << monitored_[i] << ", ";
  out << "], time_ = " << time_ << ", errors_ = " << errors_ << ", warnings_ = " << warnings_
      << ", iterations = " << iterations_ << "]";
  return out;
}

// Writes one element without a header, to be placed inside the results element by
// printXmlResults().
std::ostream& Result::printXmlResult_(std::ostream& out) const {
  out << "  <result>" << std::endl;
  out << "    <round>" << round_ << "</round>" << std::endl;
  out << "    <time>" << exactReal(time_) << "</time>" << std::endl;
  out << "    <errors>" << errors_ << "</errors>" << std::endl;
  out << "    <warnings>" << warnings_ << "</warnings>" << std::endl;
  out << "    <iterations>" << iterations_ << "</iterations>" << std::endl;
  out << "    <controlled>" << std::endl;
  for (const double v : controlled_)
    out << "      <variable>" << exactReal(v) << "</variable>" << std::endl;
  out << "    </controlled>" << std::endl;
  out << "    <monitored>" << std::endl;
  for (const double v : monitored_)
    out << "      <variable>" << exactReal(v) << "</variable>" << std::endl;
  out << "    </monitored>" << std::endl;
  out << "  </result>" << std::endl;
  return out;
}

// The values sit in a "variable" array inside each group, matching the repeated variable elements
// of the XML form.
std::string Result::json() const {
  return "{ \"round\": " + std::to_string(round_) + ", \"time\": " + jsonReal(time_) +
         ", \"errors\": " + std::to_string(errors_) +
         ", \"warnings\": " + std::to_string(warnings_) +
         ", \"iterations\": " + std::to_string(iterations_) +
         ", \"controlled\": { \"variable\": [ " + joinedReals(controlled_) +
         " ] }, \"monitored\": { \"variable\": [ " + joinedReals(monitored_) + " ] } }";
}

std::ostream& SensitivityResult::printResults_(std::ostream& out) const {
  for (std::size_t i = 0; i < results_.size(); ++i) {
    // This is the position in the list, not the round: in a study that starts at round 3, number 0
    // holds round 3.
    out << i << "-th results:" << std::endl;
    results_[i].print_(out);
  }
  return out;
}

// Writes a complete document on each call, even with no rows. Sensitivity::execute() relies on
// this when it replaces the results file after every round with the rows so far.
std::ostream& SensitivityResult::printXmlResults(std::ostream& out) const {
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << std::endl;
  out << "<results xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:noNamespaceSchemaLocation=\"SensitivityResult_schema.xsd\">"
      << std::endl;
  for (const Result& row : results_) row.printXmlResult_(out);
  out << "</results>" << std::endl;
  return out;
}

std::string SensitivityResult::json() const {
  std::string out = "{ \"results\": { \"result\": [";
  for (std::size_t i = 0; i < results_.size(); ++i) {
    if (i > 0) out += ", ";
    out += results_[i].json();
  }
  return out + " ] } }";
}
