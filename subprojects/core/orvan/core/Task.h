#pragma once

// The scheduling record every vertex carries. The flowsheet's task graph fills and reads
// it; the record itself only stores.
class Task {
public:
  Task() = default;
  ~Task() {}

  double cost() const { return cost_; }
  int level() const { return level_; }
  int core() const { return core_; }
  double startTime() const { return startTime_; }
  double endTime() const { return endTime_; }

  void setLevel(int level) { level_ = level; }
  void setCore(int core) { core_ = core; }
  // The task then ends cost later; the scheduler goes on from the returned end time.
  double setStartTime(double t) {
    startTime_ = t;
    endTime_ = t + cost_;
    return endTime_;
  }

  // Number of cycles of the graph through this task, counted by the cycle search.
  int weight = 0;

private:
  double cost_ = 1.0;
  // Set by the scheduler before they mean anything; zero until then.
  int level_ = 0;
  int core_ = 0;
  double startTime_ = 0.0;
  double endTime_ = 0.0;
};
