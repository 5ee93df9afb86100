#pragma once

#include <string>

#include <boost/bimap.hpp>

// The port map of a vertex: edge tag on the left, port name on the right, each side
// unique and ordered byte-wise. A class of its own so that VertexBase.h can forward-
// declare it and units do not all compile the bimap.
class VertexPorts : public boost::bimap<std::string, std::string> {
public:
  using boost::bimap<std::string, std::string>::bimap;
};
