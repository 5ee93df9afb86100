/*
 * Records the values of marked variables at successive moments and prints them as text or as a
 * semicolon-separated table. Variables are marked first, then each store call reads them through
 * the kept pointers into a new row whose first entry is the moment. The lists of values, owners
 * and tags run in parallel, so they must change together.
 */
#include "orvan/core/Recorder.h"

#include <ostream>

#include "orvan/core/ComponentListInterface.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Error.h"

namespace {
// The object that holds the variable at path: a variable path is a node path, ".", and
// the rest resolved again from the node found.
const Object& owner(const Object& object, const std::string& path) {
  // "S1:Tphase.ndot" is split at the first dot: the node "S1:Tphase" is found and "ndot", having
  // no dot, belongs to it.
  const auto dot = path.find('.');
  if (dot == std::string::npos) return object;
  return owner(object.at(path.substr(0, dot)), path.substr(dot + 1));
}
}  // namespace

Recorder::Recorder(std::string name) : name_(std::move(name)) {}

Recorder::~Recorder() = default;

void Recorder::markVariable(Object& object, std::string tag) {
  // Rows have a fixed width, so a new mark is refused until clear has removed them.
  if (!rows_.empty())
    throw ErrorRunTime(__PRETTY_FUNCTION__,
                       "cannot mark " + tag + " in recorder " + name_ + ": rows already stored");
  const Value& value = static_cast<const Object&>(object).Q(tag);
  const Object& holder = owner(object, tag);
  values_.push_back(&value);
  owners_.push_back(&holder);
  tags_.push_back(std::move(tag));
}

void Recorder::markStream(Object& object, std::string streamTag) {
  markVariable(object, streamTag + ".T");
  markVariable(object, streamTag + ".P");
  markVariable(object, streamTag + ":Tphase.ndot");
  for (int i = 0; i < NCOMPONENTS; ++i)
    markVariable(object, streamTag + ":Tphase.x[" + std::to_string(i) + "]");
}

void Recorder::store(double moment) {
  const std::size_t n = values_.size() + 1;
  auto row = std::make_unique<double[]>(n);
  row[0] = moment;
  for (std::size_t i = 1; i < n; ++i) row[i] = values_[i - 1]->toDouble();
  rows_.push_back(std::move(row));
  widths_.push_back(n);
}

std::ostream& Recorder::print_(std::ostream& out) const {
  out << "********* Recorder " << name_ << std::endl;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    out << "********* Recorded values @ moment = " << rows_[r][0] << std::endl;
    // Bounded by both the tags and the row width, since objectDestroyed can empty the tags while
    // rows remain.
    for (std::size_t i = 1; i <= tags_.size() && i < widths_[r]; ++i)
      out << tags_[i - 1] << " = " << rows_[r][i] << std::endl;
  }
  return out;
}

std::ostream& Recorder::printCsv(std::ostream& out) const {
  out << "Variable name";
  for (const auto& row : rows_) out << "; " << row[0];
  out << std::endl;
  for (std::size_t k = 1; k <= tags_.size(); ++k) {
    out << tags_[k - 1];
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      out << "; ";
      if (k < widths_[r]) out << rows_[r][k];
    }
    out << std::endl;
  }
  return out;
}

// Drops the rows but keeps the marks, so recording can go on with the same variables.
void Recorder::clear() {
  rows_.clear();
  widths_.clear();
}

// Losing one owner drops all marks, not just its own, so that store cannot read through a dangling
// pointer. Rows already stored stay.
void Recorder::objectDestroyed(const Object* object) {
  for (const Object* o : owners_) {
    if (o == object) {
      values_.clear();
      tags_.clear();
      owners_.clear();
      return;
    }
  }
}

std::ostream& operator<<(std::ostream& out, const Recorder& recorder) {
  return recorder.print_(out);
}
