// The company's books in memory: the connection, one record list per table, the ledger indexes,
// the loaders and whole-table savers, the look-ups by name, and the posting rules. The work area
// owns one and forwards to it; everything here runs without a window.
//
// Lists are the working copy. A load replaces a list by new records; a save rewrites the table
// from the list in list order and commits. Ledger look-ups go through the indexes, which only a
// ledger load or save rebuilds.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/records.h"
#include "common/voucher_numbers.h"
#include "store/company_db.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/reversal.h"
#include "store/text_pool.h"
#include "store/voucher_entries.h"

namespace zubo {

class VoucherRewrite;

class LedgerPostingIndex;
struct LedgerPostings;

// The three parts of a voucher's GST, in rupees.
struct GstSplit {
    double cgst = 0.0;
    double sgst = 0.0;
    double igst = 0.0;
};
// A voucher's GST in its parts by a split already decided (a stored voucher's,
// voucher_inter_state): split_stored_gst's figures in rupees, from the tax as stored (not rounded
// first, or an older unrounded tax halves otherwise than it was posted); nothing for no tax.
GstSplit gst_split_in_rupees(const QVariant& gst_amount, bool inter_state);

struct RoundOff {
    double round_off = 0.0;
    double net = 0.0;
};

// Round-off of a voucher total: to the whole rupee (halves to even) when enabled, the
// difference and the net each to two decimals; disabled, no round-off and the total to two
// decimals. Worked out in paise (voucher_figures), so net less round-off is the total exactly.
RoundOff calculate_round_off(double amount, bool enabled = true);
// The same for a stored or typed amount (no value or empty text is 0; other text throws).
RoundOff calculate_round_off(const QVariant& amount, bool enabled = true);
// "Round Off: +₹0.40" / "Round Off: -₹0.49"; zero reads "+".
QString format_round_off_text(double round_off);

// The running balance moves on the ledger's own side; on the other side it is reduced, and the
// side flips whenever the result goes below zero. A result of exactly zero stands on the
// ledger's opening side. Worked in whole paise (a balance an older version kept unrounded keeps
// what it holds beyond them: adjust_ledger_paise). A side that is missing, NULL or empty is "DR".
// In memory only.
void adjust_ledger_balance(LedgerRecord* ledger, double amount, bool is_debit = true);
// The same with a signed amount in paise (debits positive), and what an older version's figure
// held beyond them (`rest`, rupees). A balance an older version kept unrounded keeps what it holds
// beyond whole paise; every other stays whole paise.
void adjust_ledger_paise(LedgerRecord* ledger, Paise amount, double rest = 0.0);
inline void adjust_ledger_paise(const LedgerPtr& ledger, Paise amount, double rest = 0.0) {
    adjust_ledger_paise(ledger.get(), amount, rest);
}
inline void adjust_ledger_balance(const LedgerPtr& ledger, double amount, bool is_debit = true) {
    adjust_ledger_balance(ledger.get(), amount, is_debit);
}
// The side of a stored balance: "DR" for no value or empty text, else the text as stored.
QString balanceSide(const QVariant& closingType);
// A ledger's opening as signed paise, debits positive (a side other than "DR" is a credit).
// Throws when the stored amount is no number. A corrected opening moves the running balance by
// the difference of the two, so the balance is always the opening plus the ledger's entries.
Paise opening_paise(const LedgerRecord& ledger);
// A corrected opening moves the running balance by the difference, so the balance stays the
// opening plus the ledger's entries; moved even by nothing, so that a balance of zero stands on
// the new opening side. `opening_before` is what opening_paise gave before the correction; an
// old opening that read as no number leaves the balance as it stands, so that it can be mended.
// Throws when the new opening is no number.
void move_balance_to_opening(LedgerRecord* ledger, std::optional<Paise> opening_before);
// The opening in signed paise, or none when the stored amount is no number.
std::optional<Paise> readable_opening_paise(const LedgerRecord& ledger);

// The ledger key: trimmed, lower-cased text (no value gives empty text).
QString _ledger_lookup_key(const QVariant& name);
// The stock-item key of the item look-ups: the same as a ledger's (trimmed, lower-cased).
inline QString _stock_item_lookup_key(const QVariant& name) { return _ledger_lookup_key(name); }

// "1500.00 DR": the closing balance with two decimals and its side; "0.00 DR" for none.
QString format_ledger_balance(const LedgerRecord* ledger);
inline QString format_ledger_balance(const LedgerPtr& ledger) {
    return format_ledger_balance(ledger.get());
}

// The stock-item name part of a pick-list label (text before " | Stock:"), trimmed.
QString inventory_name_from_display(const QString& text);

// The state code of a GSTIN (its first two characters when both are digits) or else of a
// state name; empty when neither gives one.
QString stateCodeOf(const QVariant& gstin, const QVariant& state);
// The firm's state code by its session record: its GSTIN's, else its state name's, else "08".
QString firmStateCodeOf(const QVariantMap& session);
// The name of the firm's state as the prints and the Tally export give it: the state-code table's
// name of firmStateCodeOf, so that it is always the state the GST split went by ("Maharashtra" for
// a GSTIN 27... whatever the session's "state" says, "Rajasthan" for a session with neither). A
// GSTIN whose two digits name no state in the table gives the session's state by its table name,
// else Rajasthan.
QString firmStateNameOf(const QVariantMap& session);

// The first stock item of each exact name, for moving running quantities; built once per voucher
// (a line whose name matches no item moves nothing, nor does an item whose running quantity is
// no number). A move marks the item touched, so the row writers store it.
class StockMoves {
public:
    explicit StockMoves(const std::vector<InventoryItemPtr>& items);
    InventoryItemPtr item(const QString& name) const { return first_.value(name); }
    // The quantity is stored with two decimals; a result that rounds to nothing reads "0.00",
    // never "-0.00".
    void move(const QString& name, double delta);

private:
    QHash<QString, InventoryItemPtr> first_;
};

class Books {
public:
    // Works out the data-folder paths from the environment and creates the folder.
    explicit Books(const QVariantMap& user);
    ~Books();
    Books(const Books&) = delete;
    Books& operator=(const Books&) = delete;

    // The session record (normalised by the work area), read by the GST split.
    QVariantMap user;

    QString data_root;
    QString data_dir;
    QString db_path;
    QString instance_meta_path;

    std::vector<LedgerPtr> ledgers;
    std::vector<InventoryItemPtr> inventory_items;
    std::vector<ReceiptPtr> receipts;
    std::vector<PaymentPtr> payments;
    std::vector<JournalEntryPtr> journal_entries;
    std::vector<StockJournalPtr> stock_journals;
    std::vector<PurchasePtr> purchases;
    std::vector<SalePtr> sales;
    std::vector<DebitNotePtr> debit_notes;
    std::vector<CreditNotePtr> credit_notes;

    // Ledger indexes: key to the last ledger with it; the keys; exact group text to its
    // ledgers in list order.
    QHash<QString, LedgerPtr> _ledger_by_name;
    QSet<QString> _ledger_names;
    QHash<QString, std::vector<LedgerPtr>> _ledgers_by_group;

    // The highest stored number of each numbered kind's list, by the kind's prefix, so the next
    // number does not parse every stored one again (see HighestNumber).
    mutable QHash<QString, HighestNumber> highest_numbers;

    // How many times the books' own writers have changed the kind's list: its loader and saver,
    // the row writers, the removal of a stored voucher, the undoing of a failed change, and every
    // change of a stored voucher in place.
    //
    // The rule for everything kept beside the lists (the highest number of each kind, the
    // postings index with its stock entries): what is kept of a list stands while this count,
    // the list's length and its last record are as they were, and the postings index keeps a
    // voucher's entries while its record is the same object with the same id and date. A record
    // changed in place (a renamed party or ledger line, a renamed item's lines, a stored tax split
    // filled in) is none of these, so whoever changes a stored voucher's record in place calls
    // stored_vouchers_changed for its kind: that counts the change and makes the index work the
    // kind's vouchers out again at its next ask. VoucherRewrite (voucher_rewrite.h), the one
    // writer of single voucher fields, calls it itself; the loaders, savers and row writers count
    // their own changes, since they bring new records or new list ends.
    std::uint64_t list_changes(VoucherKind kind) const {
        return listChanges_[static_cast<std::size_t>(kind)];
    }
    void note_list_change(VoucherKind kind) { ++listChanges_[static_cast<std::size_t>(kind)]; }
    // Stored vouchers of the kind were changed in place; with no kind, those of every kind (an
    // import, a restore, an upgrade of the stored vouchers).
    void stored_vouchers_changed(VoucherKind kind);
    void stored_vouchers_changed();

    // --- the database ---
    QString _get_installation_fingerprint() const;
    QString _build_device_storage_slug() const;
    QByteArray get_db_encryption_key() const;
    void _write_instance_meta() const;
    // A new keyed connection of its own (the announcements worker's, with 15 s); converts a
    // plain file first. Safe to call from another thread.
    std::unique_ptr<Database> connect_db(std::optional<double> timeout = std::nullopt) const;
    // Opens `conn`, writes instance.json, brings the schema up to date.
    void init_database();
    // init_database() for books opened before anyone has signed in, without the firm's details:
    // an older file's GST split is filled against the state the firm most likely is in, and
    // settle_upgrade() settles it once the session is known.
    void init_database_before_sign_in();
    // What the upgrade left to the firm's state, done against this session's: the vouchers whose
    // split it changes are written and read again. Nothing for books without a guessed split.
    void settle_upgrade();
    void create_tables();
    QSet<QString> table_columns(const char* table_name);
    // The work area's connection; throws when the books are not open.
    Database& conn();
    bool isOpen() const { return conn_ != nullptr && conn_->isOpen(); }
    // Rolls back what is uncommitted and closes the connection; idempotent.
    void close();

    // Every loader, in the order the work area is built with, then name_settlement_ledgers.
    void loadAll();
    // Gives each Cash or Bank sale, purchase or note whose settlement ledger finds no ledger (an
    // older version kept none) the name of the ledger it posts to, as the cash and bank rule
    // picks it now (side_ledger), in memory and in its row; commits unless a change owning the
    // open transaction defers it. Nothing for books saved by this version. Errors pass on with
    // memory put back.
    void name_settlement_ledgers();

    // --- loaders (loadAll reads the ledgers first: every other list's postings look them up) ---
    void load_ledgers();
    void load_inventory();
    void load_sales();
    void load_purchases();
    void load_debit_notes();
    void load_credit_notes();
    void load_receipts();
    void load_payments();
    void load_journal_entries();
    void load_stock_journals();

    // --- whole-table savers: rewrite in list order and commit; on any error roll the
    // connection's open transaction back and pass the error on ---
    void save_ledgers_to_file();
    void save_inventory_to_file();
    void save_sales_to_file();
    void save_purchases_to_file();
    void save_debit_notes_to_file();
    void save_credit_notes_to_file();
    void save_receipts_to_file();
    void save_payments_to_file();
    void save_journal_entries_to_file();

    // --- look-ups ---
    void _rebuild_ledger_indexes();
    LedgerPtr find_ledger_by_name(const QVariant& name) const;
    LedgerPtr resolve_ledger_from_combo_text(const QVariant& text) const;
    bool ledger_name_exists(const QVariant& name,
                            std::optional<int> exclude_index = std::nullopt) const;
    void ensure_default_ledgers();

    // --- posting ---
    LedgerPtr find_ledger_by_group(const QStringList& allowed_groups) const;
    LedgerPtr get_default_cash_ledger() const;
    GstSplit get_gst_split(const QVariant& party_name, const QVariant& gst_amount) const;
    void post_gst_ledgers(const QVariant& party_name, const QVariant& gst_amount,
                          bool is_sale = true, bool reverse = false);
    // The firm's state code: its GSTIN, else its state name, else "08".
    QString firmStateCode() const;
    // The "Round Off" ledger, created (in memory, marked for the row writers) when missing.
    LedgerPtr round_off_ledger();
    // Applies a voucher's entries: every ledger amount on its side, every stock move. Throws,
    // changing nothing, when an entry names no ledger (but "Round Off", which is created) or the
    // entries do not balance.
    void post_entries(const VoucherEntries& entries);
    // Applies the mirror of a stored voucher's entries; a ledger that no longer exists is skipped.
    void reverse_entries(const VoucherEntries& entries);
    // The cash or bank ledger a new Cash or Bank voucher posts to: the one the voucher it replaces
    // took, when that had the same mode and its ledger still exists, else the rule's. Empty for
    // other modes or when no ledger fits.
    QString settlement_ledger_for(const QString& mode) const;
    // The mode and settlement ledger of the voucher store_voucher is replacing, set by
    // remove_voucher and forgotten when store_voucher ends (empty when none).
    QString replaced_mode;
    QVariant replaced_settlement;

    // --- stock items ---
    QString inventory_item_display_label(const InventoryItemRecord* item);
    QString inventory_item_display_label(const InventoryItemPtr& item) {
        return inventory_item_display_label(item.get());
    }
    QString inventory_display_for_name(const QVariant& item_name);

    // --- the serial registry (serials.cpp) ---
    // The table `inventory_serials` has no list: every call reads or writes it directly. The
    // writes never commit; they become permanent with the calling save's commit (the first
    // write opens the connection's implicit transaction).
    // Whether `track_serials`, trimmed and lower-cased, is "1", "true", "yes" or "y".
    static bool item_tracks_serials(const InventoryItemRecord* item);
    static bool item_tracks_serials(const InventoryItemPtr& item) {
        return item_tracks_serials(item.get());
    }
    // Available serials of an item (trimmed name); 0 when the count fails. The counts of every
    // item are read by one grouped query and kept until the registry changes: the connection
    // reports every row written to it and every rollback, whatever wrote them.
    double get_serial_stock_qty(const QVariant& item_name);
    // The item's available serials, plus those sold on include_sales_invoice when one is given
    // (a blank one counts as none), ascending by serial in plain character order; empty when
    // the query fails.
    QStringList get_available_serials(
        const QVariant& item_name,
        const std::optional<QString>& include_sales_invoice = std::nullopt);
    // True when the item (trimmed) has the serial (trimmed) under a purchase invoice other than
    // the allowed one (none and NULL both read as empty text). Errors pass on.
    bool _serial_exists_elsewhere(
        const QVariant& item_name, const QVariant& serial_no,
        const std::optional<QString>& allowed_purchase_invoice = std::nullopt);
    // Registers each serial as available under the purchase invoice and date. A serial the
    // registry already holds is updated in place: an available one takes the new purchase
    // fields and empty sale fields; a sold one keeps its sale and only its purchase fields
    // change. Blank serials are skipped. Errors pass on; nothing is committed.
    void add_inventory_serials(const QVariant& item_name, const std::optional<QStringList>& serials,
                               const QString& purchase_invoice = QString(),
                               const QString& purchase_date = QString());
    // Marks each serial of the item sold on the invoice and date, but only those that are
    // available or already sold on this same invoice: a serial sold on another invoice keeps its
    // sale. Returns the serials it did not mark (sold elsewhere, or without a row), so the caller
    // can refuse the save. Errors pass on; nothing is committed.
    QStringList mark_serials_sold(const QVariant& item_name,
                                  const std::optional<QStringList>& serials,
                                  const QString& sales_invoice = QString(),
                                  const QString& sales_date = QString());
    // What reversing a sale or a purchase does to the registry (uncommitted, errors pass on):
    // every row sold on the invoice becomes available again with empty sale fields; every
    // still-available row that came in on the bill goes (sold ones stay).
    void release_sold_serials(const QString& sales_invoice);
    void remove_available_purchase_serials(const QString& purchase_invoice);

    // --- row writers (row_writers.cpp) ---
    // A voucher save or deletion writes only what it changed: the new records of the kind's list
    // (those without an id, inserted in list order, so they stand last in table and list alike),
    // and the ledgers and stock items a posting touched (updated by id). They join the open
    // transaction and never commit. With `write_mode` WholeTables the same changes are written by
    // the whole-table savers instead (kept to check the row writers against and to measure).
    enum class WriteMode { Rows, WholeTables };
    WriteMode write_mode = WriteMode::Rows;
    void insert_new_voucher_rows(VoucherKind kind);
    void write_touched_ledgers();
    void write_touched_inventory();
    // Everything a save or deletion of the kind changed, by `write_mode`; reports the steps to
    // `_deletion_fault_hook`.
    void write_voucher_changes(VoucherKind kind);

    // Stores one voucher in one transaction, which commits once or not at all: a stored voucher
    // of the kind with the same number is reversed and removed first (as by delete_transaction,
    // without asking); then `post` posts the new voucher in memory (ledgers through
    // adjust_ledger_balance, stock through StockMoves) and appends its record(s) to the kind's
    // list, its serial writes joining the transaction; then the changed rows are written and
    // committed. On any failure everything is rolled back, the ledgers, stock items and the
    // kind's list are put back as they were before (MemorySnapshot, without reading the file),
    // and the error passes on. Refused while the books are out of step. The caller runs the
    // global refresh after success.
    void store_voucher(VoucherKind kind, const QString& number, const std::function<void()>& post);

    // What a change may change in memory, kept as it was before it began: the ledger and
    // stock-item lists with every record's values, and the voucher lists of the kinds it touches.
    // A failed change puts it all back, so memory follows the rolled-back file without reading it
    // (a disk that failed the writes may fail the reads too). The one snapshot of the savers, the
    // deletions, the imports and the restore.
    //
    // A voucher list is not copied (a hundred thousand records on years of books, at every save):
    // a change takes records out of it only through the deletion's drop, which notes each record
    // and the place it held, and adds its own at the end. Putting it back drops what was added and
    // returns the noted records to their places. A change that reads every list anew (a restore)
    // keeps every list as it stands instead (EveryList): its records are let go, never changed.
    class MemorySnapshot {
    public:
        MemorySnapshot(Books& books, std::optional<VoucherKind> kind);
        MemorySnapshot(Books& books, const std::vector<VoucherKind>& kinds);
        struct EveryList {};
        MemorySnapshot(Books& books, EveryList);
        ~MemorySnapshot();
        MemorySnapshot(const MemorySnapshot&) = delete;
        MemorySnapshot& operator=(const MemorySnapshot&) = delete;
        // Memory back as it was. False when a list could not be put back: the writers then stop
        // until the books are opened again, as after a failed rollback.
        bool restore();
        // What was kept is let go (a restore's old lists: a few hundred thousand records).
        void release();
        // The change's writer of stored voucher fields (a rename carried into the vouchers): what
        // it sets is put back with the rest, the latest change first.
        VoucherRewrite& rewrite();

        using DropLog = std::vector<std::pair<std::size_t, std::shared_ptr<void>>>;
        using DropLogs = std::array<DropLog, 8>;

    private:
        struct EveryListKept;
        Books& books_;
        std::vector<LedgerPtr> ledgers_;
        std::vector<LedgerRecord> ledgerValues_;
        std::vector<InventoryItemPtr> items_;
        std::vector<InventoryItemRecord> itemValues_;
        std::vector<VoucherKind> kinds_;
        std::array<std::size_t, 8> listSizes_{};
        DropLogs dropped_;
        DropLogs* outerLog_ = nullptr;
        std::unique_ptr<EveryListKept> every_;
        std::unique_ptr<VoucherRewrite> rewrite_;
    };
    // While a snapshot of a kind is open: where the deletion's drop notes each voucher record it
    // takes out of its list, with the place it held, in the order taken (by kind).
    MemorySnapshot::DropLogs* dropped_records_ = nullptr;
    // How a failed change ended (recover_after_failure).
    enum class FailedChange {
        PutBack,  // rolled back, and memory put back as the snapshot kept it
        Landed,   // the commit took after all: memory is left for the caller to read from the file
        Unknown,  // whether the commit took could not be read: memory put back, writers stopped
    };
    // The one end of a failed change, for every saver, deletion, import, backup and restore: the
    // transaction the change left open on the connection is rolled back first, then memory is
    // put back from the change's one snapshot (the voucher fields its rewrite set included). For
    // a change that failed at its commit, `landed` is asked in between, from the file, whether
    // the commit took all the same. When the rollback fails, a list cannot be put back or
    // `landed` cannot be read, memory cannot be known to equal the file any more: further
    // changes are refused until the books are opened again.
    FailedChange recover_after_failure(MemorySnapshot& snapshot,
                                       const std::function<bool()>& landed = {});
    // After a failed change: ends the transaction it left open on the connection. When even the
    // rollback fails, the failed change's rows stay pending on the connection, and the next
    // commit of any writer would store them: the books go out of step.
    void end_failed_change();
    // After a failure whose writes were rolled back but whose books could not be read back from
    // the file (a failed restore whose reread failed): memory cannot be known to equal the file,
    // so the books go out of step as after a failed rollback.
    void stop_writers_until_reopened() { out_of_step_ = true; }
    // True after a failure left memory and the file possibly apart. Every writer refuses then
    // (voucher and master saves and deletions, the whole-table savers, the Tally imports, backup
    // and restore) until init_database() opens the books again, which ends the transaction.
    bool out_of_step() const { return out_of_step_; }
    // Throws the refusal when the books are out of step.
    void require_in_step() const;
    // The refusal's text, for the writers that report it as a result.
    static QString out_of_step_message();

    // --- deletion and reversal (reversal.cpp) ---
    // Reverses every stored voucher row of the kind with the number in memory, deletes its rows
    // and registry changes inside the open transaction and drops its records from the list;
    // writes nothing else and never commits. False when no row has that number.
    // The number is taken as the books compare numbers (voucher_number_key): the rows of every
    // stored form of it go, padded ones an older file holds included, so that the voucher saved
    // in their place is the only one under that number.
    bool remove_voucher(VoucherKind kind, const QString& ref_no);
    // Every form under which the kind's table stores the number as the books compare numbers
    // (is_voucher_number): the number itself and any padded form, each once; empty when no
    // voucher of the kind has that number. Read through the number's index; errors pass on.
    QStringList stored_number_forms(VoucherKind kind, const QString& number);
    // The stored rows of the kind under exactly this number, as remove_voucher finds them (so as
    // store_voucher would replace them), each as the reversal reads it, in stored order; empty
    // when the number is free. Errors pass on.
    std::vector<VoucherView> stored_voucher_views(VoucherKind kind, const QString& ref_no);
    // Reverses and deletes every stored voucher of the kind with the number, in one
    // transaction: the voucher rows, the registry changes and the rewritten stock-item (or
    // journal) and ledger tables commit together. `confirm`, when given, is asked once the
    // voucher is found; false refuses. On success the lists equal the tables (the same record
    // objects, moved); the caller runs the global refresh. On any error everything is rolled
    // back and the ledgers, stock items and the kind's list are put back as they were before, so
    // memory and disk stay equal. A transaction already open on the connection is taken in
    // (committed or rolled back with the deletion). It commits by itself, so it is not meant to
    // run under a DeferredCommits of its caller. Nothing here shows a box.
    DeletionResult delete_transaction(const QString& row_type, const QString& ref_no,
                                      const std::function<bool()>& confirm = {});
    // For tests: called after each write of a deletion; throwing makes it fail there.
    std::function<void(DeletionStep)> _deletion_fault_hook;

    // While one is alive the whole-table savers write without committing, so that a change of
    // several tables commits once (or is rolled back whole) by its owner.
    class DeferredCommits {
    public:
        explicit DeferredCommits(Books& books) : books_(books) { ++books_.commitHolds_; }
        ~DeferredCommits() { --books_.commitHolds_; }
        DeferredCommits(const DeferredCommits&) = delete;
        DeferredCommits& operator=(const DeferredCommits&) = delete;

    private:
        Books& books_;
    };
    bool commitsDeferred() const { return commitHolds_ > 0; }

    // While one is alive a backup or restore works on the books on another thread, behind its
    // progress dialog: work the window's thread does between events on its own (the ledger
    // postings built in steps, the announcements redrawn from the database) waits for it instead
    // of reading the lists or using the connection meanwhile.
    class BusyBesideWindow {
    public:
        explicit BusyBesideWindow(Books& books) : books_(books) { ++books_.busyBesideWindow_; }
        ~BusyBesideWindow() { --books_.busyBesideWindow_; }
        BusyBesideWindow(const BusyBesideWindow&) = delete;
        BusyBesideWindow& operator=(const BusyBesideWindow&) = delete;

    private:
        Books& books_;
    };
    bool busy_beside_window() const { return busyBesideWindow_.load() > 0; }

    // --- the ledger postings (ledger_postings.h) ---
    // Every stored voucher's share of the ledger (a record of `ledgers`), by date, for the
    // statements. Kept between calls and brought up to date with the lists and the ledger masters
    // at each: only vouchers not seen before have their entries worked out.
    const LedgerPostings& ledger_postings(const LedgerRecord* ledger) const;
    LedgerPostingIndex& ledger_posting_index() const { return *ledgerPostings_; }

private:
    // The connection for a whole-table write; refuses while the books are out of step, so no
    // saver commits what a failed change left pending.
    Database& writableConn();
    // Makes the connection tell the books of every change to the registry (serials.cpp).
    void watch_serial_registry();
    void open_database(bool firm_known);
    void forget_serial_counts() {
        serialCountsKnown_ = false;
        staleSerialItems_.clear();
    }
    // While one is alive, the registry rows written are those of the items it names, which are
    // counted again at the next ask; any other write forgets every count.
    class SerialWritesOf;

    std::unique_ptr<Database> conn_;
    std::unique_ptr<LedgerPostingIndex> ledgerPostings_;
    // The repeating texts the loaders have read, kept for the books' life so that a reload
    // shares them again.
    TextPool textPool_;
    std::array<std::uint64_t, 8> listChanges_{};
    QHash<QString, int> serialCounts_;
    bool serialCountsKnown_ = false;
    QSet<QString> staleSerialItems_;
    int announcedSerialWrites_ = 0;
    int commitHolds_ = 0;
    std::atomic<int> busyBesideWindow_{0};
    bool out_of_step_ = false;
};

// The names, groups and sides of the nine ledgers every company has.
struct DefaultLedger {
    const char* name;
    const char* group;
    const char* side;
};
extern const DefaultLedger kDefaultLedgers[9];

}  // namespace zubo
