#pragma once

#include <functional>
#include <map>
#include <string>

#include "orvan/persistency/Persistency.h"

struct sqlite3;

// The storage interface over an SQLite database file with the twelve tables of the case
// schema; the export of a case writes its whole tree into such a file.
//
// - The file must exist already: the store never creates one (an empty file is an empty
//   database). The path is only ever a file name: it is not read as an SQLite URI or a
//   special name, and a path with a zero byte or naming no regular file is refused. A
//   link is not followed: a path that is one is refused (the export replaces it).
// - `initialize` runs the schema script once on a file that holds none of the tables.
// - Every value reaching SQLite is a bound parameter of a prepared statement; table and
//   column names come from the fixed schema only.
// - Numbers are read back as the stored doubles, never through their text, so they come
//   back bit for bit. SQLite stores a NaN as NULL; a NULL quantity reads back as NaN.
// - Transactions nest through the depth counter; only the outermost level begins ("begin
//   exclusive transaction": no other connection reads or writes the file meanwhile) and
//   commits. Every operation that writes several rows does so in one transaction, and a
//   failure inside an open transaction rolls the whole of it back, so a failed tree
//   write leaves no rows. "PRAGMA synchronous = OFF": an export that a crash cut short
//   is written again, not recovered.
// - A row that cannot be read (wrong shape, a missing tag, an integer NULL or out of
//   range) fails the read with ErrorSqlite "can't read for table X"; a value that the
//   variable refuses (a unit of another dimension) fails it with that variable's Error.
//   Rows of variables the object does not hold are skipped with a "skipping " line.
// - The lock operations answer 0 without touching the file, as the PostgreSQL store's.
//
// The store's sources: PersistencySqlite.cc (connection, transactions, node rows, table
// operations), PersistencySqliteScalars.cc (I, Q, S), PersistencySqliteVectors.cc (the
// vector and matrix tables).
class PersistencySqlite : public Persistency {
public:
  // A row handler of `exec`: column count, column texts (null for NULL), column names;
  // true stops the query.
  using RowHandler = std::function<bool(int, char**, char**)>;

  // Opens the existing database file at path; ErrorSqlite "can't open db file <path>"
  // when there is none.
  explicit PersistencySqlite(const std::string& path);
  ~PersistencySqlite() override;

  // Creates the twelve tables; ErrorSqlite "error" when any of them exists already.
  void initialize();
  // The schema script that initialize runs.
  static const std::string& schema();

  // Runs sql (one or more statements without parameters) and hands every result row to
  // handler. A failure, a handler that stops the query or one that throws fails with
  // ErrorSqlite (a thrown Error passes unchanged). For statements whose text the code
  // fixes; values never go into sql.
  void exec(const std::string& sql, RowHandler handler = {});

  int push_transaction() override;
  void pop_transaction() override;
  void rollback_transaction() noexcept override;

  int getId() override;
  int insertObject(const Persistent& element, int offset) override;
  void retrieveObject(int id, std::string& uuid, std::string& tag, std::string& description,
                      std::string& type, int& parent, int& root, double& created,
                      double& updated) override;
  void retrieveObject(const std::string& uuid, int& id, std::string& tag, std::string& description,
                      std::string& type, int& parent, int& root, double& created,
                      double& updated) override;
  void retrieveChildren(int id, Children& children) override;
  int retrieveRange(int id) override;
  void removeObject(int id) override;
  void update(int id) override;

  int try_lock(int id, std::string& user, int seconds) override;
  int check_lock(int id, std::string& user) override;
  int release_lock(int id, std::string& user) override;

  void insert(const std::map<std::string, Integer*>& variables, int offset) override;
  void read(int nid, std::map<std::string, Integer*>& variables) override;
  void update(int nid, const std::map<std::string, Integer*>& variables) override;
  void insert(const std::map<std::string, Quantity*>& variables, int offset) override;
  void read(int nid, std::map<std::string, Quantity*>& variables) override;
  void update(int nid, const std::map<std::string, Quantity*>& variables) override;
  void insert(const std::map<std::string, String*>& variables, int offset) override;
  void read(int nid, std::map<std::string, String*>& variables) override;
  void update(int nid, const std::map<std::string, String*>& variables) override;
  void insert(const std::map<std::string, IntegerVector*>& variables, int offset) override;
  void read(int nid, std::map<std::string, IntegerVector*>& variables) override;
  void update(int nid, const std::map<std::string, IntegerVector*>& variables) override;
  void insert(const std::map<std::string, QuantityVector*>& variables, int offset) override;
  void read(int nid, std::map<std::string, QuantityVector*>& variables) override;
  void update(int nid, const std::map<std::string, QuantityVector*>& variables) override;
  void insert(const std::map<std::string, QuantityMatrix*>& variables, int offset) override;
  void read(int nid, std::map<std::string, QuantityMatrix*>& variables) override;
  void update(int nid, const std::map<std::string, QuantityMatrix*>& variables) override;
  void insert(const std::map<std::string, StringVector*>& variables, int offset) override;
  void read(int nid, std::map<std::string, StringVector*>& variables) override;
  void update(int nid, const std::map<std::string, StringVector*>& variables) override;

  // A prepared statement of one operation; defined in sqlite/SqliteStatement.h.
  class Statement;

protected:
  void purgeTable(const std::string& table, int nid) override;
  int countTableRows(const std::string& table, int id) override;
  void removeRow(int id, const std::string& table) override;
  int countTableNid(int nid, const std::string& table) override;

private:
  // Runs a statement without parameters or rows; ErrorSqlite(function, SQLite's text,
  // message) on failure.
  void command(const char* function, const char* sql, const char* message);
  // A statement with the integer parameter $1 (when given) that changes rows.
  void change(const char* function, const std::string& sql, const int* id,
              const std::string& failure);
  // The single integer of a query with the integer parameter $1 (when given).
  int single(const char* function, const std::string& sql, const int* id,
             const std::string& failure);

  template <class V>
  void insertScalars(const char* function, const std::map<std::string, V*>& variables, int offset);
  template <class V>
  void readScalars(const char* function, int nid, std::map<std::string, V*>& variables);
  template <class V>
  void updateScalars(const char* function, int nid, const std::map<std::string, V*>& variables);

  template <class V>
  void insertVector(const std::map<std::string, V*>& variables, int offset);
  template <class V>
  void readVector(int nid, std::map<std::string, V*>& variables);
  template <class V>
  void updateVector(int nid, const std::map<std::string, V*>& variables);

  sqlite3* db_ = nullptr;
};
