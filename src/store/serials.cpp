// The serial-number registry: reads and writes of `inventory_serials` through the books'
// connection, and the rules of the entry and selection dialogs.
//
// None of the writes commits. A purchase registers its serials after the stock table is
// written and a sale marks its serials after it, so the serials become permanent with the
// save's own commit and vanish with its rollback.
#include "store/serials.h"

#include <sqlcipher/sqlite3.h>

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <cstring>

#include "common/logging.h"
#include "store/books.h"

namespace zubo {

namespace {

const Logger& log() {
    static const Logger logger("zubo.store");
    return logger;
}

QString qText(long long q) { return QString::number(q); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Registry reads

// A pick list asks for the count of every tracked item, each time it is filled; one grouped read
// answers them all until the next change of the registry.
double Books::get_serial_stock_qty(const QVariant& item_name) {
    try {
        if (!serialCountsKnown_) {
            QHash<QString, int> counts;
            Statement st = conn().prepare(
                QStringLiteral("SELECT item_name, COUNT(*) FROM inventory_serials WHERE status = "
                               "'available' AND item_name IS NOT NULL GROUP BY item_name"));
            while (st.step()) counts.insert(st.text(0), static_cast<int>(st.integer(1)));
            serialCounts_ = std::move(counts);
            serialCountsKnown_ = true;
            staleSerialItems_.clear();
        } else if (!staleSerialItems_.isEmpty()) {
            // A save changed the serials of a few items: only theirs are counted again.
            Statement st = conn().prepare(
                QStringLiteral("SELECT COUNT(*) FROM inventory_serials WHERE item_name = ? AND "
                               "status = 'available'"));
            for (const QString& item : std::as_const(staleSerialItems_)) {
                st.bindText(1, item);
                const int n = st.step() ? static_cast<int>(st.integer(0)) : 0;
                st.reset();
                if (n > 0)
                    serialCounts_.insert(item, n);
                else
                    serialCounts_.remove(item);
            }
            staleSerialItems_.clear();
        }
        return serialCounts_.value(textOf(item_name).trimmed(), 0);
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("Serial count of %1 failed: %2")
                          .arg(textOf(item_name), QString::fromUtf8(e.what())));
        return 0.0;
    }
}

QStringList Books::get_available_serials(const QVariant& item_name,
                                         const std::optional<QString>& include_sales_invoice) {
    QStringList serials;
    try {
        // ORDER BY compares the stored bytes, which is the plain order of the characters.
        const bool withInvoice = include_sales_invoice && !include_sales_invoice->isEmpty();
        Statement st = conn().prepare(
            withInvoice
                ? QStringLiteral("SELECT serial_no FROM inventory_serials WHERE item_name = ? "
                                 "AND (status = 'available' OR sales_invoice = ?) "
                                 "ORDER BY serial_no")
                : QStringLiteral("SELECT serial_no FROM inventory_serials WHERE item_name = ? "
                                 "AND status = 'available' ORDER BY serial_no"));
        st.bindText(1, textOf(item_name).trimmed());
        if (withInvoice) st.bindText(2, *include_sales_invoice);
        while (st.step()) serials << st.text(0);
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("Reading the serials of %1 failed: %2")
                          .arg(textOf(item_name), QString::fromUtf8(e.what())));
        return {};
    }
    return serials;
}

bool Books::_serial_exists_elsewhere(const QVariant& item_name, const QVariant& serial_no,
                                     const std::optional<QString>& allowed_purchase_invoice) {
    Statement st = conn().prepare(QStringLiteral(
        "SELECT purchase_invoice FROM inventory_serials WHERE item_name = ? AND serial_no = ?"));
    st.bindText(1, textOf(item_name).trimmed());
    st.bindText(2, textOf(serial_no).trimmed());
    if (!st.step()) return false;
    const QString stored = st.isNull(0) ? QString() : st.text(0);
    return stored != allowed_purchase_invoice.value_or(QString());
}

// Any row written to the registry (by these writers, a rename of a stock item, an import) and
// any rollback (which may undo such a write) makes the kept counts unknown. The hooks run inside
// SQLite, so they only drop a flag.
void Books::watch_serial_registry() {
    forget_serial_counts();
    sqlite3* db = conn().handle();
    sqlite3_update_hook(
        db,
        [](void* self, int, const char*, const char* table, sqlite3_int64) {
            Books& books = *static_cast<Books*>(self);
            if (books.announcedSerialWrites_ == 0 && std::strcmp(table, "inventory_serials") == 0)
                books.forget_serial_counts();
        },
        this);
    sqlite3_rollback_hook(
        db, [](void* self) { static_cast<Books*>(self)->forget_serial_counts(); }, this);
}

class Books::SerialWritesOf {
public:
    SerialWritesOf(Books& books, const QStringList& items) : books_(books) {
        for (const QString& item : items) books_.staleSerialItems_.insert(item);
        ++books_.announcedSerialWrites_;
    }
    ~SerialWritesOf() { --books_.announcedSerialWrites_; }
    SerialWritesOf(const SerialWritesOf&) = delete;
    SerialWritesOf& operator=(const SerialWritesOf&) = delete;

private:
    Books& books_;
};

namespace {

// The items whose rows a change of one invoice's serials touches.
QStringList itemsWhere(Database& db, const QString& condition, const QString& invoice) {
    QStringList items;
    Statement st = db.prepare(
        QStringLiteral("SELECT DISTINCT item_name FROM inventory_serials WHERE ") + condition);
    st.bindText(1, invoice);
    while (st.step()) {
        if (!st.isNull(0)) items << st.text(0);
    }
    return items;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Registry writes

// SQLite 3.15 has no UPSERT, and an INSERT OR REPLACE would wipe the sale of a sold serial that
// its own bill registers again (reversing a bill keeps its sold serials, so re-saving the bill
// leads here). So: read the row, then update it or insert a new one.
void Books::add_inventory_serials(const QVariant& item_name,
                                  const std::optional<QStringList>& serials,
                                  const QString& purchase_invoice, const QString& purchase_date) {
    if (!serials || serials->isEmpty()) return;
    const QString item = textOf(item_name).trimmed();
    Database& db = conn();
    const SerialWritesOf announced(*this, {item});
    Statement find = db.prepare(QStringLiteral(
        "SELECT id, status FROM inventory_serials WHERE item_name = ? AND serial_no = ?"));
    Statement keepSale = db.prepare(QStringLiteral(
        "UPDATE inventory_serials SET purchase_invoice = ?, purchase_date = ? WHERE id = ?"));
    Statement renew = db.prepare(
        QStringLiteral("UPDATE inventory_serials SET status = 'available', purchase_invoice = ?, "
                       "sales_invoice = '', purchase_date = ?, sales_date = '' WHERE id = ?"));
    Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO inventory_serials (item_name, serial_no, status, purchase_invoice, "
        "sales_invoice, purchase_date, sales_date) VALUES (?, ?, 'available', ?, '', ?, '')"));
    for (const QString& raw : *serials) {
        const QString serial = raw.trimmed();
        if (serial.isEmpty()) continue;
        find.bindText(1, item).bindText(2, serial);
        if (find.step()) {
            const std::int64_t id = find.integer(0);
            const bool sold = !find.isNull(1) && find.text(1) == QLatin1String("sold");
            find.reset();
            Statement& update = sold ? keepSale : renew;
            update.bindText(1, purchase_invoice).bindText(2, purchase_date).bindInt64(3, id);
            update.run();
            update.reset();
        } else {
            find.reset();
            insert.bindText(1, item)
                .bindText(2, serial)
                .bindText(3, purchase_invoice)
                .bindText(4, purchase_date);
            insert.run();
            insert.reset();
        }
    }
}

QStringList Books::mark_serials_sold(const QVariant& item_name,
                                     const std::optional<QStringList>& serials,
                                     const QString& sales_invoice, const QString& sales_date) {
    QStringList refused;
    if (!serials || serials->isEmpty()) return refused;
    const QString item = textOf(item_name).trimmed();
    const SerialWritesOf announced(*this, {item});
    // A serial sold on another invoice is not taken from that sale: only an available one, or one
    // this invoice sold before it was replaced, is marked.
    Statement update = conn().prepare(QStringLiteral(
        "UPDATE inventory_serials SET status = 'sold', sales_invoice = ?, sales_date = ? "
        "WHERE item_name = ? AND serial_no = ? AND (status IS NOT 'sold' OR sales_invoice = ?)"));
    for (const QString& serial : *serials) {
        update.bindText(1, sales_invoice)
            .bindText(2, sales_date)
            .bindText(3, item)
            .bindText(4, serial.trimmed())
            .bindText(5, sales_invoice);
        update.run();
        if (conn().changes() == 0) refused << serial.trimmed();
        update.reset();
    }
    return refused;
}

void Books::release_sold_serials(const QString& sales_invoice) {
    const SerialWritesOf announced(
        *this, itemsWhere(conn(), QStringLiteral("sales_invoice = ?"), sales_invoice));
    conn().execute(QStringLiteral("UPDATE inventory_serials SET status = 'available', "
                                  "sales_invoice = '', sales_date = '' WHERE sales_invoice = ?"),
                   {sales_invoice});
}

void Books::remove_available_purchase_serials(const QString& purchase_invoice) {
    const SerialWritesOf announced(
        *this, itemsWhere(conn(), QStringLiteral("purchase_invoice = ? AND status = 'available'"),
                          purchase_invoice));
    conn().execute(QStringLiteral("DELETE FROM inventory_serials WHERE purchase_invoice = ? AND "
                                  "status = 'available'"),
                   {purchase_invoice});
}

// ---------------------------------------------------------------------------------------------
// The dialogs' rules

bool isWholeSerialCount(double qty) {
    return std::isfinite(qty) && qty == std::trunc(qty) &&
           std::fabs(qty) <= static_cast<double>(kSerialCountLimit);
}

long long serialCountFor(double qty) {
    // Converting a double beyond the range of long long is undefined, so clamp first. NaN and
    // anything beyond the limit count as the limit (its sign kept): no entry or registry holds
    // that many, so the dialogs refuse instead of asking for none.
    const double limit = static_cast<double>(kSerialCountLimit);
    if (std::isnan(qty)) return kSerialCountLimit;
    const double whole = std::trunc(qty);
    if (whole >= limit) return kSerialCountLimit;
    if (whole <= -limit) return -kSerialCountLimit;
    return static_cast<long long>(whole);
}

QStringList split_serial_entry(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[,\\r\\n\\x{2028}\\x{2029}]"));
    QStringList serials;
    for (const QString& part : text.split(separators)) {
        const QString serial = part.trimmed();
        if (!serial.isEmpty()) serials << serial;
    }
    return serials;
}

SerialEntryCheck check_serial_entry(Books& books, const QString& item_name, double qty,
                                    const QString& text,
                                    const std::optional<QString>& allowed_purchase_invoice) {
    const long long q = serialCountFor(qty);
    SerialEntryCheck check;
    const QStringList serials = split_serial_entry(text);
    if (serials.size() != q) {
        check.refusal = SerialRefusal{
            QStringLiteral("Serial Count"),
            QStringLiteral("Quantity is %1. Please enter exactly %1 serial number(s).")
                .arg(qText(q))};
        return check;
    }
    QSet<QString> seen;
    for (const QString& serial : serials) {
        const QString key = serial.toLower();
        if (seen.contains(key)) {
            check.refusal =
                SerialRefusal{QStringLiteral("Duplicate Serial"),
                              QStringLiteral("Same serial number is repeated in this entry.")};
            return check;
        }
        seen.insert(key);
    }
    for (const QString& serial : serials) {
        if (books._serial_exists_elsewhere(item_name, serial, allowed_purchase_invoice)) {
            check.refusal = SerialRefusal{
                QStringLiteral("Duplicate Serial"),
                QStringLiteral("Serial '%1' already exists for %2.").arg(serial, item_name)};
            return check;
        }
    }
    check.serials = serials;
    return check;
}

std::optional<SerialRefusal> check_serial_selection(int ticked, double qty) {
    const long long q = serialCountFor(qty);
    if (ticked == q) return std::nullopt;
    return SerialRefusal{
        QStringLiteral("Serial Count"),
        QStringLiteral("Quantity is %1. Please select exactly %1 serial number(s).").arg(qText(q))};
}

std::optional<SerialRefusal> check_serial_stock(int available, double qty,
                                                const QString& item_name) {
    if (available >= serialCountFor(qty)) return std::nullopt;
    return SerialRefusal{QStringLiteral("Serial Stock"),
                         QStringLiteral("Only %1 serial number(s) are available for %2.")
                             .arg(QString::number(available), item_name)};
}

QString serial_entry_label(const QString& item_name, double qty) {
    const QString q = qText(serialCountFor(qty));
    return QStringLiteral(
               "Quantity is %1. Enter exactly %1 serial number(s) for %2. One serial per line.")
        .arg(q, item_name);
}

QString serial_selection_label(const QString& item_name, double qty) {
    const QString q = qText(serialCountFor(qty));
    return QStringLiteral("Quantity is %1. Select exactly %1 serial number(s) for %2.")
        .arg(q, item_name);
}

QString serial_selection_count_text(int ticked, double qty) {
    return QStringLiteral("Selected: %1 / Required: %2")
        .arg(QString::number(ticked), qText(serialCountFor(qty)));
}

}  // namespace zubo
