// A private copy of the case database's tables for one Python test script: prints the
// schema's name on one line, keeps it while its standard input stays open and drops it
// when the input ends. The script points its stores at it through PGOPTIONS.
//
// Lines on its input hold a case's root row as another writer would: "lock <id>" locks
// the row in an open transaction and answers "locked", "release" ends the transaction
// and answers "released".
#include <iostream>
#include <string>

#include "orvan/persistency/testing/TestDatabase.h"

int main() try {
  TestDatabase database;
  std::cout << database.schema() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.rfind("lock ", 0) == 0) {
      const int id = std::stoi(line.substr(5));
      database.exec("BEGIN");
      database.query("SELECT ID FROM N WHERE ID = " + std::to_string(id) + " FOR UPDATE");
      std::cout << "locked" << std::endl;
    } else if (line == "release") {
      database.exec("COMMIT");
      std::cout << "released" << std::endl;
    }
  }
  return 0;
} catch (const std::exception& e) {
  std::cerr << e.what() << std::endl;
  return 1;
}
