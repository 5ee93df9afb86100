#pragma once
// The composite model every flowsheet derives from: a set of units (vertices) and streams
// (edges) owned as children, ordered by a task graph and solved sequentially (unit by unit,
// torn recycles converged by the assignments) or simultaneously (one Newton solve over the
// assignments and the equation systems of the units, feeds and nested flowsheets; a nested
// flowsheet solved sequentially only stays out of it as a block that solves itself).
//
// A flowsheet is itself a vertex: its feeds leave the terminator "source" and its products
// enter the terminator "sink"; the feed leaving the source at "out<n>" stands behind the
// flowsheet's inlet "in<n>", the product entering the sink at "in<n>" behind its outlet
// "out<n>". A concrete flowsheet, when created new, adds its units (addUnit) and streams
// (addStream) in its constructor and tears its recycles (addCut) in its setup; a restored one
// adds nothing: build() reconnects the stored streams and restoreCuts() registers the cuts.
//
// Every edit of the topology (a unit, a stream, a cut) forgets the schedule and the
// simultaneous set-up, so a unit added after a calculation is scheduled and solved too.
//
// Files: graph/FlowSheet.cc (construction, set-up, building calls, connections),
// graph/FlowSheetPrivate.h/.cc (the private part), graph/FlowSheetCuts.cc (torn streams),
// solve/FlowSheetSolve.cc (solution), solve/FlowSheetChecks.cc (checks and balances),
// draw/FlowSheetSvg.cc (drawing).
#include <cstdint>
#include <iosfwd>
#include <list>
#include <memory>
#include <string>

#include "orvan/core/Connectivity.h"
#include "orvan/core/ObjectiveNleAdFlowsheet.h"
#include "orvan/flowsheet/SequentialAssembly.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/IntegerVector.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Enumerations.h"

class SolverNleInterface;
class TaskGraph;

class FlowSheet : public virtual VertexBase,
                  public SequentialAssembly,
                  public ObjectiveNleAdFlowsheet,
                  public Connectivity {
public:
  class Private;

  // Model and VertexBase, virtual bases, are built by the most derived class. Without a
  // store the flowsheet is new and gets its terminators "source" and "sink"; with one it is
  // restored and its graph and external connections are rebuilt from its stored children.
  FlowSheet(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
            Persistent* parent, Persistent* root);
  ~FlowSheet() override;

  bool isAssignmentActive(std::list<Assignment*>::iterator& it) const override;
  void calculate(int level) override;
  void go(Calculatable::SolutionMode mode, int level) override;
  // Run before and after every pass of the solution.
  virtual void pre(Calculatable::SolutionMode mode, int level) = 0;
  virtual void post(Calculatable::SolutionMode mode, int level) = 0;
  // Adds the model's own specifications as assignments, after the tear equations.
  virtual void makeUserEquations(std::list<Assignment*>::iterator& it) = 0;
  // The minimum number of sequential iterations.
  virtual int sequential() { return minSequential(); }
  virtual bool supportsSimultaneous() { return true; }
  ObjectiveNleAd* objectiveFunction() override { return this; }
  // A flowsheet that does not support the simultaneous solution writes no residuals: nested
  // in a flowsheet solved simultaneously, it is left out of that system and every evaluation
  // runs its own sequential solution instead.
  int calculateResidualsLocal() override;
  void setup_of() override;
  void initializeNonPersistents() override;
  void setup() override;
  bool check() override;
  Orvan::Utility::Category category() const override { return Orvan::Utility::Category::flowsheet; }
  Value massBalance() const override;
  Value energyBalance() const override;

  int minSequential() const;
  void setMinSequential(int n);
  SolverNleInterface* solver();

  // ---- building ----
  // A child vertex of the registered type, tagged by defaults, added to the graph.
  void addUnit(const std::string& type, Orvan::Persistency::Defaults defaults);
  // A child stream of the registered type connected from fromPort of the vertex fromTag to
  // toPort of the vertex toTag; a stream from "source" becomes an external inlet, one to
  // "sink" an external outlet.
  void addStream(const std::string& type, Orvan::Persistency::Defaults defaults,
                 const std::string& fromTag, const std::string& fromPort, const std::string& toTag,
                 const std::string& toPort);
  // Records that the internal stream tag (from "source") is fed through the inlet port;
  // checked before anything changes.
  void setInputConnection(std::string port, std::string tag);
  void setOutputConnection(std::string port, std::string tag);

  // ---- external connections ----
  const std::string& inletTag(unsigned i) const;
  const std::string& outletTag(unsigned i) const;
  int inletConnection(const std::string& tag) const;
  int outletConnection(const std::string& tag) const;
  bool isInletConnection(const std::string& tag) const;
  bool isOutletConnection(const std::string& tag) const;
  int inletIdFromPort(const std::string& port) const;
  int outletIdFromPort(const std::string& port) const;

  // ---- torn streams ----
  // Tears the child stream s: s then runs to "sink" and its copy s + "bis" leaves "source"
  // for s's former destination. Refused with ErrorRunTime, nothing changed, unless s is a
  // child stream not from "source", not to "sink", neither torn nor a torn copy, with
  // s + "bis" free.
  void addCut(std::string s);
  // Joins the torn stream s again and deletes its copy; ErrorRunTime when s is not torn.
  void removeCut(std::string s);
  // Registers the stored cuts of this and every nested flowsheet again.
  void restoreCuts();

  // ---- graph ----
  bool isDag() const;
  void printDot(const char* fileName, int offset) const;
  // The layered drawing, SVG Tiny or SVG 1.1, with raster or vector icons. The flowsheet is
  // left as it was: a copy of its graph is laid out, in which every torn stream is joined
  // again and drawn as a returning stream. ErrorRunTime "can not write to <file>" before
  // anything else when the file cannot be written; a recycle that is not torn leaves the
  // graph cyclic and the drawing fails with ErrorRunTime.
  void printSvg(const char* fileName, bool tiny, bool raster, int offset) override;
  std::ostream& printGraph(std::ostream& out) const;
  const TaskGraph& taskGraph() const;

  // ---- solution ----
  void makeSequentialAssembly(std::list<Assignment*>::iterator& it);
  // Every entry of enableAssignment to 0 (inactive) or 1 (active); the size stays.
  void disableAssignments();
  void enableAssignments();

  // ---- checks ----
  // ErrorConnectivity when the flowsheet has no feed or no product.
  void check_inout();
  void printPluggable() const;

protected:
  std::unique_ptr<Private> d_;
  ObjectiveNleAd* ownObjective_ = nullptr;
  Orvan::Utility::CutsSolution cutMethod_ = Orvan::Utility::CutsSolution::direct;

public:
  IntegerVector enableAssignment;
  Integer NITER;
  Quantity seqTol;
  Quantity seqErr;

private:
  friend class Private;
  // Forgets the schedule and the simultaneous set-up after an edit of the topology.
  void topologyChanged_();
  void sequentialLoop_(int limit, int level);
  // The first unit (neither a stream nor a nested flowsheet) whose last calculation
  // recorded an error; null when none did.
  const Model* failedUnit_();
  // Passes in a row a unit may fail before the sequential loop stops with its error.
  static constexpr int failingPasses = 11;
  void simultaneous_(int level);
  // Each torn copy without flow takes its original's composition and a flash state at it,
  // at a Newton solve's end its original's enthalpy too (theirEnthalpy).
  void emptyCopiesTakeTheirOriginals_(bool theirEnthalpy);
  // The simultaneous solve, from the last state unless fromPasses, and where it fails from
  // the sequential passes, then from ten times as many.
  void solveSimultaneously_(int level, bool fromPasses);
  // Its own sequential solution, for an enclosing simultaneous solution; writes no residual.
  int solveAsBlock_();
};
