/*
 * Loads the company's tables from the database, opened with a key derived from the installation
 * fingerprint, into lists of shared records, writes whole lists back, and keeps the ledger
 * look-ups in step with the ledger list. Books fixes its paths when constructed; open_database
 * must run before any load or save, since conn() throws while no connection is open. Every save
 * also passes through writableConn(), which calls require_in_step first. Loaders read each table
 * in id order and map columns by name, so a file lacking a column leaves that field at its
 * default. Savers delete and re-insert a whole table, committing only while no commit hold is
 * active.
 */
#include "store/books.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "common/errors.h"
#include "common/logging.h"
#include "common/stock_journal_json.h"
#include "common/text.h"
#include "store/books_restore.h"
#include "store/columns.h"
#include "store/ledger_postings.h"

namespace zubo {

namespace {

using namespace columns;

// A function-local static, so the logger is built on first use rather than during static
// initialisation.
const Logger& log() {
    static const Logger logger("zubo.store");
    return logger;
}

// Where each field's column stands in a result row (-1 when the table lacks it), which of them
// are read through the text pool, and which other columns the row has.
template <class R, std::size_t N>
struct RowLayout {
    // Indexed like the columns array: position[i] is the result column of columns[i], or -1 when
    // the table has no column of that name.
    int position[N];
    // Whether columns[i] is read through the text pool, as repeatsDownTheList decides from the
    // column's name.
    bool pooled[N];
    int idPosition = -1;
    // Result columns that are neither id nor any of the N known columns, with their names, in
    // result order; some loaders keep these in a record's extra map.
    std::vector<std::pair<int, QString>> others;

    RowLayout(const Statement& st, const Column<R> (&columns)[N]) {
        const QStringList names = st.columnNames();
        for (std::size_t i = 0; i < N; ++i) {
            position[i] = names.indexOf(QLatin1String(columns[i].name));
            pooled[i] = repeatsDownTheList(columns[i].name);
        }
        idPosition = names.indexOf(QLatin1String("id"));
        for (int c = 0; c < names.size(); ++c) {
            if (c == idPosition) continue;
            bool known = false;
            // A column counts as known when any field's position equals it.
            for (std::size_t i = 0; i < N; ++i) known = known || position[i] == c;
            if (!known) others.emplace_back(c, names[c]);
        }
    }

    // Fields whose column is lacking keep the record's defaults.
    void fill(const Statement& st, const Column<R> (&columns)[N], R& rec, TextPool& pool) const {
        if (idPosition >= 0) rec.id = st.value(idPosition);
        for (std::size_t i = 0; i < N; ++i) {
            if (position[i] < 0) continue;
            rec.*(columns[i].field) =
                pooled[i] ? st.value(position[i], pool) : st.value(position[i]);
        }
    }

    // A linear search by C-string name over the column table; -1 both when no field has that name
    // and when the table lacks its column.
    int find(const char* name, const Column<R> (&columns)[N]) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (qstrcmp(columns[i].name, name) == 0) return position[i];
        }
        return -1;
    }
};

// Every loader goes through this query, so each list comes out in row-id order.
QString selectAll(const char* table) {
    return QStringLiteral("SELECT * FROM ") + QLatin1String(table) + QStringLiteral(" ORDER BY id");
}

// Plain tables: every field from its column, in id order.
template <class R, std::size_t N>
std::vector<std::shared_ptr<R>> loadPlain(Database& db, const char* table,
                                          const Column<R> (&columns)[N], TextPool& pool) {
    std::vector<std::shared_ptr<R>> list;
    Statement st = db.prepare(selectAll(table));
    const RowLayout<R, N> layout(st, columns);
    while (st.step()) {
        auto rec = std::make_shared<R>();
        layout.fill(st, columns, *rec, pool);
        list.push_back(std::move(rec));
    }
    // Drops capacity left over from growth, since the list is then held by Books.
    list.shrink_to_fit();
    return list;
}

// The whole-table rewrite: delete all, one prepared insert re-bound per record in list order,
// commit. Each record then holds the id its new row was given, so the row writers can find it. It
// joins a transaction that is already open (uncommitted serial registrations become permanent with
// it); on any error that whole transaction is rolled back, so no later commit can store a
// half-emptied table. With commit false (Books::DeferredCommits) the owner of the transaction
// commits.
template <class R, std::size_t N>
void rewriteTable(Database& db, const char* table, const Column<R> (&columns)[N],
                  const std::vector<std::shared_ptr<R>>& list, bool commit = true) {
    try {
        // The delete runs inside the try, so a failure at any later insert rolls the delete back
        // with it.
        db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        Statement insert = db.prepare(insertSql(table, columns));
        for (const auto& rec : list) {
            // Null entries are skipped and get no row.
            if (!rec) continue;
            for (std::size_t i = 0; i < N; ++i)
                insert.bind(static_cast<int>(i) + 1, (*rec).*(columns[i].field));
            insert.run();
            // reset lets the same prepared insert run again for the next record.
            insert.reset();
            markWritten(*rec, db.lastInsertRowId());
        }
        if (commit) db.commit();
    } catch (...) {
        try {
            // A failing rollback is only logged, so the original exception, not the rollback's,
            // reaches the caller.
            db.rollback();
        } catch (const std::exception& e) {
            log().error(QStringLiteral("Rollback after a failed save of %1 failed: %2")
                            .arg(QLatin1String(table), QString::fromUtf8(e.what())));
        }
        throw;
    }
}

// A note's current column, else its older name's, else empty text.
QVariant currentOrOlder(const Statement& st, int current, int older, TextPool* pool = nullptr) {
    const auto read = [&](int column) { return pool ? st.value(column, *pool) : st.value(column); };
    // A present but blank current column falls through to the older one: note_no blank and
    // voucher_no 12 gives 12; the older value is taken even when it is blank too.
    if (current >= 0 && !isBlank(st.value(current))) return read(current);
    if (older >= 0) return read(older);
    // Neither column exists: empty text rather than a null QVariant.
    return QVariant(QStringLiteral(""));
}

// Debit and credit notes: the plain fields, then unknown columns into extra, then note_no and mode
// from their current or older column, and for credit notes a net amount worked out when the file
// has none.
template <class Note, std::size_t N>
std::vector<std::shared_ptr<Note>> loadNotes(Database& db, const char* table,
                                             const Column<Note> (&columns)[N], bool creditNotes,
                                             TextPool& pool) {
    std::vector<std::shared_ptr<Note>> list;
    Statement st = db.prepare(selectAll(table));
    const RowLayout<Note, N> layout(st, columns);
    const int idCol = st.columnIndex(QStringLiteral("id"));
    const int noteNo = layout.find("note_no", columns);
    const int mode = layout.find("mode", columns);
    const int net = layout.find("net_amount", columns);
    // These three are looked up by name in the result rather than through the note's column table.
    const int voucherNo = st.columnIndex(QStringLiteral("voucher_no"));
    const int paymentMode = st.columnIndex(QStringLiteral("payment_mode"));
    const int total = st.columnIndex(QStringLiteral("total_amount"));
    const int taxable = layout.find("taxable_amount", columns);
    const int gst = layout.find("gst_amount", columns);
    while (st.step()) {
        auto rec = std::make_shared<Note>();
        layout.fill(st, columns, *rec, pool);
        for (const auto& other : layout.others) {
            if (other.first == idCol) continue;
            rec->extra.insert(other.second, st.value(other.first));
        }
        if (idCol >= 0) rec->id = st.value(idCol);
        rec->note_no = currentOrOlder(st, noteNo, voucherNo);
        rec->mode = currentOrOlder(st, mode, paymentMode, &pool);
        // Only for credit notes, and only when net_amount is lacking or blank: total_amount when
        // it holds a value, else taxable plus GST, so 1000 taxable and 180 GST give 1180, with a
        // lacking part counted as 0.
        if (creditNotes && (net < 0 || isBlank(st.value(net)))) {
            if (total >= 0 && !isBlank(st.value(total))) {
                rec->net_amount = st.value(total);
            } else {
                const double t = taxable >= 0 ? numberOf(st.value(taxable)) : 0.0;
                const double g = gst >= 0 ? numberOf(st.value(gst)) : 0.0;
                rec->net_amount = t + g;
            }
        }
        list.push_back(std::move(rec));
    }
    list.shrink_to_fit();
    return list;
}

}  // namespace

// The nine ledgers that ensure_default_ledgers adds when missing, each with its name, its group
// and the side (DR or CR) used for both its opening and closing type.
const DefaultLedger kDefaultLedgers[9] = {
    {"CASH", "Cash-in-Hand", "DR"},          {"SALES", "Sales Accounts", "CR"},
    {"PURCHASE", "Purchase Accounts", "DR"}, {"CGST OUTPUT", "Duties & Taxes", "CR"},
    {"CGST INPUT", "Duties & Taxes", "DR"},  {"SGST OUTPUT", "Duties & Taxes", "CR"},
    {"SGST INPUT", "Duties & Taxes", "DR"},  {"IGST OUTPUT", "Duties & Taxes", "CR"},
    {"IGST INPUT", "Duties & Taxes", "DR"},
};

// ---------------------------------------------------------------------------------------------
// The database

Books::Books(const QVariantMap& session)
    : user(session), ledgerPostings_(std::make_unique<LedgerPostingIndex>()) {
    // The paths are fixed here; every later open and save uses them.
    const DataPaths paths = resolveDataPaths();
    data_root = paths.data_root;
    data_dir = paths.data_dir;
    db_path = paths.db_path;
    instance_meta_path = paths.instance_meta_path;
    // mkpath is also true when the folder already exists, so only a failure to create it throws.
    if (!QDir().mkpath(data_dir)) {
        throw ZuboError(QStringLiteral("Could not create the data folder %1").arg(data_dir));
    }
}

// The connection ends with the Books.
Books::~Books() { close(); }

// Notes a change to that kind's list and has the posting index forget what it held for that kind.
void Books::stored_vouchers_changed(VoucherKind kind) {
    note_list_change(kind);
    ledgerPostings_->forget(kind);
}

// The casts rely on VoucherKind values running from 0 to listChanges_.size() - 1.
void Books::stored_vouchers_changed() {
    for (std::size_t k = 0; k < listChanges_.size(); ++k)
        stored_vouchers_changed(static_cast<VoucherKind>(k));
}

const LedgerPostings& Books::ledger_postings(const LedgerRecord* ledger) const {
    return ledgerPostings_->of(*this, ledger);
}

QString Books::_get_installation_fingerprint() const { return installationFingerprint(); }

QString Books::_build_device_storage_slug() const { return buildDeviceStorageSlug(); }

// Derived anew from the installation fingerprint at each call; nothing keeps the key between
// calls.
QByteArray Books::get_db_encryption_key() const {
    return databasePassphrase(installationFingerprint());
}

// A failed write is only logged, and opening carries on.
void Books::_write_instance_meta() const {
    if (!writeInstanceMeta(instance_meta_path, installationFingerprint(), db_path)) {
        log().warning(QStringLiteral("Could not write %1").arg(instance_meta_path));
    }
}

// A new connection on each call, owned by the caller; open_database keeps its own in conn_.
std::unique_ptr<Database> Books::connect_db(std::optional<double> timeout) const {
    return connectCompanyDb(db_path, get_db_encryption_key(), timeout);
}

void Books::init_database() { open_database(true); }

void Books::init_database_before_sign_in() { open_database(false); }

void Books::open_database(bool firm_known) {
    // Any earlier connection closes first, which also forgets the serial counts.
    close();
    // What a restore that never ended left beside the books would keep a full disk full.
    remove_restore_leftovers(db_path);
    // Closing rolled back whatever a failed change left pending, and the loaders read the file
    // anew: memory and file are in step again.
    out_of_step_ = false;
    conn_ = connect_db();
    // A file under our key that holds none of our tables, or one of ours in another shape, is
    // never upgraded into: ours would end up beside another program's. Tables of anyone else
    // beside the books (an earlier conversion or restore took them in whole) are let be.
    try {
        requireBooksFile(*conn_, db_path);
    } catch (...) {
        close();  // nothing holds the file open that another program may need
        throw;
    }
    // Runs only after the file has passed requireBooksFile, so a rejected file gets no registry
    // watch and no instance meta.
    watch_serial_registry();
    _write_instance_meta();
    {
        // An older file's upgrade rewrites whole voucher tables, one statement after another:
        // with the usual cache each spills its pages to the file, and the next reads and
        // decrypts them again.
        const Database::LargerCache upgrading(conn());
        // Before sign-in no firm is known, so createTables gets no state code in place of
        // firmStateCode().
        if (firm_known)
            create_tables();
        else
            createTables(conn(), std::nullopt);
    }
    bringOverPurchasePrice(*conn_);
}

void Books::create_tables() { createTables(conn(), firmStateCode()); }

namespace {

// Reads each record's party field through the member pointer as text and, when the settled rule
// gives a split for that party, overwrites gst_split; records it gives none keep theirs.
template <typename Ptr, typename Party>
void settleSplitsInMemory(const std::vector<Ptr>& list, Party party, const SettledSplit& settled) {
    for (const Ptr& record : list) {
        if (std::optional<QString> split = settled.split_after(((*record).*party).toString()))
            record->gst_split = *split;
    }
}

}  // namespace

void Books::settle_upgrade() {
    // Goes through writableConn, so require_in_step is checked before anything is written.
    const std::optional<SettledSplit> settled =
        settleGuessedGstSplit(writableConn(), firmStateCode());
    // None: nothing was settled, and the lists stay as they were read.
    if (!settled) return;
    // The lists were read before the settle: the same rule brings them in step with the file, at
    // a fraction of reading years of vouchers again.
    settleSplitsInMemory(sales, &SaleRecord::customer, *settled);
    settleSplitsInMemory(purchases, &PurchaseRecord::supplier, *settled);
    settleSplitsInMemory(debit_notes, &DebitNoteRecord::supplier, *settled);
    settleSplitsInMemory(credit_notes, &CreditNoteRecord::customer, *settled);
}

QSet<QString> Books::table_columns(const char* table_name) {
    return tableColumns(conn(), table_name);
}

// Every read and write comes through here; a null connection and a closed one both throw
// ZuboError.
Database& Books::conn() {
    if (!conn_ || !conn_->isOpen()) {
        throw ZuboError(QStringLiteral("The company database is not open"));
    }
    return *conn_;
}

Database& Books::writableConn() {
    require_in_step();
    return conn();
}

void Books::close() {
    // Runs even when there is no connection, so a close with nothing open still forgets the
    // counts.
    forget_serial_counts();
    if (!conn_) return;
    conn_->close();
    conn_.reset();
}

void Books::loadAll() {
    // Loading ledgers can write: any missing default ledger is appended and the ledgers table
    // rewritten before the vouchers are read.
    load_ledgers();
    load_receipts();
    load_payments();
    load_journal_entries();
    load_stock_journals();
    load_purchases();
    load_sales();
    load_debit_notes();
    load_credit_notes();
    load_inventory();
    // Runs last, once every voucher list is in memory.
    name_settlement_ledgers();
}

// ---------------------------------------------------------------------------------------------
// Loaders

void Books::load_ledgers() {
    std::vector<LedgerPtr> list;
    Statement st = conn().prepare(selectAll(tables::kLedgers));
    const RowLayout<LedgerRecord, std::size(kLedgerColumns)> layout(st, kLedgerColumns);
    // Opening and closing positions are found once, before the rows; -1 marks a column the file
    // lacks.
    const int openingType = layout.find("opening_type", kLedgerColumns);
    const int openingAmount = layout.find("opening_amount", kLedgerColumns);
    const int closingType = layout.find("closing_type", kLedgerColumns);
    const int closingAmount = layout.find("closing_amount", kLedgerColumns);
    while (st.step()) {
        auto rec = std::make_shared<LedgerRecord>();
        layout.fill(st, kLedgerColumns, *rec, textPool_);
        // Files from before opening balances were kept: the opening is the closing one.
        if (openingType < 0 && closingType >= 0)
            rec->opening_type = st.value(closingType, textPool_);
        if (openingAmount < 0 && closingAmount >= 0) rec->opening_amount = st.value(closingAmount);
        list.push_back(std::move(rec));
    }
    ledgers = std::move(list);
    // Rebuilt before the defaults check, because find_ledger_by_name reads the name index, not the
    // list.
    _rebuild_ledger_indexes();
    ensure_default_ledgers();
}

void Books::load_inventory() {
    inventory_items = loadPlain(conn(), tables::kInventory, kInventoryColumns, textPool_);
}

void Books::load_sales() {
    // Noted before the read, so the change stands even if reading the table throws.
    note_list_change(VoucherKind::Sales);
    std::vector<SalePtr> list;
    Statement st = conn().prepare(selectAll(tables::kSales));
    const RowLayout<SaleRecord, std::size(kSaleColumns)> layout(st, kSaleColumns);
    const int idCol = st.columnIndex(QStringLiteral("id"));
    while (st.step()) {
        auto rec = std::make_shared<SaleRecord>();
        layout.fill(st, kSaleColumns, *rec, textPool_);
        // Sale columns outside kSaleColumns, except id, are kept in extra by name, so nothing of
        // the row is lost.
        for (const auto& other : layout.others) {
            if (other.first == idCol) continue;
            rec->extra.insert(other.second, st.value(other.first));
        }
        if (idCol >= 0) rec->id = st.value(idCol);
        list.push_back(std::move(rec));
    }
    list.shrink_to_fit();
    sales = std::move(list);
}

void Books::load_purchases() {
    note_list_change(VoucherKind::Purchase);
    purchases = loadPlain(conn(), tables::kPurchases, kPurchaseColumns, textPool_);
}

void Books::load_debit_notes() {
    note_list_change(VoucherKind::DebitNote);
    debit_notes = loadNotes(conn(), tables::kDebitNotes, kDebitNoteColumns, false, textPool_);
}

void Books::load_credit_notes() {
    note_list_change(VoucherKind::CreditNote);
    credit_notes = loadNotes(conn(), tables::kCreditNotes, kCreditNoteColumns, true, textPool_);
}

void Books::load_receipts() {
    note_list_change(VoucherKind::Receipt);
    receipts = loadPlain(conn(), tables::kReceipts, kReceiptColumns, textPool_);
}

void Books::load_payments() {
    note_list_change(VoucherKind::Payment);
    payments = loadPlain(conn(), tables::kPayments, kPaymentColumns, textPool_);
}

void Books::load_journal_entries() {
    note_list_change(VoucherKind::Journal);
    journal_entries = loadPlain(conn(), tables::kJournalEntries, kJournalColumns, textPool_);
}

void Books::load_stock_journals() {
    note_list_change(VoucherKind::StockJournal);
    std::vector<StockJournalPtr> list;
    Statement st = conn().prepare(selectAll(tables::kStockJournals));
    // Read by column name without RowLayout. A lacking column leaves the record's default, only
    // date goes through the text pool, and the two item columns hold JSON text parsed into lines.
    const int id = st.columnIndex(QStringLiteral("id"));
    const int voucherNo = st.columnIndex(QStringLiteral("voucher_no"));
    const int date = st.columnIndex(QStringLiteral("date"));
    const int narration = st.columnIndex(QStringLiteral("narration"));
    const int consumption = st.columnIndex(QStringLiteral("consumption_items"));
    const int production = st.columnIndex(QStringLiteral("production_items"));
    while (st.step()) {
        auto rec = std::make_shared<StockJournalRecord>();
        if (id >= 0) rec->id = st.value(id);
        if (voucherNo >= 0) rec->voucher_no = st.value(voucherNo);
        if (date >= 0) rec->date = st.value(date, textPool_);
        if (narration >= 0) rec->narration = st.value(narration);
        if (consumption >= 0)
            rec->consumption_items = stock_journal_lines_from_json(st.value(consumption));
        if (production >= 0)
            rec->production_items = stock_journal_lines_from_json(st.value(production));
        list.push_back(std::move(rec));
    }
    list.shrink_to_fit();
    stock_journals = std::move(list);
}

// ---------------------------------------------------------------------------------------------
// Savers

void Books::save_ledgers_to_file() {
    _rebuild_ledger_indexes();
    // With commitHolds_ at 0 the rewrite commits. While any hold is active it joins the open
    // transaction, and the hold's owner commits; every saver below passes the same flag.
    rewriteTable(writableConn(), tables::kLedgers, kLedgerColumns, ledgers, commitHolds_ == 0);
    _rebuild_ledger_indexes();
}

void Books::save_inventory_to_file() {
    rewriteTable(writableConn(), tables::kInventory, kInventoryColumns, inventory_items,
                 commitHolds_ == 0);
}

void Books::save_sales_to_file() {
    note_list_change(VoucherKind::Sales);
    rewriteTable(writableConn(), tables::kSales, kSaleColumns, sales, commitHolds_ == 0);
}

void Books::save_purchases_to_file() {
    note_list_change(VoucherKind::Purchase);
    rewriteTable(writableConn(), tables::kPurchases, kPurchaseColumns, purchases,
                 commitHolds_ == 0);
}

void Books::save_debit_notes_to_file() {
    note_list_change(VoucherKind::DebitNote);
    rewriteTable(writableConn(), tables::kDebitNotes, kDebitNoteColumns, debit_notes,
                 commitHolds_ == 0);
}

void Books::save_credit_notes_to_file() {
    note_list_change(VoucherKind::CreditNote);
    rewriteTable(writableConn(), tables::kCreditNotes, kCreditNoteColumns, credit_notes,
                 commitHolds_ == 0);
}

void Books::save_receipts_to_file() {
    note_list_change(VoucherKind::Receipt);
    rewriteTable(writableConn(), tables::kReceipts, kReceiptColumns, receipts, commitHolds_ == 0);
}

void Books::save_payments_to_file() {
    note_list_change(VoucherKind::Payment);
    rewriteTable(writableConn(), tables::kPayments, kPaymentColumns, payments, commitHolds_ == 0);
}

void Books::save_journal_entries_to_file() {
    note_list_change(VoucherKind::Journal);
    rewriteTable(writableConn(), tables::kJournalEntries, kJournalColumns, journal_entries,
                 commitHolds_ == 0);
}

// ---------------------------------------------------------------------------------------------
// Look-ups

QString _ledger_lookup_key(const QVariant& name) { return textOf(name).trimmed().toLower(); }

// One pass builds three indexes: name key to ledger, the set of keys, and ledgers by group text. A
// ledger with a blank name key is in the group index only.
void Books::_rebuild_ledger_indexes() {
    _ledger_by_name.clear();
    _ledger_names.clear();
    _ledgers_by_group.clear();
    _ledger_by_name.reserve(static_cast<int>(ledgers.size()));
    _ledger_names.reserve(static_cast<int>(ledgers.size()));
    for (const LedgerPtr& ledger : ledgers) {
        if (!ledger) continue;
        const QString key = _ledger_lookup_key(ledger->name);
        if (!key.isEmpty()) {
            _ledger_by_name.insert(key, ledger);  // the later of equal keys wins
            _ledger_names.insert(key);
        }
        // operator[] creates a group's list the first time that group is met.
        _ledgers_by_group[textOf(ledger->group)].push_back(ledger);
    }
}

// Case and surrounding spaces are ignored, so " cash " finds CASH.
LedgerPtr Books::find_ledger_by_name(const QVariant& name) const {
    const QString key = _ledger_lookup_key(name);
    // A blank name matches nothing, not even a ledger whose name is blank.
    if (key.isEmpty()) return nullptr;
    return _ledger_by_name.value(key);
}

LedgerPtr Books::resolve_ledger_from_combo_text(const QVariant& text) const {
    if (isBlank(text)) return nullptr;
    const QString trimmed = textOf(text).trimmed();
    if (LedgerPtr exact = find_ledger_by_name(trimmed)) return exact;
    // A pick-list label: the longest stored name (as stored, case counts) that the text starts
    // with followed by " ("; of equal lengths the earlier ledger. One pass finds the same ledger
    // as ordering by length would.
    LedgerPtr best;
    int bestLength = -1;
    for (const LedgerPtr& ledger : ledgers) {
        if (!ledger) continue;
        const QString name = textOf(ledger->name);
        // Names too long to be followed by " (" within the text are passed over: CASH needs text
        // of at least 6 characters.
        if (name.isEmpty() || name.size() + 2 > trimmed.size()) continue;
        // For the text "SALES LOCAL (Sales Accounts)" with ledgers SALES and SALES LOCAL, SALES is
        // followed by " L" and fails, and SALES LOCAL is chosen.
        if (!trimmed.startsWith(name) || trimmed.midRef(name.size(), 2) != QLatin1String(" (")) {
            continue;
        }
        // The length compared is in code points, while the size check above counts UTF-16 units.
        const int length = codePointCount(name);
        if (length > bestLength) {
            best = ledger;
            bestLength = length;
        }
    }
    return best;
}

// Without an exclusion the key set answers. With one, the list is scanned by key, so the ledger at
// exclude_index is not counted against its own name.
bool Books::ledger_name_exists(const QVariant& name, std::optional<int> exclude_index) const {
    const QString key = _ledger_lookup_key(name);
    if (key.isEmpty()) return false;
    if (!exclude_index) return _ledger_names.contains(key);
    for (std::size_t i = 0; i < ledgers.size(); ++i) {
        if (static_cast<int>(i) == *exclude_index || !ledgers[i]) continue;
        if (_ledger_lookup_key(ledgers[i]->name) == key) return true;
    }
    return false;
}

void Books::ensure_default_ledgers() {
    bool appended = false;
    for (const DefaultLedger& def : kDefaultLedgers) {
        // Matched case-insensitively through the name index, so a stored "Cash" counts as CASH and
        // is not duplicated.
        if (find_ledger_by_name(QString::fromLatin1(def.name))) continue;
        auto ledger = std::make_shared<LedgerRecord>();
        ledger->name = QString::fromLatin1(def.name);
        ledger->group = QString::fromLatin1(def.group);
        ledger->opening_type = QString::fromLatin1(def.side);
        ledger->closing_type = QString::fromLatin1(def.side);
        ledger->opening_amount = 0.0;
        ledger->closing_amount = 0.0;
        ledger->gst_type = QStringLiteral("Regular");
        // Appended without an index rebuild; each default has a distinct name, so the checks in
        // this loop are unaffected.
        ledgers.push_back(std::move(ledger));
        appended = true;
    }
    // The save rebuilds the indexes the appends left behind the list; while a commit hold is
    // active it does not commit.
    if (appended) save_ledgers_to_file();
}

}  // namespace zubo
