#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// The definition of a sensitivity study: which model variables are swept over which
// range in how many points (controlled), which are recorded (monitored), and the study's
// name, type, id, visiting order, timeout and starting round. Plain value types, copied
// into the study, which derives from SensitivityInput and checks it before it runs.
//
// json() writes the texts as JSON strings (escaped) and non-finite numbers as null, so a
// label with a quote in it still gives JSON that parses. The starting round is written
// as "startinground", while the JSON reader takes "startingRound": stored texts and
// callers rely on both spellings.

// A variable recorded at every grid point. An empty unit stands for the variable's own.
class MonitoredVariable {
public:
  MonitoredVariable(std::string fullTag, std::string unit, std::string label);

  const std::string& fullTag() const { return fullTag_; }
  const std::string& unit() const { return unit_; }
  const std::string& label() const { return label_; }

  // "fullTag = ", "unit = ", "label = " lines.
  std::ostream& print_(std::ostream& out) const;
  std::string json() const;
  bool operator==(const MonitoredVariable& other) const;

private:
  std::string fullTag_;
  std::string unit_;
  std::string label_;
};

// A swept variable: points grid values from start to end, in unit.
class ControlledVariable : public MonitoredVariable {
public:
  static constexpr int maximumPoints = 999;

  // 0 <= points <= maximumPoints is the caller's duty; the readers refuse other counts
  // before they get here.
  ControlledVariable(const std::string& fullTag, const std::string& unit, const std::string& label,
                     double start, double end, int points);

  double start() const { return start_; }
  double end() const { return end_; }
  int points() const { return points_; }

  // (end - start) / (points - 1), or end - start for 0 or 1 points.
  double increment() const;
  // increment() * i + start; i is not compared with points.
  double value(int i) const;

  std::ostream& print_(std::ostream& out) const;
  std::string json() const;
  // Texts byte for byte, start and end within a relative 1e-5, points equal.
  bool operator==(const ControlledVariable& other) const;

private:
  double start_;
  double end_;
  std::int32_t points_;
};

class SensitivityInput {
public:
  // Empty texts, id -1, starting round -1, timeout 0, no variables.
  SensitivityInput();
  SensitivityInput(std::string name, std::string type, int id, std::string order, double timeout,
                   int startingRound);

  const std::string& name() const { return name_; }
  const std::string& type() const { return type_; }
  int id() const { return id_; }
  const std::string& order() const { return order_; }
  double timeout() const { return timeout_; }
  int startingRound() const { return startingRound_; }
  const std::vector<ControlledVariable>& controlled() const { return controlled_; }
  const std::vector<MonitoredVariable>& monitored() const { return monitored_; }

  // No duplicate test: the same variable may be added twice.
  void addControlledVariable(const ControlledVariable& variable);
  void addMonitoredVariable(const MonitoredVariable& variable);

  // id >= 0, a type, starting round >= 0 and at least one controlled variable; the
  // study refuses a definition that fails this.
  bool check() const;

  std::ostream& printInputs_(std::ostream& out) const;
  // id is not written.
  std::string json() const;
  // All but id: texts byte for byte, timeout exactly, variables pairwise in order.
  bool operator==(const SensitivityInput& other) const;

protected:
  std::string name_;
  std::string type_;
  std::int32_t id_;
  std::string order_;
  double timeout_;
  std::int32_t startingRound_;
  std::vector<ControlledVariable> controlled_;
  std::vector<MonitoredVariable> monitored_;
};

// Reads a definition file ("SensitivityInput.xml"). Only Errors leave it: ErrorRunTime
// when the file cannot be opened, is not XML, has no XML declaration or no sensitivity
// element below it, lacks one of type, id, order, timeout, startinground, controlled or
// monitored, or holds a variable without a full tag or with a points count outside 0 to
// 999. A missing name reads as empty; numbers are read by strtol/strtod (leading part).
class SensitivityInputXml : public SensitivityInput {
public:
  explicit SensitivityInputXml(const std::string& path);
};

// Reads a definition from a JSON object; missing keys read as empty texts or 0. Only
// ErrorJson leaves it: text that does not parse, a root or variable that is not an
// object, a list that is not an array, a value of the wrong kind, or a points count
// outside 0 to 999.
class SensitivityInputJson : public SensitivityInput {
public:
  explicit SensitivityInputJson(const std::string& text);
};
