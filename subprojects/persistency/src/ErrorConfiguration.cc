/*
 * Builds the error text naming the configuration file that cannot be opened.
 */
#include "orvan/persistency/ErrorConfiguration.h"

ErrorConfiguration::ErrorConfiguration(const char* function, const std::string& path)
    : Error(function) {
  addLine({"Can not open configuration file: [", path, "]"});
}
