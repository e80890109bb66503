// Every stored voucher's ledger entries, kept by ledger and in date order, so that a statement of
// one ledger reads only that ledger's entries instead of working out the entries of every voucher
// of the books again at each period; and every voucher's stock entries beside them, for the stock
// list.
//
// The entries are worked out by voucher_entries, as the posting applies them. They depend on the
// voucher and on the ledger masters (names, groups, GSTINs and states, the firm's state, which
// cash ledger Cash vouchers fall to), so the index checks both each time it is asked: a voucher
// list whose records changed has the new records worked out and the others kept; a change of the
// masters (a ledger added, renamed or moved) works everything out again. Balances alone changing,
// as every posting and every reload of the ledgers does, keeps it all. A record changed in place
// cannot be seen here: its writer says so (Books::stored_vouchers_changed, which the rule on
// Books::list_changes states), and the kind's vouchers are worked out again.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "store/reversal.h"
#include "store/voucher_entries.h"

namespace zubo {

class Books;

// One voucher's share of a ledger. `record` is the voucher's record in its kind's list (a
// ReceiptRecord for a receipt, and so on), valid until the books change.
struct LedgerPosting {
    QString date;
    qint64 id = 0;
    VoucherKind kind = VoucherKind::Sales;
    const void* record = nullptr;
    Paise amount = 0;  // debits positive
};

// A ledger's postings ordered by date text, then storage id, then as the lists hold them
// (receipts, payments, journals, sales, credit notes, purchases, debit notes). before[i] is the
// sum of the first i amounts.
struct LedgerPostings {
    std::vector<LedgerPosting> postings;
    std::vector<Paise> before{0};
    // The first posting dated `date` or later; the first dated after it.
    std::size_t firstFrom(const QString& date) const;
    std::size_t firstAfter(const QString& date) const;
};

class LedgerPostingIndex {
public:
    LedgerPostingIndex();
    ~LedgerPostingIndex();
    // The postings of the ledger (a record of books.ledgers), brought up to date with the books
    // first. Empty for a ledger the books do not hold.
    const LedgerPostings& of(const Books& books, const LedgerRecord* ledger);
    // The stock entries of every stored voucher of the kind, in list order, with its date text
    // (brought up to date first). A sale, purchase or note whose amounts do not read as numbers
    // still moves the stock its items text names.
    void forEachStockEntry(
        const Books& books, VoucherKind kind,
        const std::function<void(const QString& date, const QString& name, double qty)>& take);
    // Whether any stored voucher posts to the ledger (a record of books.ledgers). From the kept
    // entries when they are up to date with the books; otherwise the vouchers' entries are worked
    // out in turn, as the posting applies them, until one posts to it, and nothing is kept: a
    // question right after a master change stops at the first voucher it finds instead of waiting
    // for every voucher of the books to be worked out again and sorted by ledger.
    bool posts_to(const Books& books, const LedgerRecord* ledger) const;
    // Works out the entries of at most about `vouchers` more stored vouchers, so that the work
    // can be spread over idle moments before the first statement asks; true once every voucher
    // is worked out. The lists may change between steps: what a step kept is checked against
    // them like any other kept entries, at the next step or ask.
    bool build_step(const Books& books, std::size_t vouchers);
    // Forgets everything; the next ask works every voucher out again.
    void clear();
    // Forgets the entries of the kind's vouchers, whose records were changed in place (see
    // Books::stored_vouchers_changed); the next ask works them out again.
    void forget(VoucherKind kind);
    // How many vouchers have had their entries worked out since the index was made.
    std::uint64_t vouchersWorkedOut() const { return workedOut_; }

private:
    struct Slot {
        std::shared_ptr<const void> record;
        qint64 id = 0;
        QString date;
        // Where the voucher's shares and stock entries end in Kind::shares and Kind::stock; they
        // begin where the previous slot's end (at 0 for the first).
        std::uint32_t end = 0;
        std::uint32_t stockEnd = 0;
    };
    struct StockShare {
        QString name;
        double qty = 0.0;
    };
    struct Share {
        int ledger = 0;  // position in books.ledgers
        Paise amount = 0;
    };
    struct Kind {
        // The list's change count when it was last followed (Books::list_changes).
        std::optional<std::uint64_t> changes;
        std::vector<Slot> vouchers;
        std::vector<Share> shares;
        std::vector<StockShare> stock;
    };
    struct MasterView {
        QString name, group, gst, state;
        int resolved = -1;  // where the ledger's own name leads in the look-up
        bool operator==(const MasterView& o) const {
            return resolved == o.resolved && name == o.name && group == o.group && gst == o.gst &&
                   state == o.state;
        }
    };

    // What the entries depend on of the ledger masters, as the books stand.
    struct Masters {
        QHash<const LedgerRecord*, int> position;
        std::vector<MasterView> views;
        int cash = -1;
        QString firm;
        int indexSize = -1;
    };
    static Masters mastersOf(const Books& books);
    bool keptFor(const Masters& now) const;

    void refresh(const Books& books);
    template <class Visit>
    static void eachList(const Books& books, Visit visit);
    bool mastersChanged(const Books& books);
    template <class List>
    bool follow(const Books& books, Kind& kind, VoucherKind what, const List& list);
    void shareOf(const Books& books, Kind& kind, const VoucherView& view);

    std::vector<MasterView> masters_;
    int indexSize_ = -1;
    int defaultCash_ = -2;
    QString firmCode_;
    QHash<const LedgerRecord*, int> position_;
    std::array<Kind, 8> kinds_;
    QHash<int, LedgerPostings> byLedger_;
    LedgerPostings none_;
    // One copy of each stock item name the entries hold.
    QSet<QString> stockNames_;
    std::uint64_t workedOut_ = 0;
};

}  // namespace zubo
