#pragma once
// The flowsheet graph that orders the unit calculations. Scheduling (once, before the first
// pass) gives every vertex a level, a processor and simulated start and end times and fills
// one task list per processor; a pass then calculates every unit of every list in order.
// The flowsheet asks for one processor, so a pass is one sweep in scheduled order.
//
// A cyclic graph is torn only on paper: the tearing reports the streams it would cut (the
// cut hook addCut does nothing), and scheduling a graph still cyclic afterwards raises an
// Error. Every edit of the topology forgets the schedule, so a unit added later is scheduled.
//
// Files: graph/TaskGraph.cc (construction, processors, passes and locks), solve/Tearing.cc
// (strong components, cycle count, cut choice), solve/Schedule.cc (levels, list scheduling,
// the schedule drawings).
#include <cstdint>
#include <iosfwd>
#include <list>
#include <string>
#include <vector>

#include "orvan/core/Calculatable.h"
#include "orvan/flowsheet/Graph.h"

class Node;

// Vertex indexes in running order.
class TaskList {
public:
  using iterator = std::list<GraphVertex>::iterator;
  using const_iterator = std::list<GraphVertex>::const_iterator;

  void add(GraphVertex v) {
    list_.push_back(v);
    ++count_;
  }
  iterator begin() { return list_.begin(); }
  iterator end() { return list_.end(); }
  const_iterator constbegin() const { return list_.cbegin(); }
  const_iterator constend() const { return list_.cend(); }
  void clear() {
    list_.clear();
    count_ = 0;
  }
  std::size_t size() const { return count_; }
  // Every index, nothing between them, no line end.
  std::ostream& print(std::ostream& out) const;

private:
  std::list<GraphVertex> list_;
  std::size_t count_ = 0;
};

// Orders persistent ids by the level of their vertices' tasks, higher levels first.
class smaller {
public:
  explicit smaller(Node* root) : root_(root) {}
  bool operator()(int a, int b) const;

private:
  Node* root_;
};

class TaskGraph : public Graph {
public:
  TaskGraph();
  // Copies the graph only; the copy is unscheduled and has no processors.
  TaskGraph(const TaskGraph& other);
  ~TaskGraph() override;

  // The hook through which the tearing and the parallelisation hand over a stream they
  // propose to tear; nothing here.
  virtual void addCut(std::string tag);
  // Hands every entry to addCut, last first, and empties the list.
  virtual void addCuts(std::vector<EdgeBase*>& cuts);

  // ---- scheduling support ----
  void fillNodes();
  double totalCost() const;
  double makeSpan() const;
  int assignToFreeProcessor_(int vertex, double ready) const;
  int free_() const;
  int busy_() const;
  bool depends_(int vertex) const;
  double finishShortTasks_(double now);

  // ---- passes ----
  void singlePass(Calculatable::SolutionMode mode, int level);
  void coreSinglePass(int processor, Calculatable::SolutionMode mode, int level);
  void setLocks_(int processor);
  void acquireUpStreamLocks(TaskList::iterator position);
  void releaseDownStreamLocks(TaskList::iterator position);

  // ---- tearing ----
  void findStrongComponents();
  void makeDag(std::vector<EdgeBase*>& cuts);
  void makeDag_(const AdjacencyList& g, std::vector<EdgeBase*>& cuts);
  void findCycles();
  void findCycles_(const AdjacencyList& g);
  bool backTrack_(const AdjacencyList& g, VertexIterator s, GraphVertex v);
  GraphEdge suggestCut(const AdjacencyList& g);

  // ---- scheduling ----
  // Schedules for the given number of processors (at least 1) and sets scheduled_. A graph
  // that stays cyclic after the tearing's report raises ErrorRunTime; scheduled_ stays false.
  void doSchedule(int level, int processors, Node* root);
  void setLevels(Node* root);
  double cpMisf(Node* root);
  bool parallelize(int level, Node* root);
  // The drawings replace their files; a file that cannot be written raises ErrorRunTime.
  void printScheduleSvg(const char* fileName) const;
  void printDotColor(const char* fileName) const;

  bool scheduled() const { return scheduled_; }
  const std::vector<TaskList>& processorTasks() const { return processorTasks_; }
  std::size_t processors() const { return running_.size(); }

  // The largest number of elementary cycles the count enumerates per graph; beyond it the
  // count stops with a log line (the weights then cover the cycles found so far).
  static constexpr long cycleCap = 100000;

protected:
  void changed_() override;

  std::vector<TaskList> processorTasks_;
  std::vector<int> running_;
  std::vector<double> processorTime_;
  std::list<GraphVertex> markedstack_;
  std::list<GraphVertex> pointstack_;
  std::vector<bool> mark_;
  std::vector<int> nodes_;
  bool scheduled_ = false;

private:
  void scheduleOnce_(int level, int processors, Node* root);
  long cyclesFound_ = 0;
  bool cycleCapLogged_ = false;
};
