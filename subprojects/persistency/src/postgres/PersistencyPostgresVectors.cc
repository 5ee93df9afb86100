// Vector and matrix variables of the PostgreSQL store: one header row per variable
// (IV, QV, QM, SV) and one value row per element (IVV, QVV, QMV, SVV) in ascending ID,
// a matrix column by column.

#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "orvan/persistency/IntegerVector.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/persistency/Persistent.h"
#include "orvan/persistency/QuantityMatrix.h"
#include "orvan/persistency/QuantityVector.h"
#include "orvan/persistency/StringVector.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/TextUtilities.h"
#include "postgres/PersistencyPostgresResult.h"
#include "postgres/PersistencyPostgresText.h"
#include "postgres/PersistencyPostgresTree.h"

namespace {

// The statements of one kind; the names in them come from this fixed list only.
struct Statements {
  const char* insertHeader;  // returns the header's ID
  const char* insertValue;   // header ID, element
  const char*
      readValues;        // header ID, tag, element (NULL row for an empty vector)[, unit, in, out]
  // Of the nodes $1: header ID, owner, tag; header ID, value row ID, locked for the
  // update; both by header ID.
  const char* headers;
  const char* valueIds;
  // One statement each for all of a node's vectors: $1 value row IDs and $2 their
  // elements; $1 header IDs; $1 header IDs and $2 elements, in element order.
  const char* updateValues;
  const char* deleteValues;
  const char* insertValues;
  // Whole trees: $1 new header IDs in order; headers with their ID, then elements by
  // header ID, in COPY.
  const char* allocate;
  const char* copyHeaders;
  const char* copyValues;
};

#define ORVAN_VECTOR_STATEMENTS(HEADER, LINK, HEADER_COLUMNS, HEADER_VALUES, READ_UNIT, TYPE)     \
  Statements {                                                                                    \
    "INSERT INTO " HEADER "(NID,TAG,DESCRIPTION" HEADER_COLUMNS ") VALUES($1,$2,$3" HEADER_VALUES \
    ") RETURNING ID",                                                                             \
        "INSERT INTO " HEADER "V (" LINK ",VALUE) VALUES($1,$2)",                                 \
        "SELECT h.ID, h.TAG, v.VALUE" READ_UNIT " FROM " HEADER " h LEFT JOIN " HEADER            \
        "V v ON v." LINK " = h.ID WHERE h.NID=$1 ORDER BY h.ID, v.ID",                            \
        "SELECT ID, NID, TAG FROM " HEADER " WHERE NID = ANY($1::integer[]) ORDER BY ID",         \
        "SELECT v." LINK ", v.ID FROM " HEADER "V v JOIN " HEADER " h ON v." LINK                 \
        " = h.ID WHERE h.NID = ANY($1::integer[]) ORDER BY v." LINK ", v.ID FOR UPDATE OF v",     \
        "UPDATE " HEADER "V SET VALUE=u.v FROM unnest($1::integer[], $2::" TYPE                   \
        "[]) AS u(id, v) WHERE " HEADER "V.ID=u.id",                                              \
        "DELETE FROM " HEADER "V WHERE " LINK "=ANY($1::integer[])",                              \
        "INSERT INTO " HEADER "V (" LINK                                                          \
        ",VALUE) SELECT u.h, u.v FROM unnest($1::integer[], $2::" TYPE                            \
        "[]) WITH ORDINALITY AS u(h, v, k) ORDER BY u.k",                                         \
        "SELECT nextval(pg_get_serial_sequence('" HEADER                                          \
        "', 'id')) FROM generate_series(1, $1) "                                                  \
        "ORDER BY 1",                                                                             \
        "COPY " HEADER "(ID,NID,TAG,DESCRIPTION" HEADER_COLUMNS ") FROM STDIN",                   \
        "COPY " HEADER "V (" LINK ",VALUE) FROM STDIN"                                            \
  }

template <class V>
struct Kind;

template <>
struct Kind<IntegerVector> {
  static constexpr int slot = TreeSlot::integerVectors;
  static const Statements& sql() {
    static const Statements statements = ORVAN_VECTOR_STATEMENTS("IV", "VID", "", "", "", "integer");
    return statements;
  }
  static void headerColumns(const IntegerVector&, std::vector<std::string>&) {}
  static std::string element(const IntegerVector& variable, size_t i) {
    return std::to_string(variable.value[i]);
  }
  // Before the elements are set: what they need of the variable.
  static void prepare(const IntegerVector&) {}
  static void set(IntegerVector& variable, size_t i, const PersistencyPostgres::Result& result,
                  int row, int column) {
    variable.value[i] = result.integer(row, column);
  }
};

template <>
struct Kind<StringVector> {
  static constexpr int slot = TreeSlot::stringVectors;
  static const Statements& sql() {
    static const Statements statements = ORVAN_VECTOR_STATEMENTS("SV", "VID", "", "", "", "text");
    return statements;
  }
  static void headerColumns(const StringVector&, std::vector<std::string>&) {}
  static std::string element(const StringVector& variable, size_t i) { return variable.value[i]; }
  static void prepare(const StringVector&) {}
  static void set(StringVector& variable, size_t i, const PersistencyPostgres::Result& result,
                  int row, int column) {
    variable.value[i] = result.text(row, column);
  }
};

// Quantity vectors and matrices: one unit and one pair of flags in the header.
template <class V>
struct QuantityKind {
  static void headerColumns(const V& variable, std::vector<std::string>& texts) {
    texts.push_back(variable.unit());
    texts.push_back(variable.input() ? "1" : "0");
    texts.push_back(variable.output() ? "1" : "0");
  }
  static std::string element(const V& variable, size_t i) {
    return numberText(variable.value[i].toDouble());
  }
  static void set(V& variable, size_t i, const PersistencyPostgres::Result& result, int row,
                  int column, const std::string& unit) {
    variable.value[i].set(result.number(row, column), unit);
  }
};

template <>
struct Kind<QuantityVector> : QuantityKind<QuantityVector> {
  static constexpr int slot = TreeSlot::quantityVectors;
  static const Statements& sql() {
    static const Statements statements = ORVAN_VECTOR_STATEMENTS(
        "QV", "VID", ",UNIT,INPUT,OUTPUT", ",$4,$5,$6", ", TRIM(h.UNIT), h.INPUT, h.OUTPUT",
        "double precision");
    return statements;
  }
};

template <>
struct Kind<QuantityMatrix> : QuantityKind<QuantityMatrix> {
  static constexpr int slot = TreeSlot::quantityMatrices;
  static const Statements& sql() {
    static const Statements statements = ORVAN_VECTOR_STATEMENTS(
        "QM", "MID", ",UNIT,INPUT,OUTPUT", ",$4,$5,$6", ", TRIM(h.UNIT), h.INPUT, h.OUTPUT",
        "double precision");
    return statements;
  }
};

#undef ORVAN_VECTOR_STATEMENTS

// Sets the elements of a variable from rows [first, last) of the result.
template <class V>
void setElements(V& variable, const PersistencyPostgres::Result& result, int first, int last) {
  const size_t count = static_cast<size_t>(last - first);
  if constexpr (requires { variable.unit(); }) {
    // Elements are read in the unit of the variable's first element; a variable without
    // elements has none to lend, and takes the unit stored with the header.
    const std::string unit = variable.size() ? variable.unit() : result.text(first, 3);
    if (variable.size() != count) variable.resize(count);
    for (size_t i = 0; i < count; ++i)
      Kind<V>::set(variable, i, result, first + static_cast<int>(i), 2, unit);
    // The flags of the whole variable, as for a scalar quantity: a stored false clears none.
    if (result.text(first, 4)[0] == 't') variable.setInput();
    if (result.text(first, 5)[0] == 't') variable.setOutput();
  } else {
    if (variable.size() != count) variable.resize(count);
    for (size_t i = 0; i < count; ++i)
      Kind<V>::set(variable, i, result, first + static_cast<int>(i), 2);
  }
}

}  // namespace

template <class V>
void PersistencyPostgres::insertVector(const std::map<std::string, V*>& variables, int offset) {
  if (variables.empty()) return;
  ORVAN_LOG(3, "Entered");
  const Statements& sql = Kind<V>::sql();
  if (gathering()) {
    Gathered::Table& table = gathered_->tables[Kind<V>::slot];
    table.function = __PRETTY_FUNCTION__;
    table.copy = sql.copyHeaders;
    table.copyValues = sql.copyValues;
    table.allocate = sql.allocate;
    for (const auto& [tag, variable] : variables) {
      if (!variable->parent()) fail(__PRETTY_FUNCTION__, "element has no parent");
      std::vector<std::string> texts{
          std::to_string(static_cast<int>(variable->parent()->id()) - offset), variable->tag(),
          variable->description()};
      Kind<V>::headerColumns(*variable, texts);
      std::string header, elements;
      for (const std::string& text : texts) {
        if (!header.empty()) header += '\t';
        if (!appendCopyField(header, text)) failZeroByte(__PRETTY_FUNCTION__, text);
      }
      for (size_t i = 0; i < variable->size(); ++i) {
        const std::string element = Kind<V>::element(*variable, i);
        if (!appendCopyField(elements, element)) failZeroByte(__PRETTY_FUNCTION__, element);
        elements += '\n';
      }
      table.headers.push_back(std::move(header));
      table.elements.push_back(std::move(elements));
    }
    return;
  }
  settle();
  forget();
  push_transaction();
  lock();
  std::vector<std::vector<std::string>> headers;
  headers.reserve(variables.size());
  for (const auto& [tag, variable] : variables) {
    if (!variable->parent()) fail(__PRETTY_FUNCTION__, "element has no parent");
    headers.push_back({std::to_string(static_cast<int>(variable->parent()->id()) - offset),
                       variable->tag(), variable->description()});
    Kind<V>::headerColumns(*variable, headers.back());
  }
  const std::vector<Result> ids = runAll(__PRETTY_FUNCTION__, sql.insertHeader, headers, true);
  // Every element of every variable, in order: ascending row ids keep the element order.
  std::vector<std::vector<std::string>> elements;
  auto id = ids.begin();
  for (const auto& [tag, variable] : variables) {
    const std::string headerId = (id++)->text(0, 0);
    for (size_t i = 0; i < variable->size(); ++i)
      elements.push_back({headerId, Kind<V>::element(*variable, i)});
  }
  run(__PRETTY_FUNCTION__, sql.insertValue, elements);
  unlock();
  pop_transaction();
  ORVAN_LOG(4, "Done");
}

template <class V>
void PersistencyPostgres::readVector(int nid, std::map<std::string, V*>& variables) {
  if (variables.empty()) return;
  ORVAN_LOG(3, "Entered");
  settle();
  const int* numbers = nullptr;
  int count = 0;
  const Result* block = blockRows(Kind<V>::slot, nid, numbers, count);
  // The block's rows of one node are consecutive, as a node's own read.
  int begin = count ? numbers[0] : 0, rows = begin + count;
  Result own;
  if (!block) {
    lock();
    const std::string nidText = std::to_string(nid);
    // All headers of the node with their elements in one exchange, grouped by header.
    own = run(__PRETTY_FUNCTION__, Kind<V>::sql().readValues, {nidText.c_str()}, true);
    unlock();
    block = &own;
    rows = own.rows();
  }
  const Result& result = *block;
  for (int first = begin; first < rows;) {
    int last = first + 1;
    while (last < rows && std::string_view(result.text(last, 0)) == result.text(first, 0)) ++last;
    const std::string tag = result.text(first, 1);
    auto found = variables.find(tag);
    if (found == variables.end()) {
      ORVAN_LOG(4, "skipping " << tag);
    } else {
      ORVAN_LOG(4, "reading " << tag);
      // A header without elements comes as one row whose element is NULL.
      const int end = (last - first == 1 && result.null(first, 2)) ? first : last;
      setElements(*found->second, result, first, end);
    }
    first = last;
  }
  ORVAN_LOG(4, "Done");
}

template <class V>
void PersistencyPostgres::updateVector(int nid, const std::map<std::string, V*>& variables) {
  if (variables.empty()) return;
  ORVAN_LOG(3, "Entered");
  // The rows of a tree's write-back wait and go out with those of every other node.
  Gathered alone;
  const bool gathered = gathering();
  Gathered::VectorUpdates& rows =
      (gathered ? *gathered_ : alone).vectorUpdates[Kind<V>::slot - TreeSlot::integerVectors];
  rows.function = __PRETTY_FUNCTION__;
  for (const auto& [tag, variable] : variables) {
    Gathered::VectorUpdate& row = rows.variables.emplace_back();
    row.nid = nid;
    row.tag = tag;
    row.elements.reserve(variable->size());
    for (size_t i = 0; i < variable->size(); ++i)
      row.elements.push_back(Kind<V>::element(*variable, i));
  }
  if (gathered) return;
  settle();
  forget();
  push_transaction();
  lock();
  writeVectorUpdates(alone, Kind<V>::slot);
  unlock();
  pop_transaction();
  ORVAN_LOG(4, "Done");
}

void PersistencyPostgres::writeVectorUpdates(Gathered& gathered, int slot) {
  Gathered::VectorUpdates& rows =
      gathered.vectorUpdates[static_cast<size_t>(slot - TreeSlot::integerVectors)];
  if (rows.variables.empty()) return;
  const Statements& sql = slot == TreeSlot::integerVectors     ? Kind<IntegerVector>::sql()
                          : slot == TreeSlot::quantityVectors  ? Kind<QuantityVector>::sql()
                          : slot == TreeSlot::quantityMatrices ? Kind<QuantityMatrix>::sql()
                                                               : Kind<StringVector>::sql();
  const char* function = rows.function;
  // The variables by owner and tag; the owners as one array.
  std::map<std::pair<int, std::string_view>, const Gathered::VectorUpdate*> byTag;
  ArrayText owners;
  for (size_t k = 0; k < rows.variables.size(); ++k) {
    const Gathered::VectorUpdate& row = rows.variables[k];
    // A variable written twice in one write-back is written as it was last.
    byTag[std::pair<int, std::string_view>(row.nid, row.tag)] = &row;
    // A node's variables come one after the other.
    if (k == 0 || row.nid != rows.variables[k - 1].nid) owners.add(std::to_string(row.nid));
  }
  const char* ownerArray = owners.done();
  Result headers = run(function, sql.headers, {ownerArray}, true);
  // The value rows of every header of these nodes, in element order, locked until commit.
  Result ids = run(function, sql.valueIds, {ownerArray}, true);
  // Array literals of the three statements below.
  ArrayText rowIds, rowElements, deleted, insertedHeaders, insertedElements;
  const auto add = [this, function](ArrayText& array, const std::string& element) {
    if (!array.add(element)) failZeroByte(function, element);
  };
  int next = 0;  // first row of `ids` not yet passed
  for (int h = 0; h < headers.rows(); ++h) {
    const std::string headerId = headers.text(h, 0);
    const int header = headers.integer(h, 0);
    int first = next;
    while (first < ids.rows() && ids.integer(first, 0) < header) ++first;
    int last = first;
    while (last < ids.rows() && ids.integer(last, 0) == header) ++last;
    next = last;
    const std::string_view tag = headers.text(h, 2);
    auto found = byTag.find({headers.integer(h, 1), tag});
    if (found == byTag.end()) {
      ORVAN_LOG_AS(function, 4, "skipping " << tag);
      continue;
    }
    const std::vector<std::string>& elements = found->second->elements;
    ORVAN_LOG_AS(
        function, 4,
        "updating " << tag << ": stored " << last - first << " vector size = " << elements.size());
    if (static_cast<size_t>(last - first) == elements.size()) {
      // In place, at exactly the rows read for this header.
      for (int k = first; k < last; ++k) {
        add(rowIds, ids.text(k, 1));
        add(rowElements, elements[static_cast<size_t>(k - first)]);
      }
    } else {
      add(deleted, headerId);
      for (const std::string& element : elements) {
        add(insertedHeaders, headerId);
        add(insertedElements, element);
      }
    }
  }
  if (rowIds.count) run(function, sql.updateValues, {rowIds.done(), rowElements.done()}, false);
  if (deleted.count) run(function, sql.deleteValues, {deleted.done()}, false);
  if (insertedHeaders.count)
    run(function, sql.insertValues, {insertedHeaders.done(), insertedElements.done()}, false);
}

void PersistencyPostgres::insert(const std::map<std::string, IntegerVector*>& variables,
                                 int offset) {
  insertVector(variables, offset);
}
void PersistencyPostgres::read(int nid, std::map<std::string, IntegerVector*>& variables) {
  readVector(nid, variables);
}
void PersistencyPostgres::update(int nid, const std::map<std::string, IntegerVector*>& variables) {
  updateVector(nid, variables);
}

void PersistencyPostgres::insert(const std::map<std::string, QuantityVector*>& variables,
                                 int offset) {
  for (const auto& [tag, variable] : variables) requireStorableUnits(*variable);
  insertVector(variables, offset);
}
void PersistencyPostgres::read(int nid, std::map<std::string, QuantityVector*>& variables) {
  readVector(nid, variables);
}
void PersistencyPostgres::update(int nid, const std::map<std::string, QuantityVector*>& variables) {
  updateVector(nid, variables);
}

void PersistencyPostgres::insert(const std::map<std::string, QuantityMatrix*>& variables,
                                 int offset) {
  for (const auto& [tag, variable] : variables) requireStorableUnits(*variable);
  insertVector(variables, offset);
}
void PersistencyPostgres::read(int nid, std::map<std::string, QuantityMatrix*>& variables) {
  readVector(nid, variables);
}
void PersistencyPostgres::update(int nid, const std::map<std::string, QuantityMatrix*>& variables) {
  updateVector(nid, variables);
}

void PersistencyPostgres::insert(const std::map<std::string, StringVector*>& variables,
                                 int offset) {
  insertVector(variables, offset);
}
void PersistencyPostgres::read(int nid, std::map<std::string, StringVector*>& variables) {
  readVector(nid, variables);
}
void PersistencyPostgres::update(int nid, const std::map<std::string, StringVector*>& variables) {
  updateVector(nid, variables);
}
