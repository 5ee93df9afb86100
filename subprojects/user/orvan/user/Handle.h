#pragma once

#include <memory>
#include <string>

namespace Orvan::User {

// A reference to one stored case: the identity and header of its row in the case
// database, without the model. Built from an id or a uuid (read from the database when
// built), or from fields already known. A handle whose row could not be read carries the
// uuid "invalid"; callers test isValid(). It does not keep the database open.
class Handle {
public:
  // id 0, uuid "invalid", empty texts, times 0.
  Handle();
  // Reads the case with this id; on failure (no such row, database unreachable) the
  // message goes to standard error, the id is kept and the uuid is "invalid".
  explicit Handle(int id);
  // Reads the case with this uuid; on failure the id is -1 (the invalid handle a failed
  // creation returns, never a stored case's id) and the uuid "invalid".
  explicit Handle(std::string uuid);
  // From known fields; reads nothing.
  Handle(int id, std::string uuid, std::string type, std::string tag, std::string description,
         double created_at, double modified_at);
  Handle(const Handle& other);
  Handle& operator=(const Handle& other);
  ~Handle();

  int id() const;
  std::string toString() const;  // the uuid
  std::string type() const;
  std::string tag() const;
  std::string description() const;
  double created_at() const;  // seconds since the Unix epoch
  double modified_at() const;

  // Orders by uuid text (byte-wise), for maps keyed by handle.
  bool operator<(const Handle& other) const;
  // Whether the uuid is 8-4-4-4-12 digits and lower-case letters a to f.
  bool isValid() const;

  struct Private;

private:
  std::unique_ptr<Private> d_;
};

}  // namespace Orvan::User
