#pragma once
// The private part of every flowsheet: its task graph, its own Newton solver, the objective
// functions of its simultaneous system and the maps of its external connections.
#include <list>
#include <map>
#include <memory>
#include <string>

#include "orvan/core/SolverNleRecipesAutomatic.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/flowsheet/TaskGraph.h"
#include "orvan/utility/Diagnostic.h"

class Node;

class FlowSheet::Private : public Diagnostic {
public:
  explicit Private(FlowSheet* q);
  ~Private() override;

  // Rebuilds the graph, the port attachments and the external connections of a restored
  // flowsheet from its children's stored strings.
  void build();
  void checkConnection_(std::map<std::string, std::string>& connections, std::string port);
  void checkInputConnection_(std::string port, std::string tag);
  void checkOutputConnection_(std::string port, std::string tag);
  // Adds the edge to the graph and attaches the stream at both vertices; the ports come back
  // as the vertices resolved them, and the stream's four end strings are written.
  void postMakeEdge_(Node& stream, const std::string& from, std::string& fromPort,
                     const std::string& to, std::string& toPort);
  // Takes the stream tag out of the graph, detaches it wherever it is attached and deletes it.
  void undoEdge_(const std::string& tag);
  void copyInlets();
  void copyOutlets();
  void addCut_(std::string sin, std::string sout);
  void removeCut_(std::string sin, std::string sout);
  void include(ObjectiveNleAd* o);
  void disableAssignments();
  void enableAssignments();

  FlowSheet* q_;
  std::unique_ptr<TaskGraph> taskGraph_;
  std::list<ObjectiveNleAd*> objectives_;
  int minSequential_ = 5;
  // Set while calculate runs the sequential passes that only start the simultaneous solve.
  bool prePass_ = false;
  // Set while a simultaneous calculation runs its attempts (from the last state, from the
  // passes, from ten times as many passes).
  bool attempting_ = false;
  // The last simultaneous solve recorded an error (any non-zero code of its solver, or a
  // norm of the residuals beyond the acceptance).
  bool simultaneousFailed_ = false;
  int nEquations_ = 0;
  int nObjectives_ = 0;
  SolverNleRecipesAutomatic solver_;
  std::map<std::string, std::string> inputconnections_;
  std::map<std::string, std::string> outputconnections_;
  std::map<std::string, std::string> inputstreams_;
  std::map<std::string, std::string> outputstreams_;
};
