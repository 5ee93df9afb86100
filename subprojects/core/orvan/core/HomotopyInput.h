#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// The definition of a homotopy: variables moved in points steps from their start to
// their end values, with a type and an id. A variable's values are in its unit, or in SI
// when the unit is empty; the run converts them to SI and refuses a unit that is not of
// the variable's dimension.
// Plain value types, copied into the homotopy run, which derives from HomotopyInput.
// json() escapes its texts and writes non-finite numbers as null; a definition with
// finite values written by json() reads back equal through HomotopyInputJson.

class HomotopyVariable {
public:
  HomotopyVariable(std::string fullTag, double start, double end, std::string unit = "");

  const std::string& fullTag() const { return fullTag_; }
  // The unit of start and end; empty: SI.
  const std::string& unit() const { return unit_; }
  double start() const { return start_; }
  double end() const { return end_; }

  // The value at point of a run of points points; a one-point run stays at start.
  // 0 <= point < points is the caller's duty.
  double value(int point, int points) const;

  std::ostream& print_(std::ostream& out) const;
  std::string json() const;
  // Full tags and units byte for byte, start and end within a relative 1e-5.
  bool operator==(const HomotopyVariable& other) const;

private:
  std::string fullTag_;
  double start_;
  double end_;
  std::string unit_;
};

class HomotopyInput {
public:
  using const_iterator = std::vector<HomotopyVariable>::const_iterator;

  // No type, id -1, 10 points, no variables.
  HomotopyInput();
  HomotopyInput(std::string type, int id, int points);

  const std::string& type() const { return type_; }
  int id() const { return id_; }
  int points() const { return points_; }
  const_iterator begin() const { return controlled_.begin(); }
  const_iterator end() const { return controlled_.end(); }
  std::size_t size() const { return controlled_.size(); }

  // No duplicate test.
  void addControlled(const HomotopyVariable& variable);

  std::string json() const;
  // Types byte for byte, id and points equal, variables pairwise in order.
  bool operator==(const HomotopyInput& other) const;

protected:
  std::string type_;
  std::int32_t id_;
  std::int32_t points_;
  std::vector<HomotopyVariable> controlled_;
};

// Reads "Homotopy.xml" and the like. Only ErrorRunTime leaves it: a file that cannot be
// opened, is not XML, has no homotopy element (each after its line on standard error),
// lacks type, id, points or controlled, or holds a variable without a full tag.
class HomotopyInputXml : public HomotopyInput {
public:
  explicit HomotopyInputXml(const std::string& path);
};

// Reads a definition from a JSON object; missing keys read as empty or 0 (so 0 points).
// Only ErrorJson leaves it, for the same faults as SensitivityInputJson.
class HomotopyInputJson : public HomotopyInput {
public:
  explicit HomotopyInputJson(const std::string& text);
};
