/*
 * Keeps the inlet and outlet edges of a vertex by position and gives them port names. attach takes
 * "in" or "out" for the next port by count, or a name such as "in3" for a fixed one, and records
 * the edge twice: in inlets or outlets here, and by name through VertexBase. detach undoes both.
 * Port names count from 1 and positions from 0; parse_int, portInlet and portOutlet convert
 * between them. The lists may hold null gaps, so their size can exceed nIn or nOut.
 */
#include "orvan/core/Connectivity.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "orvan/core/EdgeBase.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

// One direction's state, so that attaching and detaching are written once for both. The last four
// members are references: a change made through a Side changes the Connectivity itself.
struct Connectivity::Side {
  const char* name;   // "in" or "out"
  const char* count;  // "nIn" or "nOut"
  const char* limit;  // "maxNIn" or "maxNOut"
  std::vector<EdgeBase*>& edges;
  Integer& n;
  Integer& max;
  bool& numbered;
};

Connectivity::Side Connectivity::side_(bool isInlet) {
  if (isInlet) return Side{"in", "nIn", "maxNIn", inlets, nIn, maxNIn, inletsNumbered};
  return Side{"out", "nOut", "maxNOut", outlets, nOut, maxNOut, outletsNumbered};
}

// Turns the number part of a port name into a position: "3" gives 2. Zero and negative numbers are
// refused, and the message shows the position they would have had, so "0" reports [-1].
uint32_t parse_int(const std::string& text, const std::string& tag) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number, so "3a" stops here. An empty text passes this test with value
  // 0 and is refused below, which is how a bare "in" fails in detach and edgeFromPort.
  if (*end != '\0')
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag, "Unparseable port [" + text + "]");
  // Tested on the long, before any narrowing could turn a huge number into a small one.
  if (errno == ERANGE || value > Connectivity::maxPortNumber ||
      value < -static_cast<long>(Connectivity::maxPortNumber))
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag, "Port number [" + text + "] out of range");
  if (value <= 0)
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag,
                            "Invalid port [" + std::to_string(value - 1) + "]");
  return static_cast<uint32_t>(value - 1);
}

// The limits and constraints are added as variables before readParameters is called. nIn and nOut
// are not added: they start at 0 and follow the edges as these are attached.
Connectivity::Connectivity(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                           Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      nIn("nIn", "Number of connected inlet EdgeBases", 0, nullptr),
      nOut("nOut", "Number of connected outlet EdgeBases", 0, nullptr),
      maxNIn("maxNIn", "Maximum number of connected inlet EdgeBases or -1 for unlimited", -1,
             nullptr),
      maxNOut("maxNOut", "Maximum number of connected outlet EdgeBases or -1 for unlimited", -1,
              nullptr),
      constraints("constraints", "Used internally to persist connectivity constraints", "",
                  nullptr) {
  ORVAN_LOG(3, "Entered");
  addVariable(maxNIn);
  addVariable(maxNOut);
  addVariable(constraints);
  readParameters(store);
  ORVAN_LOG(4, "Done");
}

// Copies the limits and the constraints but not the connections: both counts restart at 0 and the
// edge lists are not taken over, so edges have to be attached to the copy anew.
Connectivity::Connectivity(const Connectivity& other)
    : Model(other),
      VertexBase(other),
      nIn("nIn", other.nIn.description(), 0, nullptr),
      nOut("nOut", other.nOut.description(), 0, nullptr),
      maxNIn(other.maxNIn),
      maxNOut(other.maxNOut),
      constraints(other.constraints) {
  addVariable(maxNIn);
  addVariable(maxNOut);
  addVariable(constraints);
}

// The lists hold plain pointers, so the edges themselves are not deleted here.
Connectivity::~Connectivity() { ORVAN_LOG(3, "Entered in " << id()); }

void Connectivity::attach(EdgeBase& edge, std::string& port) try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(
      3, "Entered to connect [" << edge.tag() << "] to port [" << port << "] of [" << tag() << "]");
  ORVAN_LOG(4, "nIn = " << nIn.value << " maxNIn = " << maxNIn.value);
  // Duplicates first, so that a refused edge leaves the lists and counts as they were.
  requireNotAttached(function, edge.tag());
  // The exact words are tested before the prefixes, which would match them too and then fail on
  // the missing number. With "in" or "out" the caller's port is overwritten by the name given,
  // such as "in2"; a numbered port comes back unchanged.
  if (port == "in")
    attachNext_(function, edge, port, true);
  else if (port == "out")
    attachNext_(function, edge, port, false);
  else if (port.compare(0, 2, "in") == 0)
    attachNumbered_(function, edge, port, true);
  else if (port.compare(0, 3, "out") == 0)
    attachNumbered_(function, edge, port, false);
  else
    throw ErrorConnectivity(function, tag(), type(), port);
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// The helpers below log as attach, whose signature they are given, as the caller sees it.

// The next port by count. A position below the count can be free (a numbered attachment
// or a detachment left a gap) while the next one by count holds an edge; that edge is
// never replaced.
void Connectivity::attachNext_(const char* function, EdgeBase& edge, std::string& port,
                               bool isInlet) {
  Side s = side_(isInlet);
  ORVAN_LOG_AS(function, 4,
               s.count << " = " << s.n.value << " " << s.limit << " = " << s.max.value);
  if (s.numbered)
    ORVAN_LOG_AS(
        function, 1,
        "===== Mixing " << s.name << " with " << s.name << "XX mode when connecting to " << tag());
  // The checks from here to requirePortFree come before the first change, so an edge they refuse
  // leaves the count and the list as they were. A limit of -1 still leaves maxPortNumber as the
  // upper bound.
  if ((s.max.value != -1 && s.n.value >= s.max.value) || s.n.value >= maxPortNumber)
    throw ErrorConnectivity(function, tag(), type(), s.name);
  // If only "in2" is attached, nIn is 1, so n = 2 and position 1 is found occupied: the edge is
  // refused although position 0 is free. If only "in3" is attached, position 1 is free and the new
  // edge becomes "in2".
  const int n = s.n.value + 1;
  const std::size_t position = static_cast<std::size_t>(n - 1);
  if (position < s.edges.size() && s.edges[position] != nullptr)
    throw ErrorConnectivity(function, tag(),
                            "Port [" + std::to_string(position) + "]  already in use");
  const std::string name = isInlet ? portInlet(n) : portOutlet(n);
  requirePortFree(function, name);

  s.n.value = n;
  if (s.edges.size() < position + 1) s.edges.resize(position + 1, nullptr);
  s.edges[position] = &edge;
  port = name;
  VertexBase::attach(edge, port);
  ORVAN_LOG_AS(function, 4,
               s.limit << " = " << s.max.value << " " << s.count << " = " << s.n.value);
}

void Connectivity::attachNumbered_(const char* function, EdgeBase& edge, const std::string& port,
                                   bool isInlet) {
  Side s = side_(isInlet);
  ORVAN_LOG_AS(function, 4,
               s.count << " = " << s.n.value << " " << s.limit << " = " << s.max.value);
  // The limit applies to the position, not to the count: with maxNIn = 2, "in3" gives i = 2 and is
  // refused even when no inlet is connected yet. A negative limit skips the test.
  const uint32_t i = parse_int(port.substr(isInlet ? 2 : 3), tag());
  if (s.max.value >= 0 && i >= static_cast<uint32_t>(s.max.value))
    throw ErrorConnectivity(function, tag(), "Invalid port [" + std::to_string(i) + "]");
  if (i < s.edges.size() && s.edges[i] != nullptr)
    throw ErrorConnectivity(function, tag(), "Port [" + std::to_string(i) + "]  already in use");
  // Names are checked as well as positions because the two can differ: "in3" and "in03" are
  // different names, yet both mean position 2, where the test above stops the second.
  requirePortFree(function, port);

  // Once set, this flag makes later attachments by plain "in" or "out" log that the two modes are
  // mixed; it does not forbid them.
  s.numbered = true;
  // Positions skipped by the resize are filled with null. Attaching only "in3" gives a list of
  // size 3 with nIn = 1, so code that walks the list must go by its size and test each entry.
  if (s.edges.size() < i + 1) s.edges.resize(i + 1, nullptr);
  s.edges[i] = &edge;
  s.n.increment(1);
  std::string name = port;
  VertexBase::attach(edge, name);
  ORVAN_LOG_AS(function, 4,
               "j = " << i << " " << s.limit << " = " << s.max.value << " " << s.count << " = "
                      << s.n.value);
}

// Needs a numbered port, since a bare "in" or "out" has no number to parse. The list keeps its
// length and other edges keep their positions: after "in1" leaves a pair, nIn is 1 and position 1
// is still held, so the free place can be filled by naming "in1" but not by "in".
void Connectivity::detach(std::string port) {
  ORVAN_LOG(3, "Entered with " << id() << " and port = " << port);
  bool isInlet;
  if (port.compare(0, 2, "in") == 0)
    isInlet = true;
  else if (port.compare(0, 3, "out") == 0)
    isInlet = false;
  else
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "Impossible to detach from port");
  Side s = side_(isInlet);
  const uint32_t i = parse_int(port.substr(isInlet ? 2 : 3), tag());
  ORVAN_LOG(4, "will go and detach port " << i << " with " << s.count << " = " << s.n.value
                                          << " and " << (isInlet ? "inlets" : "outlets")
                                          << ".size = " << s.edges.size());
  if (s.n.value < 1 || i >= s.edges.size() || s.edges[i] == nullptr)
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), type(), port);
  // The name view first: when it refuses, the position view is still as it was.
  VertexBase::detach(port);
  s.edges[i] = nullptr;
  s.n.decrement(1);
}

// Marks the inlet at position i, counted from 0, as one that check() insists on. The marks form a
// string with one character per position: requiring inlet 2 alone gives two blanks and an R.
// Repeating a call changes nothing.
void Connectivity::inletRequired(uint32_t i) {
  ORVAN_LOG(3, "Entered with " << i << " and maxNIn = " << maxNIn.value);
  const bool inRange = maxNIn.value < 0 ? i < static_cast<uint32_t>(maxPortNumber)
                                        : i < static_cast<uint32_t>(maxNIn.value);
  if (!inRange) throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "index out of range");
  if (constraints.value.size() < i + 1) constraints.value.resize(i + 1, ' ');
  constraints.value[i] = 'R';
}

// Expects the number counted from 1, so a caller holding a position must add 1: position 0 is
// "in1".
std::string Connectivity::portInlet(int n) const {
  if (n < 1) throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "index out of range");
  return "in" + std::to_string(n);
}

std::string Connectivity::portOutlet(int n) const {
  if (n < 1) throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "index out of range");
  return "out" + std::to_string(n);
}

// Any index may be asked for; one beyond the end of the list simply counts as not connected.
bool Connectivity::isInletConnected(uint32_t i) const {
  return i < inlets.size() && inlets[i] != nullptr;
}

bool Connectivity::isOutletConnected(uint32_t i) const {
  return i < outlets.size() && outlets[i] != nullptr;
}

// Takes a position counted from 0 and never returns a gap: an empty place throws. With unlimited
// inlets the first test is skipped, and an index past the list is reported as not connected.
EdgeBase& Connectivity::inlet(uint32_t i) {
  if (maxNIn.value >= 0 && i >= static_cast<uint32_t>(maxNIn.value))
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "inlet index out of range");
  if (!isInletConnected(i))
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "the inlet is not connected");
  return *inlets[i];
}

EdgeBase& Connectivity::outlet(uint32_t i) {
  if (maxNOut.value >= 0 && i >= static_cast<uint32_t>(maxNOut.value))
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "outlet index out of range");
  if (!isOutletConnected(i))
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "the outlet is not connected");
  return *outlets[i];
}

// Finds an edge by its numbered port name, so "in3" returns the edge at position 2. The limits are
// not consulted, just the present length of the list, and a gap left by detach throws as not
// attached.
EdgeBase& Connectivity::edgeFromPort(const std::string& port) {
  if (port.compare(0, 2, "in") == 0) {
    const uint32_t i = parse_int(port.substr(2), tag());
    if (i >= inlets.size())
      throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "Inlet port [" + port + "] invalid");
    if (inlets[i] == nullptr)
      throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(),
                              "Inlet  port [" + port + "] not attached");
    return *inlets[i];
  }
  if (port.compare(0, 3, "out") == 0) {
    const uint32_t i = parse_int(port.substr(3), tag());
    if (i >= outlets.size())
      throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "Outlet port [" + port + "] invalid");
    if (outlets[i] == nullptr)
      throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(),
                              "Outlet port [" + port + "] not attached");
    return *outlets[i];
  }
  throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "Port [" + port + "] invalid");
}

// Shows positions, not port names, so the edge on port "in1" is listed as inlet[0]; gaps appear as
// disconnected.
void Connectivity::printConnectivity() const {
  std::cout << "============================== printConnectivity "
               "==============================="
            << std::endl;
  std::cout << "nIn = " << nIn.value << std::endl;
  std::cout << "inlets size = " << inlets.size() << std::endl;
  std::cout << "nOut = " << nOut.value << std::endl;
  std::cout << "outlets size = " << outlets.size() << std::endl;
  std::cout << "maxNIn = " << maxNIn.value << std::endl;
  std::cout << "maxNOut = " << maxNOut.value << std::endl;
  for (std::size_t i = 0; i < inlets.size(); ++i) {
    if (inlets[i])
      std::cout << "inlet[" << i << "] = " << inlets[i]->tag() << std::endl;
    else
      std::cout << "inlet[" << i << "] disconnected" << std::endl;
  }
  for (std::size_t i = 0; i < outlets.size(); ++i) {
    if (outlets[i])
      std::cout << "outlet[" << i << "] = " << outlets[i]->tag() << std::endl;
    else
      std::cout << "outlet[" << i << "] disconnected" << std::endl;
  }
}
