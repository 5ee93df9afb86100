// Levels, list scheduling in the manner of CP/MISF (critical path first) and the drawings of
// the schedule.
#include <algorithm>
#include <array>
#include <ostream>
#include <string>

#include <boost/graph/depth_first_search.hpp>

#include "orvan/core/EdgeBase.h"
#include "orvan/core/VertexBase.h"
#include "orvan/flowsheet/TaskGraph.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/persistency/Node.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/ReplaceFile.h"

namespace {

// Raises the level of every predecessor of a finished vertex above the vertex's own.
class cpMisf_visitor : public boost::default_dfs_visitor {
public:
  // In an acyclic graph a vertex finishes after all its successors, so its own level is final when
  // it lifts its predecessors. From levels of 0, the chain a, b, c finishes c first at 0, then
  // puts b at 1 and a at 2: the level counts the longest run of arcs below a unit.
  void finish_vertex(GraphVertex u, const AdjacencyList& g) const {
    for (auto [it, end] = boost::in_edges(u, g); it != end; ++it) {
      VertexBase* s = g[boost::source(*it, g)];
      if (g[u]->level() >= s->level()) s->setLevel(g[u]->level() + 1);
    }
  }
};

const std::array<const char*, 10>& palette() {
  static const std::array<const char*, 10> colours = {"lightgray", "lightpink", "khaki", "orange",
                                                      "yellow",    "green",     "cyan",  "blue",
                                                      "lightblue", "violet"};
  return colours;
}

// The tag of the flowsheet whose graph this is, for messages.
std::string owner(const AdjacencyList& g) {
  // The first vertex's parent stands for the whole graph, and an empty graph has none to ask.
  if (boost::num_vertices(g) == 0 || g[0]->parent() == nullptr) return "(unnamed)";
  return g[0]->parent()->fullTag();
}

// Whether the graph is the case's own flowsheet's, whose drawings a calculation leaves: a
// nested flowsheet (a module's stages, a compressor stage) schedules after it and would
// write over them.
bool drawsTheCase(const AdjacencyList& g, const Node* root) {
  return boost::num_vertices(g) > 0 && g[0]->parent() == static_cast<const Persistent*>(root);
}

// The lines of the scheduling passes belong to the operation the caller sees.
const char* const doScheduleSignature = "void TaskGraph::doSchedule(int, int, Node*)";

}  // namespace

// Makes sure the graph has no cycle before scheduleOnce_ assigns its tasks, since units on a cycle
// would wait for each other and could not be placed.
void TaskGraph::doSchedule(int level, int processors, Node* root) {
  const char* const function = doScheduleSignature;
  ORVAN_LOG(3, "Entered");
  // The count sizes the per-processor arrays and divides the cost, so zero or a negative number is
  // refused first.
  if (processors < 1) throw ErrorRunTime(function, "at least one processor is needed");
  bool dag = isDag();
  ORVAN_LOG(4, "TaskGraph is DAG ? " << (dag ? "True" : "False"));
  // findStrongComponents only logs. makeDag chooses streams on copies of the graph, so what breaks
  // the cycles is addCuts, which hands them to addCut; the second isDag checks that the graph
  // itself has become acyclic.
  if (!dag) {
    findStrongComponents();
    std::vector<EdgeBase*> cuts;
    makeDag(cuts);
    addCuts(cuts);
    if (!isDag())
      throw ErrorRunTime(function, "the graph of flowsheet " + owner(adjacencyList_) +
                                       " has an untorn recycle: tear it before calculating");
  }
  scheduleOnce_(level, processors, root);
}

// Repeats list scheduling: each round clears the last assignment, places the tasks with cpMisf and
// asks parallelize for one more stream to tear. It ends when none is proposed, when the span is
// within 10 % of cost / processors, or at the round limit. A cost of 12 on 3 processors gives an
// ideal of 4, so a span of 4.4 is good enough.
void TaskGraph::scheduleOnce_(int level, int processors, Node* root) {
  ORVAN_LOG_AS(doScheduleSignature, 4, "NTHREADS = " << processors);
  ORVAN_LOG_AS(doScheduleSignature, 4, "NODES = " << nodes());
  ORVAN_LOG_AS(doScheduleSignature, 4, "ARCS = " << arcs());
  ORVAN_LOG_AS(doScheduleSignature, 4,
               "ARCS/NODES = " << static_cast<double>(arcs()) / static_cast<double>(nodes()));
  const auto m = static_cast<std::size_t>(processors);
  // An entry of -1 means the processor runs nothing; otherwise it is the vertex being run.
  running_.assign(m, -1);
  processorTasks_.assign(m, TaskList());
  processorTime_.assign(m, 0.0);
  setLevels(root);
  const double cost = totalCost();
  // Numbers the drawings and limits the rounds: the first writes start4.dot and tasks4.svg, and
  // stopping at 50 allows at most 46 rounds.
  int i = 4;
  bool proposed = false;
  double span = 0.0;
  do {
    for (TaskList& list : processorTasks_) list.clear();
    std::fill(running_.begin(), running_.end(), -1);
    std::fill(processorTime_.begin(), processorTime_.end(), 0.0);
    cpMisf(root);
    // The drawings are diagnostics: one that cannot be written is logged, not fatal.
    if (drawsTheCase(adjacencyList_, root)) {
      try {
        printDotColor(("start" + std::to_string(i) + ".dot").c_str());
      } catch (Error& e) {
        ORVAN_LOG_AS(doScheduleSignature, 1, e.message());
      }
      try {
        printScheduleSvg(("tasks" + std::to_string(i) + ".svg").c_str());
      } catch (Error& e) {
        ORVAN_LOG_AS(doScheduleSignature, 1, e.message());
      }
    }
    ++i;
    // cpMisf has emptied nodes_, so the list is filled and sorted again here, both for parallelize
    // to walk and for the next round to consume.
    setLevels(root);
    proposed = parallelize(level, root);
    span = makeSpan();
    ORVAN_LOG_AS(doScheduleSignature, 4, "Total cost = " << cost);
    ORVAN_LOG_AS(doScheduleSignature, 4, "Ideal make span = " << cost / processors);
    ORVAN_LOG_AS(doScheduleSignature, 4, "Make span = " << span);
    ORVAN_LOG_AS(doScheduleSignature, 4, "Speedup = " << 100 * cost / span << " %");
    ORVAN_LOG_AS(doScheduleSignature, 4, "Ideal speedup = " << 100 * processors << " %");
    ORVAN_LOG_AS(doScheduleSignature, 4,
                 "Speedup/isIdeal speedup = " << (100 * cost / span) / processors << " %");
  } while (proposed && span > 1.1 * cost / processors && i != 50);
  // Reached only if no pass threw, so a failed scheduling does not set the flag.
  scheduled_ = true;
}

// Refills nodes_, raises the levels by a depth-first search and leaves the list ordered for
// cpMisf, which takes its tasks from the back.
void TaskGraph::setLevels(Node* root) {
  ORVAN_LOG(3, "Entered");
  fillNodes();
  if (nodes() > 0) boost::depth_first_search(adjacencyList_, boost::visitor(cpMisf_visitor()));
  if (drawsTheCase(adjacencyList_, root)) {
    try {
      printDot("cpMisf.dot", 0);
    } catch (Error& e) {
      ORVAN_LOG(1, e.message());
    }
  }
  // Stable: units of equal level are calculated in vertex order.
  std::stable_sort(nodes_.begin(), nodes_.end(), smaller(root));
  // After the reversal the task that sorted first is at the back, and tasks that compare equal are
  // popped in their original order.
  std::reverse(nodes_.begin(), nodes_.end());
  ORVAN_LOG(4, "Done");
}

// Simulates the processors with a clock. The task at the back of nodes_ is placed as soon as a
// processor is free and its dependencies allow; otherwise the clock moves on by what
// finishShortTasks_ returns. Gives back the time at which the last running task has ended and
// leaves nodes_ empty, so setLevels must run before each call.
double TaskGraph::cpMisf(Node* root) {
  static const char* const function = "double TaskGraph::cpMisf(Node*)";
  ORVAN_LOG(3, "Entered with m = " << running_.size());
  double time = 0.0;
  while (!nodes_.empty()) {
    VertexBase* vertex =
        my_cast<VertexBase*>(root->search(static_cast<uint32_t>(nodes_.back())), function);
    const GraphVertex v = vertexMap_.at(vertex->tag());
    // Only the back task is looked at: while it has to wait, no task behind it overtakes it, even
    // with a processor idle.
    if (free_() > 0 && !depends_(static_cast<int>(v))) {
      // The latest end among the predecessors; it stays 0 for a task without any.
      double ready = 0.0;
      for (auto [it, end] = boost::in_edges(v, adjacencyList_); it != end; ++it)
        ready = std::max(ready, adjacencyList_[boost::source(*it, adjacencyList_)]->endTime());
      const int p = assignToFreeProcessor_(static_cast<int>(v), ready);
      if (p < 0) throw ErrorRunTime(function, "processor >= 0");
      vertex->setCore(p);
      processorTasks_[static_cast<std::size_t>(p)].add(v);
      // The task waits for both its processor and its inputs. With the processor free at 3 and the
      // last input ready at 4.5 it starts at 4.5, and the processor idles for 1.5.
      const double start = std::max(processorTime_[static_cast<std::size_t>(p)], ready);
      const double end = vertex->setStartTime(start);
      processorTime_[static_cast<std::size_t>(p)] = end;
      // A task that ends no later than the clock, such as one of zero duration, is not entered as
      // running, so it does not hold its processor.
      if (end > time) running_[static_cast<std::size_t>(p)] = static_cast<int>(v);
      ORVAN_LOG(4, "Scheduled task " << v << " to process " << p << " at time = " << start);
      nodes_.pop_back();
    } else {
      // With nothing running the clock has no task end to move to, and the loop would repeat
      // without progress.
      if (busy_() == 0) throw ErrorRunTime(function, "no processor to run the next task on");
      time += finishShortTasks_(time);
    }
  }
  while (busy_() > 0) time += finishShortTasks_(time);
  return time;
}

// Looks for one stream whose tearing could let a late task start earlier, and returns true only if
// it has cut one. It reads the start and end times cpMisf left on the tasks, so it has to follow a
// scheduling pass.
bool TaskGraph::parallelize(int level, Node* root) {
  static const char* const function = "bool TaskGraph::parallelize(int, Node*)";
  ORVAN_LOG(3, "Entered");
  if (level > 0 || running_.size() < 2) {
    ORVAN_LOG(4, "Done (single core)");
    return false;
  }
  const double ideal = totalCost() / static_cast<double>(running_.size());
  bool found = false;
  VertexBase* t = nullptr;
  // From the back, the order in which cpMisf takes them, to the first task that starts at 1.01
  // times the ideal span or later. For an ideal of 4 that is a start of at least 4.04.
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    Task* task = my_cast<Task*>(root->search(static_cast<uint32_t>(*it)), function);
    if (it != nodes_.rbegin())
      ORVAN_LOG(4, "Examined task " << *it << " with level = " << task->level()
                                    << " and starting time " << task->startTime());
    if (!(task->startTime() < 1.01 * ideal)) {
      t = my_cast<VertexBase*>(root->search(static_cast<uint32_t>(*it)), function);
      found = true;
      break;
    }
  }
  if (!found) {
    ORVAN_LOG(4, "Done");
    return false;
  }
  const GraphVertex tv = vertexMap_.at(t->tag());
  auto [begin, end] = boost::in_edges(tv, adjacencyList_);
  // A task without inputs has no arc to tear.
  if (begin == end) {
    ORVAN_LOG(4, "Done");
    return false;
  }
  // The first in-edge whose source ends as t starts, else the last one.
  GraphEdge chosen = *begin;
  for (auto it = begin; it != end; ++it) {
    chosen = *it;
    // Exact comparison can match because cpMisf passes on a predecessor's end time as the start
    // without arithmetic. There may be no match when the task waited for its processor instead.
    if (adjacencyList_[boost::source(*it, adjacencyList_)]->endTime() == t->startTime()) break;
  }
  VertexBase* s = adjacencyList_[boost::source(chosen, adjacencyList_)];
  ORVAN_LOG(4, "The suggested arc to tear to enhance parallelization is from " << s->tag() << " to "
                                                                               << t->tag());
  // Arcs from the source or into the sink are feeds and products, not links between units. No
  // other arc is tried in their place.
  if (s->tag() == "source" || t->tag() == "sink") {
    ORVAN_LOG(4, "Done");
    return false;
  }
  addCut(adjacencyList_[chosen]->tag());
  ORVAN_LOG(4, "Done");
  return true;
}

// One column of 20 per processor and 15 per unit of time downwards, inside a margin of 10. A task
// on core 2 that starts at 3 has its corner at x = 50, y = 55.
void TaskGraph::printScheduleSvg(const char* fileName) const {
  const double m = static_cast<double>(running_.size());
  const double S = makeSpan();
  const double A = totalCost() / m;
  replaceFile(
      "void TaskGraph::printScheduleSvg(const char*) const", fileName ? fileName : "",
      [&](std::ostream& out) {
        const long width = 20 * static_cast<long>(running_.size());
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
        out << "<svg xmlns:svg=\"http://www.w3.org/2000/svg\" xmlns=\"http://www.w3.org/2000/svg\" "
               "version=\"1.0\" width=\""
            << width + 20 << "\" height=\"" << 15 * S + 20 << "\">\n";
        out << "  <rect\n";
        out << "     width=\"" << width << "\"\n";
        out << "     height=\"" << 15 * S << "\"\n";
        out << "     x=\"10\"\n";
        out << "     y=\"10\"\n";
        out << "     "
               "style=\"opacity:1;fill:#888888;fill-opacity:1.0;fill-rule:nonzero;stroke:#000000;"
               "stroke-width:1;stroke-linecap:round;stroke-linejoin:miter;stroke-miterlimit:0;"
               "stroke-dasharray:none;stroke-dashoffset:0;stroke-opacity:1\"/>\n";
        // The lighter band marks the time beyond the ideal span A. With S = 5 and A = 4 it starts
        // at y = 70 and is 15 high.
        out << "  <rect\n";
        out << "     width=\"" << width << "\"\n";
        out << "     height=\"" << 15 * (S - A) << "\"\n";
        out << "     x=\"10\"\n";
        out << "     y=\"" << 15 * A + 10 << "\"\n";
        out << "     "
               "style=\"opacity:1;fill:#DDDDDD;fill-opacity:1.0;fill-rule:nonzero;stroke-width:0;"
               "\"/>\n";
        for (GraphVertex v = 0; v < boost::num_vertices(adjacencyList_); ++v) {
          const VertexBase* task = adjacencyList_[v];
          // Tasks without a positive cost would have no height and are left out.
          if (!(task->cost() > 0)) continue;
          const uint32_t i = task->id();
          const long k = task->core();
          const double t = task->startTime();
          out << "  <g id=\"task" << i << "\">\n";
          out << "    <rect width=\"20\" height=\"" << 15 * task->cost() << "\" x=\"" << 20 * k + 10
              << "\" y=\"" << 10 + 15 * t
              << "\" style=\"fill:#ffffff;stroke:#000000;stroke-width:1;stroke-linecap:square;"
                 "stroke-linejoin:miter;stroke-miterlimit:0\"/>\n";
          out << "    <text x=\"" << 20 * k + 15 << "\" y=\"" << 15 * t + 22
              << "\" style=\"font-size:12px;fill:#000000;font-family:Arial\">" << i << "</text>\n";
          out << "  </g>\n";
        }
        out << "</svg>\n";
      });
}

void TaskGraph::printDotColor(const char* fileName) const {
  replaceFile("void TaskGraph::printDotColor(const char*) const", fileName ? fileName : "",
              [&](std::ostream& out) {
                const AdjacencyList& g = adjacencyList_;
                out << "digraph Q {\n";
                out << "  rankdir = TB;\n";
                for (GraphVertex v = 0; v < boost::num_vertices(g); ++v) {
                  const int core = g[v]->core();
                  // The double modulo keeps the index within the ten colours for a negative core
                  // too: -1 gives 9, violet, and 12 gives 2, khaki. Cores ten apart share a
                  // colour.
                  const int colour = ((core % 10) + 10) % 10;
                  out << "  \"" << g[v]->tag()
                      << "\" [style=filled,color=" << palette()[static_cast<std::size_t>(colour)]
                      << "];\n";
                }
                for (auto [it, end] = boost::edges(g); it != end; ++it)
                  out << "  \"" << g[boost::source(*it, g)]->tag() << "\" -> \""
                      << g[boost::target(*it, g)]->tag() << "\";\n";
                out << "}\n";
              });
}
