#include "store/ledger_postings.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "common/errors.h"
#include "common/records.h"
#include "store/books.h"

namespace zubo {

namespace {

qint64 storageId(const QVariant& id) { return id.isValid() ? id.toLongLong() : 0; }

// The kinds that post to ledgers, in the order a statement collects them; stock journals, which
// post to none, last.
// A vector grown one entry at a time holds up to twice what it needs; after a walk that added
// many, keep a sixteenth to spare, so the next saves append without moving it all again.
template <class T>
void trimSlack(std::vector<T>& v) {
    const std::size_t spare = v.size() / 16 + 16;
    if (v.capacity() <= v.size() + 2 * spare) return;
    std::vector<T> trimmed;
    trimmed.reserve(v.size() + spare);
    trimmed.insert(trimmed.end(), std::make_move_iterator(v.begin()),
                   std::make_move_iterator(v.end()));
    v.swap(trimmed);
}

constexpr VoucherKind kOrder[8] = {VoucherKind::Receipt,    VoucherKind::Payment,
                                   VoucherKind::Journal,    VoucherKind::Sales,
                                   VoucherKind::CreditNote, VoucherKind::Purchase,
                                   VoucherKind::DebitNote,  VoucherKind::StockJournal};

}  // namespace

std::size_t LedgerPostings::firstFrom(const QString& date) const {
    return static_cast<std::size_t>(
        std::lower_bound(postings.begin(), postings.end(), date,
                         [](const LedgerPosting& p, const QString& d) { return p.date < d; }) -
        postings.begin());
}

std::size_t LedgerPostings::firstAfter(const QString& date) const {
    return static_cast<std::size_t>(
        std::upper_bound(postings.begin(), postings.end(), date,
                         [](const QString& d, const LedgerPosting& p) { return d < p.date; }) -
        postings.begin());
}

LedgerPostingIndex::LedgerPostingIndex() = default;
LedgerPostingIndex::~LedgerPostingIndex() = default;

void LedgerPostingIndex::clear() {
    masters_.clear();
    indexSize_ = -1;
    defaultCash_ = -2;
    firmCode_.clear();
    position_.clear();
    for (Kind& k : kinds_) k = Kind{};
    byLedger_.clear();
    stockNames_.clear();
}

void LedgerPostingIndex::forget(VoucherKind what) {
    for (std::size_t k = 0; k < kinds_.size(); ++k) {
        if (kOrder[k] == what) kinds_[k] = Kind{};
    }
    byLedger_.clear();
}

LedgerPostingIndex::Masters LedgerPostingIndex::mastersOf(const Books& books) {
    // Positions, not records: a reload of the ledgers brings new records of the same masters in
    // the same order, and the shares worked out before still hold.
    Masters now;
    now.position.reserve(static_cast<int>(books.ledgers.size()));
    for (std::size_t i = 0; i < books.ledgers.size(); ++i) {
        if (books.ledgers[i]) now.position.insert(books.ledgers[i].get(), static_cast<int>(i));
    }
    now.views.reserve(books.ledgers.size());
    for (const LedgerPtr& l : books.ledgers) {
        MasterView m;
        if (l) {
            m.name = textOf(l->name);
            m.group = textOf(l->group);
            m.gst = textOf(l->gst_number);
            m.state = textOf(l->state);
            m.resolved = now.position.value(books.find_ledger_by_name(l->name).get(), -1);
        } else {
            m.resolved = -2;
        }
        now.views.push_back(std::move(m));
    }
    // Of several cash ledgers, Cash vouchers that name none fall to the one carrying the most
    // money, which moves with the balances.
    now.cash = now.position.value(books.get_default_cash_ledger().get(), -1);
    now.firm = books.firmStateCode();
    now.indexSize = books._ledger_by_name.size();
    return now;
}

bool LedgerPostingIndex::keptFor(const Masters& now) const {
    return now.views == masters_ && now.cash == defaultCash_ && now.firm == firmCode_ &&
           now.indexSize == indexSize_;
}

bool LedgerPostingIndex::mastersChanged(const Books& books) {
    Masters now = mastersOf(books);
    const bool changed = !keptFor(now);
    position_ = std::move(now.position);
    if (changed) {
        masters_ = std::move(now.views);
        defaultCash_ = now.cash;
        firmCode_ = std::move(now.firm);
        indexSize_ = now.indexSize;
    }
    return changed;
}

void LedgerPostingIndex::shareOf(const Books& books, Kind& kind, const VoucherView& view) {
    ++workedOut_;
    VoucherEntries entries;
    try {
        entries = voucher_entries(books, view);
    } catch (const ZuboError&) {
        // Stored amounts that do not read as numbers: no entries can be worked out (its save and
        // its reversal fail on it as well), so the statements leave the voucher out. Its stock
        // comes from its kind and items text alone, which the stock list still counts.
        VoucherView items;
        items.kind = view.kind;
        items.items = view.items;
        try {
            entries = voucher_entries(books, items);
        } catch (const ZuboError&) {
            return;
        }
        for (const StockEntry& s : entries.stock)
            kind.stock.push_back({*stockNames_.insert(s.name), s.qty});
        return;
    }
    for (const StockEntry& s : entries.stock)
        kind.stock.push_back({*stockNames_.insert(s.name), s.qty});
    const std::size_t begin = kind.shares.size();
    for (const LedgerEntry& e : entries.ledgers) {
        if (!e.ledger) continue;
        const int at = position_.value(e.ledger.get(), -1);
        if (at < 0) continue;
        auto same = std::find_if(kind.shares.begin() + static_cast<std::ptrdiff_t>(begin),
                                 kind.shares.end(), [&](const Share& s) { return s.ledger == at; });
        if (same != kind.shares.end())
            same->amount += e.amount;
        else
            kind.shares.push_back({at, e.amount});
    }
}

template <class List>
bool LedgerPostingIndex::follow(const Books& books, Kind& kind, VoucherKind what,
                                const List& list) {
    const auto sameSlot = [](const Slot& s, const auto& record) {
        if (s.record.get() != record.get()) return false;
        return !record || (s.id == storageId(record->id) && s.date == textOf(record->date));
    };
    // Nothing written by the books' writers since the last ask, and the list as long and ending
    // on the same record: the kept shares stand without comparing every voucher.
    const std::uint64_t changes = books.list_changes(what);
    if (kind.changes == changes && kind.vouchers.size() == list.size() &&
        (list.empty() || kind.vouchers.back().record.get() == list.back().get())) {
        return false;
    }
    kind.changes = changes;
    const std::size_t limit = std::min(kind.vouchers.size(), list.size());
    std::size_t common = 0;
    while (common < limit && sameSlot(kind.vouchers[common], list[common])) ++common;
    if (common == kind.vouchers.size() && common == list.size()) return false;
    // The leading records a save leaves alone stay where they are. Of the rest, records kept from
    // before keep their shares; new ones (a save, an import, a load) are worked out now.
    const std::uint32_t shareCut = common ? kind.vouchers[common - 1].end : 0;
    const std::uint32_t stockCut = common ? kind.vouchers[common - 1].stockEnd : 0;
    std::vector<Slot> oldSlots(std::make_move_iterator(kind.vouchers.begin() + common),
                               std::make_move_iterator(kind.vouchers.end()));
    std::vector<Share> oldShares(kind.shares.begin() + shareCut, kind.shares.end());
    std::vector<StockShare> oldStock(kind.stock.begin() + stockCut, kind.stock.end());
    kind.vouchers.resize(common);
    kind.shares.resize(shareCut);
    kind.stock.resize(stockCut);
    // Where each old slot's entries begin in the old entries.
    const auto oldShareBegin = [&](std::size_t i) { return i ? oldSlots[i - 1].end : shareCut; };
    const auto oldStockBegin = [&](std::size_t i) {
        return i ? oldSlots[i - 1].stockEnd : stockCut;
    };
    QHash<const void*, std::size_t> before;
    before.reserve(static_cast<int>(oldSlots.size()));
    for (std::size_t i = 0; i < oldSlots.size(); ++i) {
        if (oldSlots[i].record) before.insert(oldSlots[i].record.get(), i);
    }
    kind.vouchers.reserve(list.size() + list.size() / 16 + 16);
    for (std::size_t i = common; i < list.size(); ++i) {
        const auto& record = list[i];
        Slot slot;
        if (record) {
            slot.record = record;
            slot.id = storageId(record->id);
            slot.date = textOf(record->date);
            const auto it = before.constFind(record.get());
            if (it != before.constEnd() && sameSlot(oldSlots[*it], record)) {
                const Slot& old = oldSlots[*it];
                kind.shares.insert(kind.shares.end(),
                                   oldShares.begin() + (oldShareBegin(*it) - shareCut),
                                   oldShares.begin() + (old.end - shareCut));
                kind.stock.insert(kind.stock.end(),
                                  oldStock.begin() + (oldStockBegin(*it) - stockCut),
                                  oldStock.begin() + (old.stockEnd - stockCut));
            } else {
                VoucherView view = view_of(*record);
                view.kind = what;
                shareOf(books, kind, view);
            }
        }
        slot.end = static_cast<std::uint32_t>(kind.shares.size());
        slot.stockEnd = static_cast<std::uint32_t>(kind.stock.size());
        kind.vouchers.push_back(std::move(slot));
    }
    trimSlack(kind.vouchers);
    trimSlack(kind.shares);
    trimSlack(kind.stock);
    return true;
}

namespace {

// The first `n` records of a voucher list, as `follow` reads a list: a step of the build follows
// a longer beginning of each list than the step before.
template <class List>
struct Beginning {
    const List& list;
    std::size_t n;
    std::size_t size() const { return n; }
    bool empty() const { return n == 0; }
    const auto& back() const { return list[n - 1]; }
    const auto& operator[](std::size_t i) const { return list[i]; }
};

}  // namespace

// The voucher lists in kOrder.
template <class Visit>
void LedgerPostingIndex::eachList(const Books& books, Visit visit) {
    visit(0, books.receipts);
    visit(1, books.payments);
    visit(2, books.journal_entries);
    visit(3, books.sales);
    visit(4, books.credit_notes);
    visit(5, books.purchases);
    visit(6, books.debit_notes);
    visit(7, books.stock_journals);
}

void LedgerPostingIndex::refresh(const Books& books) {
    bool changed = mastersChanged(books);
    if (changed) {
        for (Kind& k : kinds_) k = Kind{};
    }
    eachList(books, [&](std::size_t k, const auto& list) {
        changed |= follow(books, kinds_[k], kOrder[k], list);
    });
    if (changed) byLedger_.clear();
}

bool LedgerPostingIndex::build_step(const Books& books, std::size_t vouchers) {
    bool changed = mastersChanged(books);
    if (changed) {
        for (Kind& k : kinds_) k = Kind{};
    }
    std::size_t left = vouchers;
    bool complete = true;
    eachList(books, [&](std::size_t k, const auto& list) {
        Kind& kind = kinds_[k];
        const std::size_t kept = std::min(kind.vouchers.size(), list.size());
        const std::size_t n = std::min(list.size(), kept + left);
        left -= n - kept;
        changed |= follow(books, kind, kOrder[k], Beginning<std::decay_t<decltype(list)>>{list, n});
        if (n < list.size()) complete = false;
    });
    if (changed) byLedger_.clear();
    return complete;
}

void LedgerPostingIndex::forEachStockEntry(
    const Books& books, VoucherKind what,
    const std::function<void(const QString&, const QString&, double)>& take) {
    refresh(books);
    for (std::size_t k = 0; k < kinds_.size(); ++k) {
        if (kOrder[k] != what) continue;
        const Kind& kind = kinds_[k];
        std::uint32_t s = 0;
        for (const Slot& slot : kind.vouchers) {
            for (; s < slot.stockEnd; ++s) take(slot.date, kind.stock[s].name, kind.stock[s].qty);
        }
    }
}

bool LedgerPostingIndex::posts_to(const Books& books, const LedgerRecord* ledger) const {
    const Masters now = mastersOf(books);
    const int at = now.position.value(ledger, -1);
    if (at < 0) return false;
    // Kept entries answer when they were worked out with these masters and every list is as
    // its kind was last followed (the test `follow` passes over a list with).
    bool kept = keptFor(now);
    eachList(books, [&](std::size_t k, const auto& list) {
        const Kind& kind = kinds_[k];
        kept = kept && kind.changes == books.list_changes(kOrder[k]) &&
               kind.vouchers.size() == list.size() &&
               (list.empty() || kind.vouchers.back().record.get() == list.back().get());
    });
    if (kept) {
        for (const Kind& kind : kinds_) {
            for (const Share& share : kind.shares) {
                if (share.ledger == at && share.amount != 0) return true;
            }
        }
        return false;
    }
    // Invoices first: they are what most often posts to a ledger no voucher names.
    bool found = false;
    const auto walk = [&](VoucherKind what, const auto& list) {
        for (const auto& record : list) {
            if (found) return;
            if (!record) continue;
            VoucherView view = view_of(*record);
            view.kind = what;
            try {
                found = voucher_ledger_entries(books, view).amountOf(ledger) != 0;
            } catch (const ZuboError&) {
                // Amounts that do not read: the voucher posts nothing, as in the kept entries.
            }
        }
    };
    walk(VoucherKind::Sales, books.sales);
    walk(VoucherKind::CreditNote, books.credit_notes);
    walk(VoucherKind::Purchase, books.purchases);
    walk(VoucherKind::DebitNote, books.debit_notes);
    walk(VoucherKind::Receipt, books.receipts);
    walk(VoucherKind::Payment, books.payments);
    walk(VoucherKind::Journal, books.journal_entries);
    return found;
}

const LedgerPostings& LedgerPostingIndex::of(const Books& books, const LedgerRecord* ledger) {
    refresh(books);
    const int at = position_.value(ledger, -1);
    if (at < 0) return none_;
    const auto found = byLedger_.constFind(at);
    if (found != byLedger_.constEnd()) return *found;

    // Built in place: a copy into the table would hold the ledger's postings twice for a moment.
    LedgerPostings& out = byLedger_[at];
    for (std::size_t k = 0; k < kinds_.size(); ++k) {
        const Kind& kind = kinds_[k];
        std::uint32_t s = 0;
        for (const Slot& slot : kind.vouchers) {
            for (; s < slot.end; ++s) {
                const Share& share = kind.shares[s];
                if (share.ledger == at && share.amount != 0)
                    out.postings.push_back(
                        {slot.date, slot.id, kOrder[k], slot.record.get(), share.amount});
            }
        }
    }
    std::stable_sort(out.postings.begin(), out.postings.end(),
                     [](const LedgerPosting& a, const LedgerPosting& b) {
                         const int c = QString::compare(a.date, b.date);
                         return c != 0 ? c < 0 : a.id < b.id;
                     });
    out.before.reserve(out.postings.size() + 1);
    out.postings.shrink_to_fit();
    for (const LedgerPosting& p : out.postings) out.before.push_back(out.before.back() + p.amount);
    return out;
}

}  // namespace zubo
