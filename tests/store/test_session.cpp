// The session record's normalisation and the pick-list signatures.
#include <gtest/gtest.h>

#include <memory>

#include "common/records.h"
#include "store/session.h"

using namespace zubo;

namespace {

// Each row feeds one reply map to _normalize_user_session and checks a single key of the result.
// Together the rows fix the order of work: nested "user" members are merged first, and only where
// the top level lacks the key. Fallbacks then fill a key whose text is empty, trying company_name,
// business_name and name in turn. A key holding blanks counts as filled.
TEST(Session, NormalisationMergesTheNestedUserAndFillsFromFallbacks) {
    struct Row {
        const char* what;
        QVariantMap reply;
        const char* key;
        // An invalid QVariant marks a row whose key must be absent, so the loop checks it with
        // contains(); value() on a missing key would also give an invalid QVariant and could not
        // tell the two cases apart.
        QVariant expected;  // invalid: the key stays missing
    };
    // One nested map serves several rows: its gstin shows that a missing member is merged, and its
    // firm_name shows that an empty top-level firm_name is not replaced by the nested one.
    const QVariantMap nestedFirm{{"firm_name", "Nested Firm"}, {"gstin", "08ABC"}};
    const std::vector<Row> rows = {
        {"an empty firm name is not replaced by the nested one",
         {{"firm_name", ""}, {"user", nestedFirm}, {"business_name", "Biz"}},
         "firm_name",
         "Biz"},
        {"nested members are merged when missing", {{"user", nestedFirm}}, "gstin", "08ABC"},
        {"a merged nested firm name counts as present",
         {{"user", nestedFirm}},
         "firm_name",
         "Nested Firm"},
        {"fallbacks may come from the nested map",
         {{"firm_name", ""}, {"user", QVariantMap{{"company_name", "From Inner"}}}},
         "firm_name",
         "From Inner"},
        {"fallbacks in order",
         {{"company_name", ""}, {"business_name", "B"}, {"name", "N"}},
         "firm_name",
         "B"},
        {"mobile from phone", {{"phone", "98290"}}, "mobile", "98290"},
        {"mobile from mobile_no when phone is empty",
         {{"phone", ""}, {"mobile_no", "99999"}},
         "mobile",
         "99999"},
        {"blanks count as a value", {{"email", "   "}, {"user_email", "x@y.in"}}, "email", "   "},
        {"email from login_email",
         {{"email", QVariant()}, {"login_email", "l@y.in"}},
         "email",
         "l@y.in"},
        {"no fallback leaves the key as it was", {{"email", ""}}, "email", ""},
        {"no fallback and no key: still missing", {{"status", "success"}}, "mobile", QVariant()},
        {"the nested member stays", {{"user", nestedFirm}}, "user", nestedFirm},
    };
    for (const Row& row : rows) {
        const QVariantMap session = _normalize_user_session(row.reply);
        const QString key = QString::fromLatin1(row.key);
        if (!row.expected.isValid()) {
            EXPECT_FALSE(session.contains(key)) << row.what;
        } else {
            EXPECT_EQ(session.value(key), row.expected) << row.what;
        }
    }
    // A QVariant holding no map normalises to an empty map rather than failing.
    EXPECT_TRUE(_normalize_user_session(QVariant()).isEmpty());
    const QVariantMap original{{"firm_name", ""}, {"name", "N"}};
    // The return value is dropped; only the input map's state afterwards is checked, and its empty
    // firm_name must survive although "name" would fill it as a fallback.
    _normalize_user_session(original);
    EXPECT_EQ(original.value(QStringLiteral("firm_name")).toString(), QString())
        << "the caller's map is not changed";
}

// The rows show what entriesSignature compares: an entry's label and the name inside a ledger
// record, but not the record object or its balance; a map's members; and a plain value's type, so
// text "1" differs from the number 1, and an invalid value differs from empty text. The order of
// entries is part of the signature.
TEST(Session, SignaturesTellEntriesApartByLabelNameAndValue) {
    auto ledger = [](const char* name, double balance) {
        auto l = std::make_shared<LedgerRecord>();
        l->name = QString::fromLatin1(name);
        l->closing_amount = balance;
        return QVariant::fromValue(l);
    };
    const QVariantMap endOfList{{"_entry_action", "end_of_list"}};
    struct Row {
        const char* what;
        std::vector<ComboEntry> a;
        std::vector<ComboEntry> b;
        bool same;
    };
    const std::vector<Row> rows = {
        {"new record objects with the same name",
         {{"CASH", ledger("CASH", 1)}},
         {{"CASH", ledger("CASH", 2)}},
         true},
        {"another name", {{"X", ledger("CASH", 1)}}, {{"X", ledger("BANK", 1)}}, false},
        {"another label",
         {{"CASH (Bal: 1.00 DR)", ledger("CASH", 1)}},
         {{"CASH (Bal: 2.00 DR)", ledger("CASH", 1)}},
         false},
        {"marker maps by their members",
         {{"End of List", endOfList}},
         {{"End of List", QVariantMap(endOfList)}},
         true},
        {"text and number of one value", {{"a", QStringLiteral("1")}}, {{"a", 1.0}}, false},
        {"no value and empty text", {{"a", QVariant()}}, {{"a", QStringLiteral("")}}, false},
        {"numbers of different value", {{"a", 1.0}}, {{"a", 2.0}}, false},
        {"order counts", {{"a", 1}, {"b", 2}}, {{"b", 2}, {"a", 1}}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(entriesSignature(row.a) == entriesSignature(row.b), row.same) << row.what;
    }
}

}  // namespace
