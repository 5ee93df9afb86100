#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "orvan/persistency/Object.h"

// Samples marked model variables over a calculation: every store() appends a row with a
// moment chosen by the caller and the SI value of every mark. All marks come before the
// first row. Marks point into models: when a model holding a marked variable is
// destroyed, every mark is dropped (the rows stay), so no pointer outlives its model.
class Recorder : private ObjectObserver {
public:
  explicit Recorder(std::string name);
  ~Recorder() override;

  const std::string& name() const { return name_; }

  // Marks the quantity at path tag below object (any Object::Q path). Refused once rows
  // exist, since the earlier rows would hold no value for it.
  void markVariable(Object& object, std::string tag);
  // Marks T, P, the total phase's ndot and its molar fractions x[0] .. x[NCOMPONENTS-1]
  // of the stream at streamTag below object.
  void markStream(Object& object, std::string streamTag);
  void store(double moment);

  std::ostream& print_(std::ostream& out) const;
  std::ostream& printCsv(std::ostream& out) const;
  // Drops the rows; marks and name stay.
  void clear();

  std::size_t marks() const { return values_.size(); }
  std::size_t rows() const { return rows_.size(); }

private:
  void objectDestroyed(const Object* object) override;

  std::vector<const Value*> values_;
  std::vector<std::string> tags_;
  // The object that holds each marked variable, to know when it goes.
  std::vector<const Object*> owners_;
  std::vector<std::unique_ptr<double[]>> rows_;
  std::vector<std::size_t> widths_;  // elements of each row
  std::string name_;
};

std::ostream& operator<<(std::ostream& out, const Recorder& recorder);

// Rows after every sequential unit calculation and every one-pass evaluation of a
// flowsheet, with a running count as the moment.
extern Recorder recorderSequential;
extern Recorder recorderSimultaneous;
