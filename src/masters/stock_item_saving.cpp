#include "masters/stock_item_saving.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "common/logging.h"
#include "masters/stock_item_rules.h"
#include "store/books.h"
#include "store/company_db.h"
#include "store/database.h"
#include "store/voucher_entries.h"
#include "store/voucher_rewrite.h"

namespace masters {

namespace {

const zubo::Logger kLog("zubo.masters");

const QString kOpening = QStringLiteral("OPENING");

// Runs a change of the stock-item table (and whatever joins it) as one transaction: the
// whole-table saver does not commit inside it, and on any failure the books' one end of a failed
// change rolls it back and puts memory back, the renamed vouchers' fields included, before the
// error passes on.
template <class Change>
void asOneChange(zubo::Books& books, Change&& change) {
    // The lists as they stood, every record with its values: the whole-table rewrite gives each
    // record the id of its new row, and those rows vanish with a rollback.
    zubo::Books::MemorySnapshot snapshot(books, std::nullopt);
    zubo::VoucherRewrite& rewrite = snapshot.rewrite();
    try {
        books.require_in_step();
        const zubo::Books::DeferredCommits hold(books);
        zubo::TransactionGuard guard(books.conn());
        change(rewrite);
        guard.commit();
    } catch (...) {
        books.recover_after_failure(snapshot);
        throw;
    }
}

void requirePosition(const zubo::Books& books, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= books.inventory_items.size())
        throw zubo::ZuboError(QStringLiteral("No stock item at position %1").arg(index));
}

void registerOpening(zubo::Books& books, const QVariant& name,
                     const std::optional<QStringList>& serials, const QString& date) {
    if (serials && !serials->isEmpty()) books.add_inventory_serials(name, serials, kOpening, date);
}

template <class R>
void renameIn(std::vector<std::shared_ptr<R>>& list, const QString& old_name,
              const QString& new_name, zubo::VoucherRewrite& rewrite) {
    for (const std::shared_ptr<R>& rec : list) {
        if (!rec) continue;
        bool changed = false;
        const QString spliced =
            splice_item_name(zubo::textOf(rec->items), old_name, new_name, &changed);
        if (changed) rewrite.set(rec, &R::items, spliced);
    }
}

// A stock journal's lines name their item whole, so a line is the item's when its name is the old
// name exactly (letter case too), as an item line of the other kinds is; each line list that
// changes is written once.
void renameInStockJournals(std::vector<zubo::StockJournalPtr>& list, const QString& old_name,
                           const QString& new_name, zubo::VoucherRewrite& rewrite) {
    using Lines = std::vector<zubo::StockJournalLine>;
    for (const zubo::StockJournalPtr& rec : list) {
        if (!rec) continue;
        for (Lines zubo::StockJournalRecord::*field :
             {&zubo::StockJournalRecord::consumption_items,
              &zubo::StockJournalRecord::production_items}) {
            const Lines& stored = (*rec).*field;
            const auto names = [&](const zubo::StockJournalLine& line) {
                return zubo::textOf(line.name) == old_name;
            };
            if (std::none_of(stored.begin(), stored.end(), names)) continue;
            Lines lines = stored;
            for (zubo::StockJournalLine& line : lines) {
                if (names(line)) line.name = new_name;
            }
            rewrite.set_lines(rec, field, std::move(lines));
        }
    }
}

// A new name the voucher lines could not hold whole is refused before anything changes, whoever
// asks (the pages show the same refusal first).
void requireReadableName(const QVariant& name) {
    if (const auto refusal = zubo::item_name_refusal(zubo::textOf(name)))
        throw zubo::ZuboError(refusal->message);
}

}  // namespace

void append_stock_item(zubo::Books& books, zubo::InventoryItemPtr item,
                       const std::optional<QStringList>& serials, const QString& purchase_date) {
    if (item) requireReadableName(item->name);
    try {
        asOneChange(books, [&](zubo::VoucherRewrite&) {
            books.inventory_items.push_back(item);
            books.save_inventory_to_file();
            registerOpening(books, item->name, serials, purchase_date);
        });
    } catch (...) {
        // The record was never stored.
        if (item) item->id = QVariant();
        throw;
    }
}

void replace_stock_item(zubo::Books& books, int index, zubo::InventoryItemPtr item,
                        const std::optional<QStringList>& serials, const QString& purchase_date) {
    requirePosition(books, index);
    const zubo::InventoryItemPtr old = books.inventory_items[static_cast<std::size_t>(index)];
    const QString oldName = old ? zubo::textOf(old->name).trimmed() : QString();
    const QString newName = zubo::textOf(item->name).trimmed();
    if (oldName != newName) requireReadableName(newName);
    try {
        asOneChange(books, [&](zubo::VoucherRewrite& rewrite) {
            books.inventory_items[static_cast<std::size_t>(index)] = item;
            // Exact comparison: a change of letter case alone is carried into the vouchers too.
            if (!oldName.isEmpty() && oldName != newName)
                rename_item_lines(books, oldName, newName, rewrite);
            books.save_inventory_to_file();
            registerOpening(books, item->name, serials, purchase_date);
        });
    } catch (...) {
        if (item) item->id = QVariant();
        throw;
    }
}

void remove_stock_item(zubo::Books& books, int index) {
    requirePosition(books, index);
    asOneChange(books, [&](zubo::VoucherRewrite&) {
        books.inventory_items.erase(books.inventory_items.begin() + index);
        books.save_inventory_to_file();
    });
}

void rename_item_lines(zubo::Books& books, const QString& old_name_in, const QString& new_name_in,
                       zubo::VoucherRewrite& rewrite) {
    const QString oldName = old_name_in.trimmed();
    const QString newName = new_name_in.trimmed();
    if (oldName.isEmpty() || newName.isEmpty() || oldName == newName) return;
    zubo::Database& db = books.conn();
    renameIn(books.sales, oldName, newName, rewrite);
    renameIn(books.purchases, oldName, newName, rewrite);
    renameIn(books.debit_notes, oldName, newName, rewrite);
    renameIn(books.credit_notes, oldName, newName, rewrite);
    renameInStockJournals(books.stock_journals, oldName, newName, rewrite);
    try {
        db.execute(QStringLiteral("UPDATE inventory_serials SET item_name = ? WHERE item_name = ?"),
                   {newName, oldName});
    } catch (const std::exception& e) {
        // A failed statement leaves the transaction open; should the failure have ended it,
        // the commit refuses and the whole change is rolled back.
        kLog.debug(QStringLiteral("Could not rename inventory serial references.\n") +
                   zubo::describeException(e));
    }
}

void rename_inventory_item_references(zubo::Books& books, const QString& old_name,
                                      const QString& new_name) {
    asOneChange(books, [&](zubo::VoucherRewrite& rewrite) {
        rename_item_lines(books, old_name, new_name, rewrite);
    });
}

bool has_transactions_for_inventory(zubo::Database& db, const QString& item_name) {
    namespace t = zubo::tables;
    // Purchases first, then sales. instr() picks the rows that hold the name at all (literally,
    // with letter case), so only those are read and matched.
    for (const char* table : {t::kPurchases, t::kSales}) {
        zubo::Statement st =
            db.prepare(QStringLiteral("SELECT items FROM %1 WHERE instr(items, ?) > 0")
                           .arg(QLatin1String(table)));
        st.bindText(1, item_name);
        while (st.step()) {
            if (items_text_names_item(st.isNull(0) ? QString() : st.text(0), item_name))
                return true;
        }
    }
    return false;
}

}  // namespace masters
