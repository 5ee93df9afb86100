/*
 * Holds the definition of a sensitivity study: its settings and two lists of variables, monitored
 * ones that are read and controlled ones that also carry a range of points. A reader fills in the
 * settings and lists, check() tells whether the definition is complete enough to run, and a
 * controlled variable turns the index of a point into the number to set. The definition can also
 * be printed as text, written as JSON and compared with another.
 */
#include "orvan/core/SensitivityInput.h"

#include <ostream>
#include <utility>

#include "orvan/core/Vector.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/JsonString.h"
#include "study/StudyJson.h"

using Orvan::Utility::jsonString;
using study::jsonReal;

namespace {
// Applies to the start and end of a controlled variable; the number of points and the timeout are
// compared exactly.
constexpr double tolerance = 0.00001;

// The variable's leading members, shared by both kinds.
std::string variableJson(const MonitoredVariable& v) {
  // The object is left open: the caller appends its own members, if it has any, and the closing
  // brace.
  return "{\"variable\": " + jsonString(v.fullTag()) + ", \"label\": " + jsonString(v.label()) +
         ", \"unit\": " + jsonString(v.unit());
}

template <class T>
std::string joined(const std::vector<T>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The separator goes before each item but the first, so an empty list gives an empty string.
    if (i > 0) out += ", ";
    out += items[i].json();
  }
  return out;
}
}  // namespace

MonitoredVariable::MonitoredVariable(std::string fullTag, std::string unit, std::string label)
    : fullTag_(std::move(fullTag)), unit_(std::move(unit)), label_(std::move(label)) {}

std::ostream& MonitoredVariable::print_(std::ostream& out) const {
  out << "fullTag = " << fullTag_ << std::endl;
  out << "unit = " << unit_ << std::endl;
  out << "label = " << label_ << std::endl;
  return out;
}

std::string MonitoredVariable::json() const { return variableJson(*this) + " }"; }

bool MonitoredVariable::operator==(const MonitoredVariable& other) const {
  return fullTag_ == other.fullTag_ && unit_ == other.unit_ && label_ == other.label_;
}

ControlledVariable::ControlledVariable(const std::string& fullTag, const std::string& unit,
                                       const std::string& label, double start, double end,
                                       int points)
    : MonitoredVariable(fullTag, unit, label), start_(start), end_(end), points_(points) {
  // Zero points pass here, but the Sensitivity constructor refuses a grid with such an axis.
  ORVAN_ASSERT(points >= 0);
  ORVAN_ASSERT(points <= 999);
}

double ControlledVariable::increment() const {
  // The end is included, so n points make n - 1 steps: 5 points from 0 to 10 lie 2.5 apart. With 0
  // or 1 point the divisor is 1, which avoids a division by zero.
  const int d = points_ >= 2 ? points_ - 1 : 1;
  return (end_ - start_) / static_cast<double>(d);
}

// The index counts from 0 and is not checked against the number of points. With 5 points from 0 to
// 10, index 4 gives 2.5 * 4 + 0 = 10; a single point is the start, whatever the end.
double ControlledVariable::value(int i) const {
  return increment() * static_cast<double>(i) + start_;
}

std::ostream& ControlledVariable::print_(std::ostream& out) const {
  MonitoredVariable::print_(out);
  out << "start = " << start_ << std::endl;
  out << "end = " << end_ << std::endl;
  out << "points = " << points_ << std::endl;
  return out;
}

std::string ControlledVariable::json() const {
  return variableJson(*this) + ", \"start\": " + jsonReal(start_) + ", \"end\": " + jsonReal(end_) +
         ", \"points\": " + std::to_string(points_) + " }";
}

bool ControlledVariable::operator==(const ControlledVariable& other) const {
  return MonitoredVariable::operator==(other) && close(start_, other.start_, tolerance) &&
         close(end_, other.end_, tolerance) && points_ == other.points_;
}

// Either -1 makes check() fail, so a default definition cannot run until both the id and the
// starting round are set.
SensitivityInput::SensitivityInput() : id_(-1), timeout_(0), startingRound_(-1) {}

SensitivityInput::SensitivityInput(std::string name, std::string type, int id, std::string order,
                                   double timeout, int startingRound)
    : name_(std::move(name)),
      type_(std::move(type)),
      id_(id),
      order_(std::move(order)),
      timeout_(timeout),
      startingRound_(startingRound) {}

// The order of the calls matters: a variable's position selects its digit of the grid id and its
// place in each result row.
void SensitivityInput::addControlledVariable(const ControlledVariable& variable) {
  controlled_.push_back(variable);
}

void SensitivityInput::addMonitoredVariable(const MonitoredVariable& variable) {
  monitored_.push_back(variable);
}

// The monitored list, name, order and timeout are not looked at.
bool SensitivityInput::check() const {
  return id_ >= 0 && !type_.empty() && startingRound_ >= 0 && !controlled_.empty();
}

std::ostream& SensitivityInput::printInputs_(std::ostream& out) const {
  out << "name = " << name_ << std::endl;
  out << "type = " << type_ << std::endl;
  out << "id = " << id_ << std::endl;
  out << "order = " << order_ << std::endl;
  out << "timeout = " << timeout_ << std::endl;
  out << "startingRound = " << startingRound_ << std::endl;
  out << "controlled variables:" << std::endl;
  for (std::size_t i = 0; i < controlled_.size(); ++i) {
    out << i << "-th controlled variable:" << std::endl;
    controlled_[i].print_(out);
  }
  for (std::size_t i = 0; i < monitored_.size(); ++i) {
    out << i << "-th monitored variable:" << std::endl;
    monitored_[i].print_(out);
  }
  return out;
}

std::string SensitivityInput::json() const {
  return "{ \"name\": " + jsonString(name_) + ", \"type\": " + jsonString(type_) +
         ", \"order\": " + jsonString(order_) + ", \"timeout\": " + jsonReal(timeout_) +
         ", \"startinground\": " + std::to_string(startingRound_) + ", \"controlled\": [" +
         joined(controlled_) + " ], \"monitored\": [" + joined(monitored_) + " ] }";
}

// The id takes no part, so definitions that differ only in it are equal. The lists must match in
// order as well as in content.
bool SensitivityInput::operator==(const SensitivityInput& other) const {
  return name_ == other.name_ && type_ == other.type_ && order_ == other.order_ &&
         timeout_ == other.timeout_ && startingRound_ == other.startingRound_ &&
         controlled_ == other.controlled_ && monitored_ == other.monitored_;
}
