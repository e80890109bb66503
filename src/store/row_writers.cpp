// The row writers: what a voucher save or deletion changed, and nothing else. A save among
// years of stored vouchers then costs what the voucher itself costs: its own rows and the few
// ledgers and stock items it posted to.
//
// The table each leaves is the table the whole-table savers would leave: new records are
// appended to their list and inserted last, so list and table keep one order, and every record
// keeps its row's id in memory.
#include <QScopeGuard>

#include "common/errors.h"
#include "common/logging.h"
#include "common/stock_journal_json.h"
#include "store/books.h"
#include "store/columns.h"
#include "store/voucher_rewrite.h"

namespace zubo {

namespace {

using namespace columns;

const Logger& log() {
    static const Logger logger("zubo.store");
    return logger;
}

template <class R, std::size_t N>
void bindColumns(Statement& st, const R& rec, const Column<R> (&cols)[N]) {
    for (std::size_t i = 0; i < N; ++i) st.bind(static_cast<int>(i) + 1, rec.*(cols[i].field));
}

// The records appended since the last write stand at the end of the list, without an id.
template <class R>
typename std::vector<std::shared_ptr<R>>::iterator firstNew(std::vector<std::shared_ptr<R>>& list) {
    auto it = list.end();
    while (it != list.begin()) {
        const auto& prev = *(it - 1);
        if (prev && prev->id.isValid()) break;
        --it;
    }
    return it;
}

template <class R, std::size_t N>
void insertNew(Database& db, const char* table, const Column<R> (&cols)[N],
               std::vector<std::shared_ptr<R>>& list) {
    const auto first = firstNew(list);
    if (first == list.end()) return;
    Statement insert = db.prepare(insertSql(table, cols));
    for (auto it = first; it != list.end(); ++it) {
        if (!*it) continue;
        bindColumns(insert, **it, cols);
        insert.run();
        insert.reset();
        markWritten(**it, db.lastInsertRowId());
    }
}

void insertNewStockJournals(Database& db, std::vector<StockJournalPtr>& list) {
    const auto first = firstNew(list);
    if (first == list.end()) return;
    Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO stock_journals (voucher_no, date, narration, consumption_items, "
        "production_items) VALUES (?, ?, ?, ?, ?)"));
    for (auto it = first; it != list.end(); ++it) {
        if (!*it) continue;
        const StockJournalRecord& rec = **it;
        insert.bind(1, rec.voucher_no)
            .bind(2, rec.date)
            .bind(3, rec.narration)
            .bindText(4, stock_journal_lines_json(rec.consumption_items))
            .bindText(5, stock_journal_lines_json(rec.production_items));
        insert.run();
        insert.reset();
        markWritten(**it, db.lastInsertRowId());
    }
}

// Rows of the records a posting touched, by id; a touched record that was never stored is
// appended (it is the last of its list, or the whole-table saver would have put it elsewhere).
template <class R, std::size_t N>
void writeTouched(Database& db, const char* table, const Column<R> (&cols)[N],
                  const std::vector<std::shared_ptr<R>>& list) {
    std::optional<Statement> update;
    std::optional<Statement> insert;
    for (const auto& rec : list) {
        if (!rec || !rec->touched) continue;
        if (rec->id.isValid()) {
            if (!update) update.emplace(db.prepare(updateSql(table, cols)));
            bindColumns(*update, *rec, cols);
            update->bind(static_cast<int>(N) + 1, rec->id);
            update->run();
            update->reset();
            if (db.changes() != 1) {
                // Memory and file disagree; the caller rolls back and reads the list again.
                throw ZuboError(QStringLiteral("Row %1 of %2 is no longer stored")
                                    .arg(textOf(rec->id), QLatin1String(table)));
            }
            rec->touched = false;
        } else {
            if (!insert) insert.emplace(db.prepare(insertSql(table, cols)));
            bindColumns(*insert, *rec, cols);
            insert->run();
            insert->reset();
            markWritten(*rec, db.lastInsertRowId());
        }
    }
}

}  // namespace

void Books::insert_new_voucher_rows(VoucherKind kind) {
    note_list_change(kind);
    Database& db = conn();
    switch (kind) {
        case VoucherKind::Sales:
            return insertNew(db, tables::kSales, kSaleColumns, sales);
        case VoucherKind::Purchase:
            return insertNew(db, tables::kPurchases, kPurchaseColumns, purchases);
        case VoucherKind::DebitNote:
            return insertNew(db, tables::kDebitNotes, kDebitNoteColumns, debit_notes);
        case VoucherKind::CreditNote:
            return insertNew(db, tables::kCreditNotes, kCreditNoteColumns, credit_notes);
        case VoucherKind::Receipt:
            return insertNew(db, tables::kReceipts, kReceiptColumns, receipts);
        case VoucherKind::Payment:
            return insertNew(db, tables::kPayments, kPaymentColumns, payments);
        case VoucherKind::Journal:
            return insertNew(db, tables::kJournalEntries, kJournalColumns, journal_entries);
        case VoucherKind::StockJournal:
            return insertNewStockJournals(db, stock_journals);
    }
}

void Books::write_touched_ledgers() {
    writeTouched(writableConn(), tables::kLedgers, kLedgerColumns, ledgers);
}

void Books::write_touched_inventory() {
    writeTouched(writableConn(), tables::kInventory, kInventoryColumns, inventory_items);
}

void Books::write_voucher_changes(VoucherKind kind) {
    const DeferredCommits deferred(*this);
    const auto reached = [this](DeletionStep step) {
        if (_deletion_fault_hook) _deletion_fault_hook(step);
    };
    if (write_mode == WriteMode::WholeTables) {
        switch (kind) {
            case VoucherKind::Sales:
                save_sales_to_file();
                break;
            case VoucherKind::Purchase:
                save_purchases_to_file();
                break;
            case VoucherKind::DebitNote:
                save_debit_notes_to_file();
                break;
            case VoucherKind::CreditNote:
                save_credit_notes_to_file();
                break;
            case VoucherKind::Receipt:
                save_receipts_to_file();
                break;
            case VoucherKind::Payment:
                save_payments_to_file();
                break;
            case VoucherKind::Journal:
                save_journal_entries_to_file();
                break;
            // Stock journals have no whole-table saver: their rows are always written one by one.
            case VoucherKind::StockJournal:
                insert_new_voucher_rows(kind);
                break;
        }
        save_inventory_to_file();
        reached(DeletionStep::TableRewritten);
        save_ledgers_to_file();
        reached(DeletionStep::LedgersRewritten);
        return;
    }
    insert_new_voucher_rows(kind);
    write_touched_inventory();
    reached(DeletionStep::TableRewritten);
    write_touched_ledgers();
    reached(DeletionStep::LedgersRewritten);
}

namespace {

template <class F>
void withVoucherList(Books& books, VoucherKind kind, F&& f) {
    switch (kind) {
        case VoucherKind::Sales:
            return f(books.sales);
        case VoucherKind::Purchase:
            return f(books.purchases);
        case VoucherKind::DebitNote:
            return f(books.debit_notes);
        case VoucherKind::CreditNote:
            return f(books.credit_notes);
        case VoucherKind::Receipt:
            return f(books.receipts);
        case VoucherKind::Payment:
            return f(books.payments);
        case VoucherKind::Journal:
            return f(books.journal_entries);
        case VoucherKind::StockJournal:
            return f(books.stock_journals);
    }
}

// The list as it was: what was added at its end goes, and the records taken out come back to
// their places, the last taken first. False when the list cannot have come from the one noted
// (then it is left as it is).
template <class R>
bool putBack(std::vector<std::shared_ptr<R>>& list, std::size_t size,
             const std::vector<std::pair<std::size_t, std::shared_ptr<void>>>& dropped) {
    if (dropped.size() > size || list.size() < size - dropped.size()) return false;
    std::vector<std::shared_ptr<R>> added(list.begin() + (size - dropped.size()), list.end());
    list.resize(size - dropped.size());
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
        if (it->first > list.size()) {
            // Not the list noted: as it was before this call.
            list.insert(list.end(), added.begin(), added.end());
            return false;
        }
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(it->first),
                    std::static_pointer_cast<R>(it->second));
    }
    return list.size() == size;
}

}  // namespace

// Every voucher list as it stood, for a change that replaces them all.
struct Books::MemorySnapshot::EveryListKept {
    std::vector<ReceiptPtr> receipts;
    std::vector<PaymentPtr> payments;
    std::vector<JournalEntryPtr> journals;
    std::vector<StockJournalPtr> stockJournals;
    std::vector<PurchasePtr> purchases;
    std::vector<SalePtr> sales;
    std::vector<DebitNotePtr> debitNotes;
    std::vector<CreditNotePtr> creditNotes;
};

Books::MemorySnapshot::MemorySnapshot(Books& books, std::optional<VoucherKind> kind)
    : MemorySnapshot(books, kind ? std::vector<VoucherKind>{*kind} : std::vector<VoucherKind>{}) {}

Books::MemorySnapshot::MemorySnapshot(Books& books, const std::vector<VoucherKind>& kinds)
    : books_(books), ledgers_(books.ledgers), items_(books.inventory_items), kinds_(kinds) {
    ledgerValues_.reserve(ledgers_.size());
    for (const LedgerPtr& l : ledgers_) ledgerValues_.push_back(l ? *l : LedgerRecord());
    itemValues_.reserve(items_.size());
    for (const InventoryItemPtr& i : items_) itemValues_.push_back(i ? *i : InventoryItemRecord());
    if (kinds_.empty()) return;
    for (VoucherKind kind : kinds_) {
        withVoucherList(books, kind, [this, kind](const auto& list) {
            listSizes_[static_cast<std::size_t>(kind)] = list.size();
        });
    }
    outerLog_ = books.dropped_records_;
    books.dropped_records_ = &dropped_;
}

Books::MemorySnapshot::MemorySnapshot(Books& books, EveryList)
    : MemorySnapshot(books, std::vector<VoucherKind>{}) {
    every_.reset(new EveryListKept{books.receipts, books.payments, books.journal_entries,
                                   books.stock_journals, books.purchases, books.sales,
                                   books.debit_notes, books.credit_notes});
}

Books::MemorySnapshot::~MemorySnapshot() {
    if (!kinds_.empty()) books_.dropped_records_ = outerLog_;
}

VoucherRewrite& Books::MemorySnapshot::rewrite() {
    if (!rewrite_) rewrite_ = std::make_unique<VoucherRewrite>(books_);
    return *rewrite_;
}

void Books::MemorySnapshot::release() {
    every_.reset();
    ledgers_ = {};
    ledgerValues_ = {};
    items_ = {};
    itemValues_ = {};
}

// The same record objects come back, with the values they held: pages and pick lists that hold
// a record keep a valid one, and ids a failed rewrite gave them are undone too.
bool Books::MemorySnapshot::restore() {
    // The fields the rewrite set were changed last.
    if (rewrite_) rewrite_->restore();
    for (std::size_t i = 0; i < ledgers_.size(); ++i) {
        if (ledgers_[i]) *ledgers_[i] = ledgerValues_[i];
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]) *items_[i] = itemValues_[i];
    }
    books_.ledgers = ledgers_;
    books_.inventory_items = items_;
    books_._rebuild_ledger_indexes();
    if (every_) {
        books_.receipts = every_->receipts;
        books_.payments = every_->payments;
        books_.journal_entries = every_->journals;
        books_.stock_journals = every_->stockJournals;
        books_.purchases = every_->purchases;
        books_.sales = every_->sales;
        books_.debit_notes = every_->debitNotes;
        books_.credit_notes = every_->creditNotes;
        // What was kept beside the lists may have been worked out from the replaced ones.
        books_.stored_vouchers_changed();
        return true;
    }
    bool restored = true;
    for (VoucherKind kind : kinds_) {
        const auto k = static_cast<std::size_t>(kind);
        withVoucherList(books_, kind, [this, k, &restored](auto& list) {
            restored = putBack(list, listSizes_[k], dropped_[k]) && restored;
        });
        dropped_[k].clear();
        books_.note_list_change(kind);
    }
    if (!restored) {
        // Something changed the list other than by the drop and the change's own records: memory
        // cannot be known to follow the file, so nothing more is written until it is read again.
        log().error(
            QStringLiteral("A failed change left a voucher list that could not "
                           "be put back"));
        books_.stop_writers_until_reopened();
    }
    return restored;
}

Books::FailedChange Books::recover_after_failure(MemorySnapshot& snapshot,
                                                 const std::function<bool()>& landed) {
    // The file first: memory is put back to what the rolled-back file holds, never the other way.
    end_failed_change();
    FailedChange end = FailedChange::PutBack;
    if (landed && !out_of_step_) {
        // A commit can report a failure after the point where the file took it.
        try {
            if (landed()) return FailedChange::Landed;
        } catch (const std::exception& e) {
            log().error(QStringLiteral("Reading whether a failed commit landed failed: %1")
                            .arg(errorMessage(e)));
            stop_writers_until_reopened();
            end = FailedChange::Unknown;
        }
    }
    snapshot.restore();
    return end;
}

void Books::end_failed_change() {
    if (!conn_ || !conn_->isOpen()) return;
    // A transaction the guard could not end would carry the failed writes into the next commit.
    if (conn_->inTransaction()) {
        try {
            conn_->rollback();
        } catch (const std::exception& e) {
            log().error(QStringLiteral("Rolling back a failed change failed: %1")
                            .arg(QString::fromUtf8(e.what())));
        }
    }
    if (conn_->inTransaction()) out_of_step_ = true;
}

QString Books::out_of_step_message() {
    return QStringLiteral(
        "The books could not be put back after a failed change, so nothing more is saved "
        "until they are opened again. Please sign out and sign in again.");
}

void Books::require_in_step() const {
    if (out_of_step_) throw ZuboError(out_of_step_message());
}

void Books::store_voucher(VoucherKind kind, const QString& number,
                          const std::function<void()>& post) {
    require_in_step();
    MemorySnapshot before(*this, kind);
    const auto forgetReplaced = qScopeGuard([this] {
        replaced_mode.clear();
        replaced_settlement = QVariant();
    });
    try {
        TransactionGuard transaction(conn());
        const DeferredCommits deferred(*this);
        remove_voucher(kind, number);
        if (post) post();
        write_voucher_changes(kind);
        transaction.commit();
    } catch (...) {
        // Rolled back on the way out of the block; memory goes back to what it was.
        recover_after_failure(before);
        throw;
    }
}

}  // namespace zubo
