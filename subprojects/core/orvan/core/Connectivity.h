#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvan/core/VertexBase.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/String.h"

class EdgeBase;

// Numbered ports of a vertex: inlets "in1", "in2", ... and outlets "out1", ..., held as
// edges by position (inlet n at position n - 1) for the calculations, with their counts,
// limits and required inlets; and the vertex balance summed from the attached streams.
// Every unit operation and flowsheet derives from it.
class Connectivity : public virtual VertexBase {
public:
  // The largest port number accepted from a port text: positions are vector indices, so
  // a text like "in2000000000" must not allocate gigabytes.
  static constexpr int32_t maxPortNumber = 10000;

  Connectivity(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
               Persistent* parent, Persistent* root);
  // A copy keeps the limits and required inlets and has no edges attached, like its
  // VertexBase part.
  Connectivity(const Connectivity& other);
  ~Connectivity() override;

  // "in"/"out" take the next port by count and hand back its numbered name in port;
  // "inN"/"outN" take that port. A port that holds an edge, an edge already attached,
  // a port beyond the limit and any other text are refused and change nothing.
  void attach(EdgeBase& edge, std::string& port) override;
  void detach(std::string port) override;
  // Throws on too many connections and empty required inlets; records the other findings
  // as errors and warnings on the vertex. Returns false.
  bool check() override;
  void calculateBalance() override;

  void inletRequired(uint32_t i);
  std::string portInlet(int n) const;
  std::string portOutlet(int n) const;
  bool isInletConnected(uint32_t i) const;
  bool isOutletConnected(uint32_t i) const;
  EdgeBase& inlet(uint32_t i);
  EdgeBase& outlet(uint32_t i);
  // The edge at a numbered port, found by number (VertexBase::edgeFromPort gives the
  // tag by name).
  EdgeBase& edgeFromPort(const std::string& port);
  void printConnectivity() const;

  bool inletsNumbered = false;
  bool outletsNumbered = false;
  // Not owning; a null pointer is a free position.
  std::vector<EdgeBase*> inlets;
  std::vector<EdgeBase*> outlets;
  Integer nIn;
  Integer nOut;
  Integer maxNIn;
  Integer maxNOut;
  // Character i is 'R' when inlet i is required.
  String constraints;

private:
  // One side's lists, so that inlets and outlets share the code.
  struct Side;
  Side side_(bool isInlet);
  void attachNext_(const char* function, EdgeBase& edge, std::string& port, bool isInlet);
  void attachNumbered_(const char* function, EdgeBase& edge, const std::string& port, bool isInlet);
};

// The 0-based position of a port number text ("1" gives 0). Refuses trailing characters,
// numbers below 1 and numbers above Connectivity::maxPortNumber with ErrorConnectivity
// naming the vertex tag.
uint32_t parse_int(const std::string& text, const std::string& tag);
