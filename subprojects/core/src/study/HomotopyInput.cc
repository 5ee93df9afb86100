/*
 * Holds the definition of a homotopy: its type, id, number of points and the variables that move
 * from start to end. Each variable computes its own value at a point, spaced evenly over the
 * range, and the definition can be written as JSON or compared with another. Numbers are kept in
 * the variable's own unit, without conversion.
 */
#include "orvan/core/HomotopyInput.h"

#include <ostream>
#include <utility>

#include "orvan/core/Vector.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/JsonString.h"
#include "study/StudyJson.h"

using Orvan::Utility::jsonString;
using study::jsonReal;

namespace {
constexpr double tolerance = 0.00001;
}

HomotopyVariable::HomotopyVariable(std::string fullTag, double start, double end, std::string unit)
    : fullTag_(std::move(fullTag)), start_(start), end_(end), unit_(std::move(unit)) {}

// Points count from 0 to points - 1. With start 0, end 10 and 5 points, point 2 gives 10 / 4 * 2 +
// 0 = 5.
double HomotopyVariable::value(int point, int points) const {
  ORVAN_ASSERT(point >= 0);
  ORVAN_ASSERT(point < points);
  // A single point would otherwise divide by zero; with a divisor of 1 it sits at start, and end
  // is not reached.
  const int d = points >= 2 ? points - 1 : 1;
  return (end_ - start_) / static_cast<double>(d) * static_cast<double>(point) + start_;
}

std::ostream& HomotopyVariable::print_(std::ostream& out) const {
  out << "fullTag = " << fullTag_ << std::endl;
  out << "start = " << start_ << std::endl;
  out << "end = " << end_ << std::endl;
  if (!unit_.empty()) out << "unit = " << unit_ << std::endl;
  return out;
}

std::string HomotopyVariable::json() const {
  return "{ \"variable\": " + jsonString(fullTag_) + ", \"start\": " + jsonReal(start_) +
         ", \"end\": " + jsonReal(end_) +
         (unit_.empty() ? std::string() : ", \"unit\": " + jsonString(unit_)) + " }";
}

// Tags and units must match exactly, so equal quantities written in different units compare
// unequal; only start and end are allowed a rounding difference.
bool HomotopyVariable::operator==(const HomotopyVariable& other) const {
  return fullTag_ == other.fullTag_ && unit_ == other.unit_ &&
         close(start_, other.start_, tolerance) && close(end_, other.end_, tolerance);
}

HomotopyInput::HomotopyInput() : id_(-1), points_(10) {}

HomotopyInput::HomotopyInput(std::string type, int id, int points)
    : type_(std::move(type)), id_(id), points_(points) {}

void HomotopyInput::addControlled(const HomotopyVariable& variable) {
  controlled_.push_back(variable);
}

std::string HomotopyInput::json() const {
  std::string out = "{ \"type\": " + jsonString(type_) + ", \"id\": " + std::to_string(id_) +
                    ", \"points\": " + std::to_string(points_) + ", \"controlled\": [";
  for (std::size_t i = 0; i < controlled_.size(); ++i) {
    if (i > 0) out += ", ";
    out += controlled_[i].json();
  }
  return out + " ] }";
}

// The variables are compared position by position, so the same ones in another order make a
// different definition.
bool HomotopyInput::operator==(const HomotopyInput& other) const {
  return type_ == other.type_ && id_ == other.id_ && points_ == other.points_ &&
         controlled_ == other.controlled_;
}
