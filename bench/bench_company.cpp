// Builds the books of years of use that the work-area benchmarks open (see bench_company.h for
// their shape): the ledgers, stock items and vouchers, written as the program writes them.
#include "bench_company.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "store/books.h"
#include "store/company_db.h"
#include "store/data_folder.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace zubo;

namespace bench {

namespace {

// Months run 4 to 12 and days 1 to 28, so every date is valid in 2025. For example, i = 10 gives
// month 5 and day 11, which is "2025-05-11".
QString dateOf(int i) {
    return QStringLiteral("2025-%1-%2")
        .arg(4 + i % 9, 2, 10, QLatin1Char('0'))
        .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
}

// The width is a minimum, not a limit: number("INV-", 0) gives "INV-001" and number("INV-", 999)
// gives "INV-1000".
QString number(const char* prefix, int i) {
    return QLatin1String(prefix) + QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
}

// Masters are written and saved before the vouchers that name them, and each list is saved as soon
// as it is filled. At size 1,000 there are max(20, 20) = 20 items and max(50, 25) = 50 ledgers. At
// 100,000 there are 2,000 items and 2,500 ledgers.
void write(Books& b, int size) {
    const int items = std::max(20, size / 50);
    const int ledgers = std::max(50, size / 40);
    for (int i = 0; i < ledgers; ++i) {
        auto l = std::make_shared<LedgerRecord>();
        // Even indices become debtors and odd ones suppliers. That gives ceil(ledgers/2) customers
        // and floor(ledgers/2) suppliers, so the voucher loops' `% (ledgers / 2)` always names a
        // party that exists. With 50 ledgers, vouchers cycle over Customer 0–24 and Supplier 0–24.
        const bool debtor = i % 2 == 0;
        l->name = debtor ? party_name(i / 2) : QStringLiteral("Supplier %1").arg(i / 2);
        l->group = debtor ? QStringLiteral("Sundry Debtors") : QStringLiteral("Sundry Creditors");
        l->closing_type = debtor ? QStringLiteral("DR") : QStringLiteral("CR");
        l->closing_amount = 1000.0 + i;
        b.ledgers.push_back(l);
    }
    b.save_ledgers_to_file();
    for (int i = 0; i < items; ++i) {
        auto item = std::make_shared<InventoryItemRecord>();
        item->name = item_name(i);
        item->unit = QStringLiteral("Nos");
        item->gst = QStringLiteral("18");
        item->hsn_code = QStringLiteral("4820");
        // Prices run from 10.00 to 99.00 as the index steps through 90 values.
        item->purchase_price = QStringLiteral("%1.00").arg(10 + i % 90);
        item->opening_qty = QStringLiteral("100000.00");
        b.inventory_items.push_back(item);
    }
    b.save_inventory_to_file();

    // Each voucher's item text is two lines joined by a newline. The second item sits seven places
    // after the first, wrapping over `items`. With i = 0 and 20 items this gives "Item 0000 x2.00
    // @₹10.00 …" then "Item 0007 x1.00 @₹45.00 …".
    const auto lines = [&](int i) {
        return item_name(i % items) +
               QStringLiteral(" x2.00 @₹%1.00 (GST 18.0%)\n").arg(10 + i % 90) +
               item_name((i + 7) % items) + QStringLiteral(" x1.00 @₹45.00 (GST 18.0%)");
    };
    // All `size` sales are appended below, so one reservation covers them.
    b.sales.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        auto s = std::make_shared<SaleRecord>();
        s->invoice_no = number("INV-", i);
        s->customer = party_name(i % (ledgers / 2));
        // Taxable amounts cycle over 1000 to 1976, with tax at 18% and the total at 118%. For i =
        // 0 that is 1000, 180 and 1180.
        s->taxable_amount = 1000.0 + i % 977;
        s->gst_amount = (1000.0 + i % 977) * 0.18;
        s->total_amount = (1000.0 + i % 977) * 1.18;
        s->date = dateOf(i);
        s->items = lines(i);
        // Every third sale (i = 0, 3, 6, …) is Cash and settled to CASH. The rest are Credit with
        // no settlement ledger.
        s->payment_mode = i % 3 == 0 ? QStringLiteral("Cash") : QStringLiteral("Credit");
        // As a save names it now.
        if (i % 3 == 0) s->settlement_ledger = QStringLiteral("CASH");
        b.sales.push_back(s);
    }
    b.save_sales_to_file();
    // Integer division: size 1,001 gives 500 purchases.
    for (int i = 0; i < size / 2; ++i) {
        auto p = std::make_shared<PurchaseRecord>();
        p->invoice_no = number("PUR-", i);
        p->supplier = QStringLiteral("Supplier %1").arg(i % (ledgers / 2));
        p->payment_mode = QStringLiteral("Credit");
        p->date = dateOf(i);
        p->taxable_amount = 800.0 + i % 511;
        p->gst_amount = (800.0 + i % 511) * 0.18;
        p->net_amount = (800.0 + i % 511) * 1.18;
        p->items = lines(i);
        b.purchases.push_back(p);
    }
    b.save_purchases_to_file();
    // Each pass writes one receipt, one payment and one journal voucher, all three through CASH.
    // That makes size/4 of each.
    for (int i = 0; i < size / 4; ++i) {
        auto r = std::make_shared<ReceiptRecord>();
        r->voucher_no = number("RCPT-", i);
        r->received_from = party_name(i % (ledgers / 2));
        r->amount = 500.0 + i % 89;
        r->deposit_to = QStringLiteral("CASH");
        r->date = dateOf(i);
        b.receipts.push_back(r);
        auto p = std::make_shared<PaymentRecord>();
        p->voucher_no = number("PAY-", i);
        p->pay_to = QStringLiteral("Supplier %1").arg(i % (ledgers / 2));
        p->amount = 400.0 + i % 83;
        p->payment_from = QStringLiteral("CASH");
        p->date = dateOf(i);
        b.payments.push_back(p);
        auto j = std::make_shared<JournalEntryRecord>();
        j->voucher_no = number("JV-", i);
        j->debit_ledger = party_name(i % (ledgers / 2));
        j->credit_ledger = QStringLiteral("CASH");
        j->amount = 100.0 + i % 97;
        j->date = dateOf(i);
        j->narration = QStringLiteral("month end");
        b.journal_entries.push_back(j);
    }
    b.save_receipts_to_file();
    b.save_payments_to_file();
    b.save_journal_entries_to_file();
    // Notes carry fixed amounts, 500 taxable plus 90 tax for 590, whatever the index.
    for (int i = 0; i < size / 10; ++i) {
        auto d = std::make_shared<DebitNoteRecord>();
        d->note_no = number("DN-", i);
        d->supplier = QStringLiteral("Supplier %1").arg(i % (ledgers / 2));
        d->mode = QStringLiteral("Credit");
        d->date = dateOf(i);
        d->taxable_amount = 500.0;
        d->gst_amount = 90.0;
        d->net_amount = 590.0;
        d->items = item_name(i % items) + QStringLiteral(" x5.00 @₹100.00 (GST 18.0%)");
        b.debit_notes.push_back(d);
        auto n = std::make_shared<CreditNoteRecord>();
        n->note_no = number("CN-", i);
        n->customer = party_name(i % (ledgers / 2));
        n->mode = QStringLiteral("Credit");
        n->date = dateOf(i);
        n->taxable_amount = 500.0;
        n->gst_amount = 90.0;
        n->net_amount = 590.0;
        n->items = item_name(i % items) + QStringLiteral(" x5.00 @₹100.00 (GST 18.0%)");
        b.credit_notes.push_back(n);
    }
    b.save_debit_notes_to_file();
    b.save_credit_notes_to_file();
}

// A "Vm...:" line of /proc/self/status in megabytes; nullopt where there is none.
std::optional<double> statusMB(const char* field) {
    // No /proc (any system but Linux) leaves the file unopened, so the result is nullopt.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
    // simplified() collapses the run of spaces, so field 1 is the figure in kB: 1234 kB comes to
    // about 1.21 MB. A matching line with no figure reads as 0.
    for (const QByteArray& line : status.readAll().split('\n')) {
        // "VmRSS:     1234 kB"
        if (line.startsWith(field))
            return line.simplified().split(' ').value(1).toDouble() / 1024.0;
    }
    return std::nullopt;
}

}  // namespace

// This changes the whole process's environment until the next call. Nothing puts back the earlier
// values.
void point_environment_at(const QString& root) {
    qputenv("LOCALAPPDATA", root.toUtf8());
    qputenv("COMPUTERNAME", "BENCH-PC");
    qputenv("USERNAME", "bench");
}

// The lists are loaded only once init_database has the file ready. The caller owns the returned
// books.
std::unique_ptr<Books> open_books(const QVariantMap& session) {
    auto books = std::make_unique<Books>(session);
    books->init_database();
    books->loadAll();
    return books;
}

// party_name(3) gives "Customer 3". item_name(7) gives "Item 0007".
QString party_name(int i) { return QStringLiteral("Customer %1").arg(i); }
QString item_name(int i) { return QStringLiteral("Item %1").arg(i, 4, 10, QLatin1Char('0')); }

// Each size's folder is kept in a static map for the rest of the process. That keeps it from being
// removed, and its books are written only on the first call for that size.
void use_company(int size) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto it = folders.find(size);
    if (it != folders.end()) {
        point_environment_at(it->second->path());
        return;
    }
    auto dir = std::make_unique<QTemporaryDir>();
    point_environment_at(dir->path());
    // The Books made here lives only until the end of this statement, so no books stay open on the
    // folder once it is written.
    write(*open_books(), size);
    folders.emplace(size, std::move(dir));
}

namespace {

// The voucher tables as they stood before the GST split was kept: the columns a new file has up
// to the settlement ledger, the last one added before it.
void writeOlderCopy(const QString& from, const QString& to) {
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw zubo::ZuboError(QStringLiteral("Could not copy %1").arg(from));
    Database db(to);
    // The copy is keyed as the program keys its own database here, so later books can open it. The
    // GSTIN update builds "08" or "27", then "AAACB", the id padded to four digits, then "A1Z5".
    // Id 12 gives 08AAACB0012A1Z5 and id 15 gives 27AAACB0015A1Z5.
    db.key(databasePassphrase(installationFingerprint()));
    // Parties in the firm's state, and every fifth elsewhere.
    db.execute(QStringLiteral(
        "UPDATE ledgers SET gst_number = CASE WHEN id % 5 = 0 THEN '27' ELSE '08' END || "
        "'AAACB' || substr('0000' || id, -4) || 'A1Z5' "
        "WHERE group_name IN ('Sundry Debtors', 'Sundry Creditors')"));
    for (const char* table :
         {tables::kSales, tables::kPurchases, tables::kDebitNotes, tables::kCreditNotes}) {
        // Columns are taken in table order up to and including settlement_ledger. The break comes
        // after the insert, so that column is kept. A table without it keeps every column.
        QSet<QString> older;
        for (const QString& column : booksTableColumns(table, currentColumns(table))) {
            older.insert(column);
            if (column == QLatin1String("settlement_ledger")) break;
        }
        // The list is rebuilt from `older` so that the insert and select name the kept columns in
        // the same order.
        const QString cols = booksTableColumns(table, older).join(QStringLiteral(", "));
        const QString t = QLatin1String(table);
        // The table is renamed, recreated with the older columns, refilled and dropped. Rows keep
        // their values in the kept columns, and the later columns are lost.
        db.execute(QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" RENAME TO older_") + t);
        createBooksTable(db, table, older);
        db.execute(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (") + cols +
                   QStringLiteral(") SELECT ") + cols + QStringLiteral(" FROM older_") + t);
        db.execute(QStringLiteral("DROP TABLE older_") + t);
        // Its Cash vouchers name no settlement ledger, as those of a version before the column
        // have none after the upgrade added it.
        db.execute(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET settlement_ledger = NULL"));
    }
    // SQLite cannot VACUUM inside an open transaction, so the changes are committed first. VACUUM
    // then rewrites the file without the dropped tables' pages.
    db.commit();
    db.execute(QStringLiteral("VACUUM"));
}

}  // namespace

// The older file is built once per size from the current books, in a folder of its own. Every call
// then copies it back over the database, so any upgrade an earlier run made to that database is
// undone.
void use_older_company(int size) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto it = folders.find(size);
    if (it == folders.end()) {
        use_company(size);
        // This resolves against the environment use_company has just set, which is the current
        // books' folder.
        const QString current = resolveDataPaths().db_path;
        auto dir = std::make_unique<QTemporaryDir>();
        writeOlderCopy(current, dir->path() + QStringLiteral("/older.db"));
        it = folders.emplace(size, std::move(dir)).first;
    }
    point_environment_at(it->second->path());
    // Paths are resolved again now that the environment points at the older folder. The data
    // folder is made there first, since a fresh folder has none.
    const DataPaths paths = resolveDataPaths();
    QDir().mkpath(paths.data_dir);
    QFile::remove(paths.db_path);
    QFile::copy(it->second->path() + QStringLiteral("/older.db"), paths.db_path);
}

bool ResidentPeak::start() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    const std::optional<double> now = statusMB("VmRSS:");
    // "5" sets the process's peak resident memory to what is resident now.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Starting counts only if VmRSS could be read and exactly one byte reached clear_refs.
    // Unbuffered sends the byte at once.
    started_ =
        now && clear.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && clear.write("5") == 1;
    // before_ is set even when starting fails, and is 0 if VmRSS was unreadable.
    before_ = now.value_or(0.0);
    return started_;
}

double ResidentPeak::grownMB() const {
    if (!started_) return 0.0;
    // An unreadable VmHWM falls back to before_, giving 0, and a lower peak is clamped to 0. For
    // example, 120 MB before and a 150 MB peak give 30.
    return std::max(0.0, statusMB("VmHWM:").value_or(before_) - before_);
}

}  // namespace bench
