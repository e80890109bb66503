// The rules of the ledger master that need no window: the 28 groups and the balance side each
// implies, which detail fields a group has, how many columns the detail grid gets, reading the
// opening amount, building a record from the form's texts, the texts the ledger lists show and
// the search rule of both lists.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "common/master_bounds.h"
#include "common/records.h"

namespace masters {

// The 28 groups the masters offer, in their fixed order; the first is the default.
const QStringList& group_options();

// "DR" or "CR" for a group name, compared exactly (case and blanks count). Assets and expenses
// are debit balances, liabilities, capital and income credit ones; anything unknown (an empty
// text, a group brought from a Tally file) is "DR".
QString get_closing_balance(const QString& group);

// "Regular", "Composition", "Unregistered".
const QStringList& gst_type_options();

// Which detail fields a group shows, by exact name.
enum class LedgerDetailKind { None, Bank, Party };
LedgerDetailKind ledger_detail_kind(const QString& group);

// Two columns from 760 pixels of detail-area width, else one. The width is compared as it is,
// not scaled; an area without a width yet (width <= 0) is decided by the fallback width.
inline constexpr int kTwoColumnWidth = 760;
int details_column_count(int area_width, int fallback_width);

// The opening amount typed by the operator and what is said of one it refuses (master_bounds).
using zubo::opening_amount_refused;
using zubo::parse_opening_amount;

// The texts of a ledger form, as its fields hold them.
struct LedgerFormTexts {
    QString name;
    QString group;
    QString side;  // the side label's text
    QString amount;
    QString bank_account;
    QString bank_branch;
    QString bank_ifsc;
    QString address;
    QString state;
    QString gst_number;
    QString gst_type;
    // The quick ledger dialog takes only a sign, digits and a point for its amount.
    bool plain_amount = false;
};

// Why a form gives no record.
enum class LedgerFormProblem { None, EmptyName, UnreadableAmount };

struct LedgerFromForm {
    LedgerFormProblem problem = LedgerFormProblem::None;
    zubo::LedgerPtr record;  // set when problem is None
};

// A new ledger from the Create form: the side and the amount are both its opening and its
// running balance. Every detail field is kept whatever the group, trimmed; the group and the
// GST type are taken as shown. Nothing else is checked (no GSTIN, IFSC or state test).
LedgerFromForm build_new_ledger(const LedgerFormTexts& form);
// An altered ledger from the Amend form: the same, except that the running balance (side and
// amount) is copied from the ledger it replaces; the saver (replace_ledger) moves it by the change
// of the opening.
LedgerFromForm build_altered_ledger(const LedgerFormTexts& form, const zubo::LedgerRecord& current);

// An amount with two decimals; absent or empty is 0.00, and a stored text that is no number is
// shown as it is (trimmed) rather than as a made-up 0.00.
QString two_decimals_text(const QVariant& amount);

// "DR 150.00": the side ("DR" when absent) and the amount with two decimals (absent or empty
// is 0). The side comes first here, unlike the pick lists' "150.00 DR".
QString opening_balance_text(const zubo::LedgerRecord& ledger);
QString closing_balance_text(const zubo::LedgerRecord& ledger);
// The Display table's Details cell: the bank trio for "Bank Accounts", the party fields for
// "Sundry Debtors" and "Sundry Creditors", empty for any other group.
QString ledger_details_text(const zubo::LedgerRecord& ledger);

// The search rule of both ledger lists: every query word occurs somewhere in the row's text,
// or the initials of the row's words begin with the query (so "sbi" finds "State Bank India").
// Both sides are trimmed, lower-cased and have their runs of white space made one blank; an
// empty query matches every row.
bool text_matches_search(const QString& text, const QString& query);

}  // namespace masters
