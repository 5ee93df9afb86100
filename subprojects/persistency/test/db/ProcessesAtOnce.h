#pragma once

// Trees inserted by several processes at once, each through a connection of its own:
// the children are forked, wait until all are ready and are then released together.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestObject.h"
#include "orvan/persistency/testing/TestDatabase.h"

// The number of children that inserted their tree; child k inserts tree(k), waiting
// `pause` milliseconds between taking its ids and writing its variables.
inline int insertAtOnce(const TestDatabase& database, int processes,
                        const std::function<std::unique_ptr<TestObject>(int)>& tree,
                        int pause = 0) {
  int ready[2], go[2];
  if (pipe(ready) != 0 || pipe(go) != 0) return 0;
  std::vector<pid_t> children;
  for (int p = 0; p < processes; ++p) {
    const pid_t child = fork();
    if (child < 0) break;
    if (child == 0) {
      int status = 1;
      try {
        auto own = database.store();
        auto t = tree(p);
        TestObject::pauseOnInsert = pause;
        char c = 'r';
        if (write(ready[1], &c, 1) == 1 && read(go[0], &c, 1) == 1) {
          t->insert(own.get());
          status = 0;
        }
      } catch (...) {
      }
      _exit(status);  // no destructors: the parent owns the test tables
    }
    children.push_back(child);
  }
  char c;
  for (size_t p = 0; p < children.size(); ++p)
    if (read(ready[0], &c, 1) != 1) break;
  for (size_t p = 0; p < children.size(); ++p)
    if (write(go[1], "g", 1) != 1) break;
  int inserted = 0;
  for (pid_t child : children) {
    int status = -1;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      ++inserted;
  }
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  return inserted;
}
