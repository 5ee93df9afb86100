// Whole trees in the PostgreSQL store: a tree's rows written with one statement per
// table, and a tree restored with one SELECT per table over its block of ids (a
// subtree is numbered in pre-order, so it owns the ids [id, id + RANGE)).

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/persistency/Persistent.h"
#include "orvan/utility/Error.h"
#include "postgres/PersistencyPostgresResult.h"
#include "postgres/PersistencyPostgresText.h"
#include "postgres/PersistencyPostgresTree.h"

namespace {

// The node rows: the creation time goes through the same conversion as a single
// row's, the update time is the transaction's.
constexpr const char* insertNodes =
    "INSERT INTO N (ID, TAG, DESCRIPTION, TYPE, FULLTAG, UUID, CREATED_AT, UPDATED_AT, PARENT, "
    "ROOT, RANGE) SELECT r.id, r.tag, r.description, r.type, r.fulltag, r.uuid, "
    "to_timestamp(r.created), now(), r.parent, r.root, r.range FROM unnest($1::integer[], "
    "$2::text[], $3::text[], $4::text[], $5::text[], $6::text[], $7::double precision[], "
    "$8::integer[], $9::integer[], $10::integer[]) WITH ORDINALITY AS r(id, tag, description, "
    "type, fulltag, uuid, created, parent, root, range, k) ORDER BY r.k";

// The block of the tree whose root is $1: the ids [f, e). Without the root's row it is
// empty and so is every read below.
#define ORVAN_BLOCK \
  "WITH b AS (SELECT ID::bigint AS f, ID::bigint + GREATEST(RANGE, 1) AS e FROM N WHERE ID=$1) "

// The node rows of a block and the rows naming a node of it as parent (a corrupt
// child outside its parent's block must still be seen), in the columns of Block::nodes.
constexpr const char* readBlockNodes = ORVAN_BLOCK
    "SELECT n.ID, n.TAG, n.DESCRIPTION, n.TYPE, n.PARENT, n.ROOT, "
    "extract(epoch from n.CREATED_AT), extract(epoch from n.UPDATED_AT), TRIM(n.UUID), n.RANGE "
    "FROM N n, b WHERE (n.ID >= b.f AND n.ID < b.e) OR (n.PARENT >= b.f AND n.PARENT < b.e) "
    "ORDER BY n.ID";

// Every table of the block by slot, in the columns of the reads of one node with the
// node id added last. Scalars come in the server's order, as a node's own read
// gives them, and are grouped here; vectors come grouped with their elements in order.
#define ORVAN_BLOCK_SCALARS(COLUMNS, TABLE) \
  ORVAN_BLOCK "SELECT " COLUMNS ",NID FROM " TABLE ", b WHERE NID >= b.f AND NID < b.e"
#define ORVAN_BLOCK_VECTORS(HEADER, LINK, UNIT)                                                   \
  ORVAN_BLOCK "SELECT h.ID, h.TAG, v.VALUE" UNIT ", h.NID FROM b, " HEADER " h LEFT JOIN " HEADER \
              "V v ON v." LINK                                                                    \
              " = h.ID WHERE h.NID >= b.f AND h.NID < b.e "                                       \
              "ORDER BY h.NID, h.ID, v.ID"
constexpr const char* readBlockTables[TreeSlot::count] = {
    ORVAN_BLOCK_SCALARS("TAG,VALUE", "I"),
    ORVAN_BLOCK_SCALARS("TAG,VALUE,TRIM(UNIT),INPUT,OUTPUT", "Q"),
    ORVAN_BLOCK_SCALARS("TAG,VALUE", "S"),
    ORVAN_BLOCK_VECTORS("IV", "VID", ""),
    ORVAN_BLOCK_VECTORS("QV", "VID", ", TRIM(h.UNIT), h.INPUT, h.OUTPUT"),
    ORVAN_BLOCK_VECTORS("QM", "MID", ", TRIM(h.UNIT), h.INPUT, h.OUTPUT"),
    ORVAN_BLOCK_VECTORS("SV", "VID", "")};
#undef ORVAN_BLOCK_SCALARS
#undef ORVAN_BLOCK_VECTORS
#undef ORVAN_BLOCK

// COPY takes its data in pieces of this size.
constexpr size_t copyPiece = size_t{1} << 20;

}  // namespace

// ---- writing ----------------------------------------------------------------------

void PersistencyPostgres::beginTreeWrite() {
  if (treeWrites_++ == 0 && !gathered_) gathered_ = std::make_unique<Gathered>();
}

void PersistencyPostgres::endTreeWrite() {
  if (treeWrites_ <= 0) return;
  if (--treeWrites_ > 0) return;
  std::unique_ptr<Gathered> rows = std::move(gathered_);
  if (rows && !rows->empty()) writeGathered(*rows);
}

void PersistencyPostgres::failZeroByte(const char* function, const std::string& text) {
  fail(function, "a text with a zero byte cannot be stored: " + text.substr(0, text.find('\0')));
}

int PersistencyPostgres::gatherObject(const char* function, const Persistent& element, int offset) {
  Gathered& rows = *gathered_;
  if (!rows.haveNow) {
    lock();
    Result now = run(function, "SELECT extract(epoch from now())", {}, true);
    unlock();
    rows.now = now.number(0, 0);
    rows.haveNow = true;
  }
  const int id = static_cast<int>(element.id()) - offset;
  const std::string texts[Gathered::nodeColumns] = {
      std::to_string(id),
      element.tag(),
      element.description(),
      element.type(),
      element.fullTag(),
      element.uuid(),
      numberText(element.created_at()),
      std::to_string(static_cast<int>(element.parentId()) - offset),
      std::to_string(static_cast<int>(element.rootId()) - offset),
      std::to_string(element.range())};
  for (int i = 0; i < Gathered::nodeColumns; ++i)
    if (!appendArrayElement(rows.nodes[static_cast<size_t>(i)], texts[i]))
      failZeroByte(function, texts[i]);
  ++rows.nodeCount;
  rows.nodeFunction = function;
  if (texts[8] == texts[0]) reserveIds(function, id + static_cast<int>(element.range()));
  // The row takes now() when it is written, in this same transaction.
  element.updated_at(rows.now);
  return id;
}

void PersistencyPostgres::settle() {
  if (!gathered_ || gathered_->empty()) return;
  // Taken first: what follows the failure of a write must not write it again.
  std::unique_ptr<Gathered> rows = std::exchange(gathered_, std::make_unique<Gathered>());
  writeGathered(*rows);
}

void PersistencyPostgres::writeGathered(Gathered& rows) {
  forget();
  // All tables or none, also when no caller's transaction is open.
  push_transaction();
  lock();
  if (rows.nodeCount) {
    std::array<const char*, Gathered::nodeColumns> values;
    for (int i = 0; i < Gathered::nodeColumns; ++i) {
      rows.nodes[static_cast<size_t>(i)] += '}';
      values[static_cast<size_t>(i)] = rows.nodes[static_cast<size_t>(i)].c_str();
    }
    run(rows.nodeFunction, insertNodes, values.data(), Gathered::nodeColumns, false);
  }
  for (Gathered::Table& table : rows.tables) {
    if (!table.rows.empty()) copyIn(table.function, table.copy, table.rows);
    if (table.headers.empty()) continue;
    // Header IDs drawn from the table's own sequence, in order, so that the headers
    // and their elements go out in one statement each.
    const std::string count = std::to_string(table.headers.size());
    Result ids = run(table.function, table.allocate, {count.c_str()}, true);
    if (ids.rows() != static_cast<int>(table.headers.size()))
      fail(table.function, "the header ids could not be allocated");
    std::string headers, elements;
    for (size_t h = 0; h < table.headers.size(); ++h) {
      const char* id = ids.text(static_cast<int>(h), 0);
      headers.append(id).append("\t").append(table.headers[h]).append("\n");
      const std::string& lines = table.elements[h];
      for (size_t begin = 0; begin < lines.size();) {
        const size_t end = lines.find('\n', begin);
        elements.append(id).append("\t").append(lines, begin, end - begin + 1);
        begin = end + 1;
      }
    }
    copyIn(table.function, table.copy, headers);
    if (!elements.empty()) copyIn(table.function, table.copyValues, elements);
  }
  // A write-back's rows go after the inserted ones, in the order they are asked for.
  if (rows.touched.count)
    run(rows.touchedFunction, "UPDATE N SET UPDATED_AT=now() WHERE ID = ANY($1::integer[])",
        {rows.touched.done()}, false);
  for (int slot = 0; slot < TreeSlot::count; ++slot)
    if (slot < TreeSlot::integerVectors)
      writeScalarUpdates(rows, slot);
    else
      writeVectorUpdates(rows, slot);
  unlock();
  pop_transaction();
}

void PersistencyPostgres::copyIn(const char* function, const std::string& sql,
                                 const std::string& data) {
  Result started(PQexec(connection_, sql.c_str()));
  if (started.status() != PGRES_COPY_IN) fail(function, failureText(started, sql));
  std::string failure;
  for (size_t begin = 0; begin < data.size() && failure.empty(); begin += copyPiece) {
    const size_t size = std::min(copyPiece, data.size() - begin);
    if (PQputCopyData(connection_, data.data() + begin, static_cast<int>(size)) != 1)
      failure = PQerrorMessage(connection_);
  }
  // An abandoned COPY is ended with a message, which fails the statement.
  if (PQputCopyEnd(connection_, failure.empty() ? nullptr : "not sent whole") != 1 &&
      failure.empty())
    failure = PQerrorMessage(connection_);
  Result result(PQgetResult(connection_));
  while (PGresult* extra = PQgetResult(connection_)) PQclear(extra);
  if (!failure.empty()) fail(function, failure);
  if (result.status() != PGRES_COMMAND_OK) fail(function, failureText(result, sql));
}

// ---- reading ----------------------------------------------------------------------

void PersistencyPostgres::beginTreeRead(int id) {
  if (treeReads_ > 0) {
    ++treeReads_;
    return;
  }
  settle();
  lock();
  const std::string idText = std::to_string(id);
  const char* values[] = {idText.c_str()};
  // Every table in one exchange, at one moment.
  std::vector<const char*> sqls{readBlockNodes};
  sqls.insert(sqls.end(), std::begin(readBlockTables), std::end(readBlockTables));
  std::vector<Result> results = runEach(__PRETTY_FUNCTION__, sqls, values, 1);
  unlock();
  auto block = std::make_unique<Block>();
  Result& nodes = results[0];
  block->ids.reserve(static_cast<size_t>(nodes.rows()));
  for (int row = 0; row < nodes.rows(); ++row) {
    const int node = nodes.integer(row, 0);
    block->ids.push_back(node);
    if (!nodes.null(row, 4)) block->byParent.emplace_back(nodes.integer(row, 4), row);
    if (node == id) {
      const int range = nodes.null(row, 9) ? 1 : nodes.integer(row, 9);
      block->first = id;
      block->end = static_cast<int64_t>(id) + std::max(1, range);
    }
  }
  std::sort(block->byParent.begin(), block->byParent.end());
  block->nodes = std::move(nodes);
  for (int slot = 0; slot < TreeSlot::count; ++slot) {
    Block::Table& table = block->tables[static_cast<size_t>(slot)];
    table.rows = std::move(results[static_cast<size_t>(slot) + 1]);
    const int column = PQnfields(table.rows.get()) - 1;
    const int rows = table.rows.rows();
    // (node, row) by node, rows of one node in the order read.
    std::vector<std::pair<int, int>> owners(static_cast<size_t>(rows));
    bool grouped = true;
    for (int row = 0; row < rows; ++row) {
      owners[static_cast<size_t>(row)] = {table.rows.integer(row, column), row};
      grouped = grouped && (row == 0 || owners[static_cast<size_t>(row) - 1].first <=
                                            owners[static_cast<size_t>(row)].first);
    }
    if (!grouped)
      std::stable_sort(owners.begin(), owners.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    table.order.reserve(owners.size());
    for (const auto& owner : owners) table.order.push_back(owner.second);
    for (int k = 0; k < rows;) {
      const int node = owners[static_cast<size_t>(k)].first;
      int end = k + 1;
      while (end < rows && owners[static_cast<size_t>(end)].first == node) ++end;
      table.nodes.push_back({node, k, end});
      k = end;
    }
  }
  // Without the root's row there is no block: every read asks the server and fails
  // as it would have.
  if (block->end > block->first) block_ = std::move(block);
  treeReads_ = 1;
}

void PersistencyPostgres::endTreeRead() noexcept {
  if (treeReads_ <= 0) return;
  if (--treeReads_ == 0) forget();
}

void PersistencyPostgres::forget() noexcept { block_.reset(); }

int PersistencyPostgres::blockNode(int id) const {
  if (!block_ || !block_->inside(id)) return -1;
  auto found = std::lower_bound(block_->ids.begin(), block_->ids.end(), id);
  if (found == block_->ids.end() || *found != id) return -2;
  return static_cast<int>(found - block_->ids.begin());
}

const PersistencyPostgres::Result* PersistencyPostgres::blockRows(int slot, int nid,
                                                                  const int*& rows,
                                                                  int& count) const {
  if (!block_ || !block_->inside(nid)) return nullptr;
  const Block::Table& table = block_->tables[static_cast<size_t>(slot)];
  auto found =
      std::lower_bound(table.nodes.begin(), table.nodes.end(), nid,
                       [](const std::array<int, 3>& entry, int node) { return entry[0] < node; });
  rows = table.order.data();
  count = 0;
  if (found != table.nodes.end() && (*found)[0] == nid) {
    rows += (*found)[1];
    count = (*found)[2] - (*found)[1];
  }
  return &table.rows;
}
