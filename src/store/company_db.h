// The company database file: opening a keyed connection (converting a plain file first), and
// the schema with the steps that bring files of older versions up to date.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "common/errors.h"
#include "store/database.h"

namespace zubo {

namespace tables {
inline constexpr const char kLedgers[] = "ledgers";
inline constexpr const char kInventory[] = "inventory";
inline constexpr const char kInventorySerials[] = "inventory_serials";
inline constexpr const char kReceipts[] = "receipts";
inline constexpr const char kPayments[] = "payments";
inline constexpr const char kJournalEntries[] = "journal_entries";
inline constexpr const char kStockJournals[] = "stock_journals";
inline constexpr const char kSales[] = "sales";
inline constexpr const char kPurchases[] = "purchases";
inline constexpr const char kDebitNotes[] = "debit_notes";
inline constexpr const char kCreditNotes[] = "credit_notes";
inline constexpr const char kAnnouncements[] = "announcements";
// All twelve, in the order they are created.
extern const char* const kAll[12];
}  // namespace tables

inline constexpr int kWorkAreaBusyTimeoutMs = 5000;
inline constexpr int kWorkerBusyTimeoutMs = 15000;

// True when the file opens with plain SQLite and no key (a probe of "PRAGMA schema_version");
// false when it does not (encrypted, or no database). A file that stays locked by another
// connection past the busy time-out throws the busy error instead of passing for encrypted.
bool isPlainDatabase(const QString& path, int busyTimeoutMs = 0);

// Opens a keyed connection on dbPath with the given busy time-out (5 s when none), first
// converting a plain file there (or one left beside it by an interrupted conversion).
std::unique_ptr<Database> connectCompanyDb(const QString& dbPath, const QByteArray& passphrase,
                                           std::optional<double> timeoutSeconds = std::nullopt);

// Encrypts a plain database without ever putting the books at risk: the copy is written to a
// side file and checked under the key before the plain file is moved aside. Does nothing when
// there is nothing plain to convert. Throws when a step fails; the plain file then stays where
// it was.
void convertPlainDatabaseIfNeeded(const QString& dbPath, const QByteArray& passphrase,
                                  int busyTimeoutMs = kWorkAreaBusyTimeoutMs);

// A database file at the books' path that holds something other than these books (another
// program's tables, or a table of ours in another shape). It is left as it is, never written.
class ForeignBooksFile : public ZuboError {
public:
    ForeignBooksFile(const QString& path, const QString& what_it_holds);
    const QString& path() const { return path_; }
    // What the file holds, in a phrase ("it holds the tables foo, bar, which these books do not
    // have").
    const QString& what_it_holds() const { return what_; }

private:
    QString path_;
    QString what_;
};

// Whether a database holds these books, read from its tables alone (indexes, triggers and views
// are not looked at): empty when it does, else why not, in a phrase that starts with "it".
// `schema` is "main" or the name of a database we attached. Columns the upgrade adds may be
// missing (older versions' files); columns of our own tables beyond ours are let be, and so are
// tables that are none of ours: `otherTables`, when given, receives their names, sorted.
enum class BooksShape {
    // A backup: every table of the books is there (a restore takes only ours).
    Backup,
    // The file the books are kept in: at least one of our tables (an older version lacks the
    // later ones, createTables adds them).
    BooksFile,
};
QString whyNotTheseBooks(Database& db, const char* schema, BooksShape rule,
                         QStringList* otherTables = nullptr);
// Before the books file is written at start: a file without any table is new books; one with
// tables must hold these books (BooksShape::BooksFile), else ForeignBooksFile naming `path`.
// Tables of anyone else beside ours are never written nor dropped; a warning names them.
void requireBooksFile(Database& db, const QString& path);

// Creates `table` in the main database as a new file has it (our own declarations, defaults and
// keys), with only the columns of ours that `columns` names, in the order a new file has them;
// the older names of columns that the upgrade still reads (sale_price, the notes' voucher_no,
// payment_mode, total_amount) come last where `columns` names them. createTables then adds what
// is missing, as it does for an older file at start.
void createBooksTable(Database& db, const char* table, const QSet<QString>& columns);
// The columns createBooksTable makes for `table`, of ours and older, for a copy of rows into it.
QStringList booksTableColumns(const char* table, const QSet<QString>& columns);

// The steps of a conversion, for tests that make one fail.
enum class ConversionStep { Export, Verify, MoveAside, MoveIntoPlace, RemoveLeftover };
// The hook returns true to make that step fail as if the system refused it; an empty function
// removes it.
void setConversionFaultHook(std::function<bool(ConversionStep)> hook);

// The column names of a table in `schema` (main or a database we attached); none when the
// table is not there.
QSet<QString> tableColumns(Database& db, const char* table, const char* schema = "main");
// A name as SQL reads it between double quotes, whatever it holds.
QString quotedIdentifier(const QString& name);

// Creates missing tables, adds missing columns, fills columns from their older names, seeds the
// announcements, commits. All of it in one transaction, so an interrupted upgrade is redone
// whole at the next start. With `commit` false it joins the caller's open transaction instead
// and leaves committing (or rolling back) to the caller. Vouchers of an older file get the GST
// split their party's master gives against the state the older version split them by, as the
// IGST ledgers' balances show it, whoever signs in; where the balances cannot tell, against
// `firm_state_code`, the firm's GST state code (Books::firmStateCode). Without it (the books
// read before anyone has signed in) the split is then filled against the state most party
// ledgers are in, and the file keeps that guess until an opening that knows the firm settles it
// (settleGuessedGstSplit, which this runs first).
void createTables(Database& db, const std::optional<QString>& firm_state_code, bool commit = true);

// What settling a guessed split changed: the vouchers whose party's state code (by the look-up
// key of its name, as find_ledger_by_name finds it) is `firm` now split CGST and SGST, and those
// whose party's is `guessed` IGST. A list read before the settle is brought in step by the same
// rule (split_after).
struct SettledSplit {
    QString guessed;
    QString firm;
    QHash<QString, QString> party_codes;
    // The split a voucher of `party` has after the settle, or nothing when it kept its own.
    std::optional<QString> split_after(const QString& party) const;
};

// Settles a GST split that createTables filled before the firm was known: the vouchers of the
// parties whose split the firm's state changes are split again, and the file no longer says it
// was guessed. What changed when a voucher's split did (its list in memory is then out of date);
// nothing otherwise, and for a file without a guessed split. `commit` as for createTables.
std::optional<SettledSplit> settleGuessedGstSplit(Database& db, const QString& firm_state_code,
                                                  bool commit = true);

// The tables of the vouchers that name a party and carry GST (sales, purchases, debit and credit
// notes), each with the column that names its party: what the upgrade steps fill per party.
struct VoucherPartyTable {
    const char* table;
    const char* party;
};
extern const VoucherPartyTable kVoucherPartyTables[4];

// One step of createTables: adds `party_state` and `party_gstin` to the sales, purchase and note
// tables, and gives the rows of an older file their party master's state and GSTIN, once. Needs
// no firm state.
void addPostedPartyColumns(Database& db);

// Older files call the purchase price `sale_price`: add `purchase_price` and copy the values
// over (the old column stays). Errors are logged and ignored; nothing is half done. With
// `commit` false it joins the caller's open transaction and errors are thrown to the caller.
void bringOverPurchasePrice(Database& db, bool commit = true);

// The columns of each table as createTables makes it in a new file (the name must be one of
// tables::kAll).
const QSet<QString>& currentColumns(const char* table);
// Those of them that a file written by an older version may lack, because createTables adds
// them. `purchase_price` is not among them: bringOverPurchasePrice adds it only where the
// older `sale_price` stands.
QSet<QString> upgradeAddedColumns(const char* table);

}  // namespace zubo
