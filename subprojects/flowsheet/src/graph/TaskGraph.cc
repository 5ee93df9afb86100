/*
 * Runs the units of a graph in the order of per-processor task lists and keeps the books a
 * scheduler needs: levels, free and busy processors, running predecessors and the next tasks to
 * end. The lists and running_ hold vertex indexes, with -1 in running_ for a free processor, while
 * nodes_ holds object ids. A pass at level 0 prepares the edge locks and then walks the lists one
 * after another; at another level it runs the first list only, without locks. An edit of the graph
 * clears scheduled_, since the lists no longer fit it.
 */
#include "orvan/flowsheet/TaskGraph.h"

#include <limits>
#include <ostream>

#include "orvan/core/EdgeBase.h"
#include "orvan/core/ObjectiveNleAdFlowsheet.h"
#include "orvan/core/Recorder.h"
#include "orvan/core/Task.h"
#include "orvan/core/VertexBase.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/Timing.h"

namespace {
// Process-wide running counts of unit calculations, the moments of the two recorders.
int sequentialCalculations = 0;
int onePassCalculations = 0;
}  // namespace

std::ostream& TaskList::print(std::ostream& out) const {
  for (auto it = constbegin(); it != constend(); ++it) out << *it;
  return out;
}

// Puts the higher level first; equal levels compare false both ways, as a strict ordering has to.
// The arguments are object ids, and the cast to uint32_t undoes the one to int in fillNodes.
bool smaller::operator()(int a, int b) const {
  static const char* const function = "bool smaller::operator()(int, int)";
  Task* ta = my_cast<Task*>(root_->search(static_cast<uint32_t>(a)), function);
  Task* tb = my_cast<Task*>(root_->search(static_cast<uint32_t>(b)), function);
  return ta->level() > tb->level();
}

TaskGraph::TaskGraph() = default;

TaskGraph::TaskGraph(const TaskGraph& other) : Diagnostic(), Graph(other) {}

TaskGraph::~TaskGraph() = default;

void TaskGraph::addCut(std::string) {}

void TaskGraph::changed_() { scheduled_ = false; }

void TaskGraph::fillNodes() {
  nodes_.clear();
  for (GraphVertex v = 0; v < boost::num_vertices(adjacencyList_); ++v) {
    VertexBase* vertex = adjacencyList_[v];
    nodes_.push_back(static_cast<int>(vertex->id()));
    vertex->setLevel(0);
  }
}

double TaskGraph::totalCost() const {
  double cost = 0.0;
  for (GraphVertex v = 0; v < boost::num_vertices(adjacencyList_); ++v)
    cost += adjacencyList_[v]->cost();
  return cost;
}

// Reads the end time last stored on the sink and computes none, so it means something only once
// the times have been set.
double TaskGraph::makeSpan() const {
  auto q = vertexMap_.find("sink");
  if (q == vertexMap_.end())
    throw ErrorRunTime("double TaskGraph::makeSpan() const", "no vertex tagged sink");
  return adjacencyList_[q->second]->endTime();
}

// Picks the free processor that can start earliest, or -1 when all are busy. A task ready at 6 can
// start at 6 on a processor whose time is 5 and at 8 on one whose time is 8, so the first is
// taken; ready at 10 it ties, and the lower index wins.
int TaskGraph::assignToFreeProcessor_(int, double ready) const {
  int best = -1;
  double bestTime = 0.0;
  for (std::size_t p = 0; p < running_.size(); ++p) {
    if (running_[p] != -1) continue;
    const double t = std::max(processorTime_[p], ready);
    if (best < 0 || t < bestTime) {
      best = static_cast<int>(p);
      bestTime = t;
    }
  }
  return best;
}

int TaskGraph::free_() const {
  int n = 0;
  for (int r : running_)
    if (r == -1) ++n;
  return n;
}

int TaskGraph::busy_() const { return static_cast<int>(running_.size()) - free_(); }

// Looks only at direct predecessors that are running now; one that has not been started yet
// doesn't count.
bool TaskGraph::depends_(int vertex) const {
  for (auto [it, end] = boost::in_edges(static_cast<GraphVertex>(vertex), adjacencyList_);
       it != end; ++it) {
    const auto s = static_cast<int>(boost::source(*it, adjacencyList_));
    for (int r : running_)
      if (r >= 0 && r == s) return true;
  }
  return false;
}

// Frees every processor whose task ends next and returns the time until then, a duration and not a
// clock time. At now = 5, tasks started at 0, 4 and 2 with costs 8, 4 and 9 have 3, 3 and 6 left:
// the first two are freed and 3 is returned. With nothing running the result is the largest
// double.
double TaskGraph::finishShortTasks_(double now) {
  double shortest = std::numeric_limits<double>::max();
  for (int r : running_) {
    if (r < 0) continue;
    const VertexBase* v = adjacencyList_[static_cast<GraphVertex>(r)];
    const double remaining = v->cost() - (now - v->startTime());
    if (remaining < shortest) shortest = remaining;
  }
  for (int& r : running_) {
    if (r < 0) continue;
    const VertexBase* v = adjacencyList_[static_cast<GraphVertex>(r)];
    // The same expression on the same numbers as above, so a test for equality finds the shortest
    // task and its ties.
    if (v->cost() - (now - v->startTime()) == shortest) r = -1;
  }
  return shortest;
}

void TaskGraph::singlePass(Calculatable::SolutionMode mode, int level) {
  ORVAN_LOG(3, "Entered");
  if (level != 0) {
    if (!processorTasks_.empty()) coreSinglePass(0, mode, level);
  } else {
    ORVAN_LOG(4, "=== set up locks");
    // The edges of all processors are prepared before the first list runs, since a list may take
    // in edges that start on another processor.
    for (std::size_t p = 0; p < processorTasks_.size(); ++p) setLocks_(static_cast<int>(p));
    ORVAN_LOG(4, "=== synch all threads");
    ORVAN_LOG(4, "=== start actual computation");
    for (std::size_t p = 0; p < processorTasks_.size(); ++p)
      coreSinglePass(static_cast<int>(p), mode, 0);
  }
  ORVAN_LOG(3, "Done");
}

void TaskGraph::setLocks_(int processor) {
  ORVAN_LOG(3, "Entered for TaskList " << processor);
  for (GraphVertex i = 0; i < boost::num_vertices(adjacencyList_); ++i) {
    VertexBase* vertex = adjacencyList_[i];
    if (vertex->core() != processor) continue;
    ORVAN_LOG(4, "Processing task " << vertex->id() << " to run on core " << processor);
    for (auto [it, end] = boost::out_edges(i, adjacencyList_); it != end; ++it) {
      ORVAN_LOG(4, "  edge (" << i << "," << boost::target(*it, adjacencyList_) << ")");
      EdgeBase* edge = adjacencyList_[*it];
      edge->initLock();
      edge->Precedence::set();
    }
  }
}

void TaskGraph::acquireUpStreamLocks(TaskList::iterator position) {
  for (auto [it, end] = boost::in_edges(*position, adjacencyList_); it != end; ++it)
    adjacencyList_[*it]->set();
}

void TaskGraph::releaseDownStreamLocks(TaskList::iterator position) {
  for (auto [it, end] = boost::out_edges(*position, adjacencyList_); it != end; ++it)
    adjacencyList_[*it]->unSet();
}

void TaskGraph::coreSinglePass(int processor, Calculatable::SolutionMode mode, int level) {
  static const char* const function =
      "void TaskGraph::coreSinglePass(int, Calculatable::SolutionMode, int)";
  Timing stopwatch;
  TaskList& tasks = processorTasks_.at(static_cast<std::size_t>(processor));
  for (auto position = tasks.begin(); position != tasks.end(); ++position) {
    if (level == 0) acquireUpStreamLocks(position);
    VertexBase* vertex = adjacencyList_[*position];
    Node* u = vertex;
    ORVAN_LOG(2, std::string(level + 1 > 0 ? static_cast<std::size_t>(level + 1) : 0, '=')
                     << " " << u->fullTag());
    if (mode != Calculatable::onePass) {
      // Restarted for each unit, so that the stored run time leaves out the units before it.
      stopwatch.restart();
      my_cast<Calculatable*>(u, function)->go(mode, level + 1);
      vertex->setRunTime(stopwatch.elapsed());
      recorderSequential.store(sequentialCalculations++);
    } else {
      // In a one-pass evaluation a unit that is itself a flowsheet system is asked for its
      // residuals, while the others are calculated in simultaneous mode.
      if (auto* flowsheet = dynamic_cast<ObjectiveNleAdFlowsheet*>(u))
        flowsheet->calculateResidualsLocal();
      else
        my_cast<Calculatable*>(u, function)->go(Calculatable::simultaneous, level + 1);
      recorderSimultaneous.store(onePassCalculations++);
    }
    my_cast<VertexBase*>(u, function)->checkBalance();
    if (level == 0) releaseDownStreamLocks(position);
  }
}
