#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orvan/core/Calculatable.h"
#include "orvan/core/Model.h"
#include "orvan/core/Task.h"
#include "orvan/persistency/Quantity.h"

class EdgeBase;
class VertexPorts;

// The vertex role of a flowsheet graph: every unit operation and flowsheet is one. It knows
// which edge is attached to which of its named ports (by tag, not by pointer), translates
// port synonyms, tells where a port is drawn on its icon, and keeps and checks its own
// mass and energy balance. The numbered ports and the edges by position belong to
// Connectivity; VertexBase is a virtual base so a unit made of several roles holds one.
class VertexBase : public virtual Model, public Task, public Calculatable {
public:
  enum PortLocation : std::int32_t { north = 0, south = 1, east = 2, west = 3 };

  // Model, the virtual base, is built by the most derived class. Throws ErrorRunTime when
  // the component list is empty, since the balance needs one flow per component.
  VertexBase(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
             Persistent* parent, Persistent* root);
  // A copy keeps the synonyms and the balance but is attached to nothing: the edges of
  // the original belong to the original's flowsheet.
  VertexBase(const VertexBase& other);
  VertexBase& operator=(const VertexBase&) = delete;
  ~VertexBase() override;

  // Records that the edge is attached to the port. An edge already attached, or a port
  // that holds another edge, is refused with ErrorConnectivity and changes nothing.
  virtual void attach(EdgeBase& edge, std::string& port);
  virtual void detach(std::string port);
  virtual bool check() = 0;
  // Compares the unbalance that calculateBalance finds with what the vertex accounts for
  // itself, and records an error or a warning on the vertex.
  virtual void checkBalance();
  virtual void calculateBalance() = 0;
  // Mass flow (kg/s) and heat flow (W) that the vertex itself creates or removes.
  virtual Value massBalance() const;
  virtual Value energyBalance() const;
  Orvan::Utility::Category category() const override;
  // The vertex alone, as its icon. Throws ErrorRunTime when the file cannot be written.
  void printSvg(const char* fileName, bool tiny, bool raster, int offset) override;
  virtual PortLocation locationFromPort(std::string port) const;

  // Replaces a registered synonym by its port name, in place; one step only.
  void translate(std::string& port);
  // Synonyms may not begin with "in" or "out", so they are never taken for port names.
  void registerSynonym(std::string synonym, std::string port);
  const std::string& edgeFromPort(const std::string& port) const;
  const std::string& portFromEdge(const std::string& edge) const;
  PortLocation locationFromEdge(std::string edge) const;
  void clearBalance();

  // The port map; include VertexPorts.h to use it.
  const VertexPorts& ports() const { return *ports_; }
  // Whether an edge with that tag is attached, and whether a port holds an edge.
  bool isAttached(const std::string& edge) const;
  bool isPortTaken(const std::string& port) const;
  // The (edge tag, port) pairs in edge-tag order.
  std::vector<std::pair<std::string, std::string>> portEntries() const;

  // Synonym to port name.
  std::map<std::string, std::string> synonyms;

private:
  std::unique_ptr<VertexPorts> ports_;

public:
  // The balance: inlet minus outlet, filled by calculateBalance.
  Quantity cmdot;
  Quantity mdotin;
  Quantity mdotout;
  std::vector<Quantity> mdotcomps;
  Quantity cduty;

protected:
  // Refusals shared with Connectivity, which tests them before it changes its lists.
  void requireNotAttached(const char* function, const std::string& edge) const;
  void requirePortFree(const char* function, const std::string& port) const;
  // printed(const Value&) of the value module, in reach of the vertices' member functions.
  static std::string printed(const Value& value);

private:
  void registerBalance_();
  void logPorts_(const char* heading) const;
};
