#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// The rows of a sensitivity study, one per calculated round, and their three text forms:
// a plain listing, the XML results document ("SensitivityResults.xml") and JSON (texts
// for callers of the user API; non-finite values there are null).

class Result {
public:
  Result(int round, double time, int errors, int warnings, int iterations);

  int round() const { return round_; }
  double time() const { return time_; }
  int errors() const { return errors_; }
  int warnings() const { return warnings_; }
  int iterations() const { return iterations_; }
  const std::vector<double>& controlled() const { return controlled_; }
  const std::vector<double>& monitored() const { return monitored_; }

  void addControlled(double value);
  void addMonitored(double value);

  // One line without a final line break; reals in the stream's current format.
  std::ostream& print_(std::ostream& out) const;
  // One result element, two blanks of indentation per level.
  std::ostream& printXmlResult_(std::ostream& out) const;
  std::string json() const;

private:
  std::int32_t round_;
  double time_;
  std::int32_t errors_;
  std::int32_t warnings_;
  std::int32_t iterations_;
  std::vector<double> controlled_;
  std::vector<double> monitored_;
};

class SensitivityResult {
public:
  const std::vector<Result>& results() const { return results_; }
  void addResult(const Result& result) { results_.push_back(result); }

  std::ostream& printResults_(std::ostream& out) const;
  // The whole document: declaration, results element, the rows.
  std::ostream& printXmlResults(std::ostream& out) const;
  std::string json() const;

protected:
  std::vector<Result> results_;
};
