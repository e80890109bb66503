// The kept highest number of a list of vouchers: whatever happens to the list between two asks
// (records added, the last ones dropped, one replaced in the middle, a number edited in place, a
// reload), the answer is the one a fresh read of every stored number gives.
#include <gtest/gtest.h>

#include <functional>

#include "common/voucher_numbers.h"

using namespace zubo;

namespace {

using List = std::vector<std::shared_ptr<ReceiptRecord>>;

std::shared_ptr<ReceiptRecord> receipt(const char* number) {
    auto r = std::make_shared<ReceiptRecord>();
    r->voucher_no = QString::fromLatin1(number);
    return r;
}

QString freshRead(const List& list) {
    QStringList numbers;
    for (const auto& r : list) {
        if (r) numbers << textOf(r->voucher_no);
    }
    return next_voucher_number(numbers, QStringLiteral("RCPT-"));
}

TEST(HighestNumber, FollowsEveryChangeOfTheList) {
    const QString prefix = QStringLiteral("RCPT-");
    List list;
    HighestNumber kept;
    const struct {
        const char* what;
        std::function<void()> change;
        const char* next;
    } steps[] = {
        {"an empty list", [] {}, "RCPT-001"},
        {"saves append",
         [&] {
             list = {receipt("RCPT-001"), receipt("RCPT-002"), receipt("RCPT-009")};
         },
         "RCPT-010"},
        {"the newest deleted", [&] { list.pop_back(); }, "RCPT-003"},
        {"a number of another kind and an unreadable one",
         [&] {
             list.push_back(receipt("PMT-050"));
             list.push_back(receipt("RCPT-7A"));
         },
         "RCPT-003"},
        {"a middle record replaced by a higher number", [&] { list[1] = receipt("rcpt-40 "); },
         "RCPT-041"},
        {"a number edited in place", [&] { list[1]->voucher_no = QStringLiteral("RCPT-5"); },
         "RCPT-006"},
        {"a number that is no text", [&] { list[0]->voucher_no = QVariant(12); }, "RCPT-006"},
        {"an imported number past 999", [&] { list.push_back(receipt("RCPT-1200")); }, "RCPT-1201"},
        {"an empty record slot", [&] { list.insert(list.begin(), nullptr); }, "RCPT-1201"},
        {"a reload with new records", [&] { list = {receipt("RCPT-004")}; }, "RCPT-005"},
        {"all deleted", [&] { list.clear(); }, "RCPT-001"},
    };
    for (const auto& step : steps) {
        step.change();
        const QString next = voucher_number_after(
            kept.of(list, &ReceiptRecord::voucher_no, prefix, voucher_number_value), prefix);
        EXPECT_EQ(next, QString::fromLatin1(step.next)) << step.what;
        EXPECT_EQ(next, freshRead(list)) << step.what;
    }
}

// With the writers' change count, a list asked of again is not walked while the count, its length
// and its last record stand; any of them moving brings the walk back.
TEST(HighestNumber, WithAChangeCountFollowsTheCountAndTheListsEnd) {
    const QString prefix = QStringLiteral("RCPT-");
    List list = {receipt("RCPT-001"), receipt("RCPT-002")};
    std::uint64_t changes = 1;
    HighestNumber kept;
    const struct {
        const char* what;
        std::function<void()> change;
        const char* next;
    } steps[] = {
        {"first ask walks", [] {}, "RCPT-003"},
        {"a middle number edited without a write: the count stands for the list",
         [&] { list[0]->voucher_no = QStringLiteral("RCPT-050"); }, "RCPT-003"},
        {"the count moves", [&] { ++changes; }, "RCPT-051"},
        {"an append without a write", [&] { list.push_back(receipt("RCPT-060")); }, "RCPT-061"},
        {"the last record replaced", [&] { list.back() = receipt("RCPT-070"); }, "RCPT-071"},
        {"the last number edited", [&] { list.back()->voucher_no = QStringLiteral("RCPT-080"); },
         "RCPT-081"},
        {"the newest deleted", [&] { list.pop_back(); }, "RCPT-051"},
        {"all deleted", [&] { list.clear(); }, "RCPT-001"},
    };
    for (const auto& step : steps) {
        step.change();
        const QString next = voucher_number_after(
            kept.of(list, &ReceiptRecord::voucher_no, prefix, voucher_number_value, changes),
            prefix);
        EXPECT_EQ(next, QString::fromLatin1(step.next)) << step.what;
    }
}

// Stored numbers compare trimmed, whatever blanks an older or hand-mended file put around them;
// letter case and blanks inside still count.
TEST(VoucherNumbers, AStoredNumberIsTheNumberItTrimsTo) {
    struct Case {
        const char* stored;
        bool same;
    };
    const Case cases[] = {
        {"INV-002", true},       {" INV-002 ", true},
        {"\tINV-002\n", true},   {"\u00a0INV-002", true},
        {"INV-002\u3000", true}, {"inv-002", false},
        {"INV-0021", false},     {" INV-0021", false},
        {"INV- 002", false},     {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_voucher_number(QString::fromUtf8(c.stored), QStringLiteral("INV-002")), c.same)
            << c.stored;
    }
    EXPECT_EQ(voucher_number_key(QStringLiteral(" INV-002\t")), QStringLiteral("INV-002"));
}

}  // namespace
