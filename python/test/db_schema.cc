// A private copy of the case database's tables for one Python test script: prints the
// schema's name on one line, keeps it while its standard input stays open and drops it
// when the input ends. The script points its stores at it through PGOPTIONS.
#include <iostream>
#include <string>

#include "orvan/persistency/testing/TestDatabase.h"

int main() try {
  TestDatabase database;
  std::cout << database.schema() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
} catch (const std::exception& e) {
  std::cerr << e.what() << std::endl;
  return 1;
}
