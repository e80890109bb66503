// The records of the company books: one struct per table, each field named after its column
// (the ledger's `group` is the column `group_name`). Fields hold values exactly as the database
// gave them: a REAL column comes back as a double, TEXT as a QString, and SQL NULL as an invalid
// QVariant ("no value"). Test for no value with isValid(), never isNull(): in Qt 5 an empty
// QString reads as null too.
//
// A freshly made record holds the defaults that the savers write for a value that was never
// set, so a record built field by field (the Tally import, a voucher page) stores correctly.
// Lists hold records through shared pointers: postings change the record in the list, and a
// record taken before a reload stays a valid (if detached) object.
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <vector>

namespace zubo {

// Text of a stored value: empty for no value.
QString textOf(const QVariant& value);
// A stored amount as a number: no value and empty (or blank) text count as 0; a text that is no
// plain number (parseNumber: "nan", "inf" and "1,000" included) or a non-finite value throws
// ZuboError, since posting with it would give wrong books. -0 gives 0.
double numberOf(const QVariant& value);
// True when the value is no value or empty text.
bool isBlank(const QVariant& value);

// Every record keeps its row's `id` (no value until it is first written); the row writers find
// the row by it. Ledgers and stock items also carry `touched`, set by a posting or a stock move
// and cleared when the row is written, so a save writes only the rows it changed.
struct LedgerRecord {
    QVariant id;
    bool touched = false;
    QVariant name{QStringLiteral("")};
    QVariant group{QStringLiteral("")};
    QVariant opening_type{QStringLiteral("")};
    QVariant opening_amount{0.0};
    QVariant closing_type{QStringLiteral("")};
    QVariant closing_amount{0.0};
    QVariant bank_account{QStringLiteral("")};
    QVariant bank_branch{QStringLiteral("")};
    QVariant bank_ifsc{QStringLiteral("")};
    QVariant address{QStringLiteral("")};
    QVariant state{QStringLiteral("")};
    QVariant gst_number{QStringLiteral("")};
    QVariant gst_type{QStringLiteral("")};
};

// All fields are text, quantities and prices included.
struct InventoryItemRecord {
    QVariant id;
    bool touched = false;
    QVariant name{QStringLiteral("")};
    QVariant hsn_code{QStringLiteral("")};
    QVariant purchase_price{QStringLiteral("")};
    QVariant description{QStringLiteral("")};
    QVariant unit{QStringLiteral("")};
    QVariant gst{QStringLiteral("")};
    QVariant opening_qty{QStringLiteral("")};
    QVariant track_serials{QStringLiteral("0")};
};

// A row of `inventory_serials`; the registry works on the table directly and keeps no list.
struct InventorySerialRecord {
    QVariant item_name{QStringLiteral("")};
    QVariant serial_no{QStringLiteral("")};
    QVariant status{QStringLiteral("available")};
    QVariant purchase_invoice{QStringLiteral("")};
    QVariant sales_invoice{QStringLiteral("")};
    QVariant purchase_date{QStringLiteral("")};
    QVariant sales_date{QStringLiteral("")};
};

// Sales and both note kinds keep their row's `id` and, in `extra`, any column the current
// schema does not name (older files' `voucher_no`, `payment_mode`, `total_amount`). Neither is
// ever written back.
struct SaleRecord {
    QVariant id;
    QVariant invoice_no{QStringLiteral("")};
    QVariant customer{QStringLiteral("")};
    QVariant taxable_amount{0.0};
    QVariant gst_amount{0.0};
    QVariant round_off{0.0};
    QVariant total_amount{0.0};  // the net
    QVariant date{QStringLiteral("")};
    QVariant items{QStringLiteral("")};
    QVariant payment_mode{QStringLiteral("Credit")};
    QVariant narration{QStringLiteral("")};
    // The cash or bank ledger that took a Cash or Bank voucher's side; no value for a Credit
    // voucher and for vouchers stored before it was kept. Only the reversal reads it.
    QVariant settlement_ledger;
    // Where the GST went when the voucher was saved: "IGST" or "CGST_SGST" (voucher_entries.h).
    // No value only in a hand-edited file; its readers then take the party master's split.
    QVariant gst_split;
    // The party's state and GSTIN as its master held them when the voucher was saved (empty
    // text for a party without a ledger), so that the export names the state the voucher was
    // taxed under after the party moved. No value only in a hand-edited file; its readers then
    // take the party master's.
    QVariant party_state;
    QVariant party_gstin;
    QVariantMap extra;
};

struct PurchaseRecord {
    QVariant id;
    QVariant invoice_no{QStringLiteral("")};
    QVariant supplier{QStringLiteral("")};
    QVariant payment_mode{QStringLiteral("")};
    QVariant date{QStringLiteral("")};
    QVariant taxable_amount{0.0};
    QVariant gst_amount{0.0};
    QVariant round_off{0.0};
    QVariant net_amount{0.0};
    QVariant items{QStringLiteral("")};
    QVariant narration{QStringLiteral("")};
    QVariant settlement_ledger;
    QVariant gst_split;
    QVariant party_state;
    QVariant party_gstin;
};

struct DebitNoteRecord {
    QVariant id;
    QVariant note_no{QStringLiteral("")};
    QVariant supplier{QStringLiteral("")};
    QVariant mode{QStringLiteral("")};
    QVariant date{QStringLiteral("")};
    QVariant taxable_amount{0.0};
    QVariant gst_amount{0.0};
    QVariant round_off{0.0};
    QVariant net_amount{0.0};
    QVariant items{QStringLiteral("")};
    QVariant narration{QStringLiteral("")};
    QVariant original_invoice_no{QStringLiteral("")};
    QVariant original_invoice_date{QStringLiteral("")};
    QVariant settlement_ledger;
    QVariant gst_split;
    QVariant party_state;
    QVariant party_gstin;
    QVariantMap extra;
};

struct CreditNoteRecord {
    QVariant id;
    QVariant note_no{QStringLiteral("")};
    QVariant customer{QStringLiteral("")};
    QVariant mode{QStringLiteral("")};
    QVariant date{QStringLiteral("")};
    QVariant taxable_amount{0.0};
    QVariant gst_amount{0.0};
    QVariant round_off{0.0};
    QVariant net_amount{0.0};
    QVariant items{QStringLiteral("")};
    QVariant narration{QStringLiteral("")};
    QVariant original_invoice_no{QStringLiteral("")};
    QVariant original_invoice_date{QStringLiteral("")};
    QVariant settlement_ledger;
    QVariant gst_split;
    QVariant party_state;
    QVariant party_gstin;
    QVariantMap extra;
};

struct ReceiptRecord {
    QVariant id;
    QVariant voucher_no{QStringLiteral("")};
    QVariant received_from{QStringLiteral("")};
    QVariant amount{0.0};
    QVariant deposit_to{QStringLiteral("")};
    QVariant date{QStringLiteral("")};
    QVariant narration{QStringLiteral("")};
};

struct PaymentRecord {
    QVariant id;
    QVariant voucher_no{QStringLiteral("")};
    QVariant pay_to{QStringLiteral("")};
    QVariant amount{0.0};
    QVariant payment_from{QStringLiteral("")};
    QVariant date{QStringLiteral("")};
    QVariant narration{QStringLiteral("")};
};

// One row per debit and credit pair of a journal voucher.
struct JournalEntryRecord {
    QVariant id;
    QVariant voucher_no{QStringLiteral("")};
    QVariant debit_ledger{QStringLiteral("")};
    QVariant credit_ledger{QStringLiteral("")};
    QVariant amount{0.0};
    QVariant date{QStringLiteral("")};
    QVariant narration{QStringLiteral("")};
};

// One line of a stock journal's consumption or production list, as its JSON object holds it.
struct StockJournalLine {
    QVariant name;
    QVariant qty;
    QVariant rate;
};

struct StockJournalRecord {
    QVariant id;
    QVariant voucher_no{QStringLiteral("")};
    QVariant date{QStringLiteral("")};
    QVariant narration{QStringLiteral("")};
    std::vector<StockJournalLine> consumption_items;
    std::vector<StockJournalLine> production_items;
};

struct AnnouncementRecord {
    QVariant title{QStringLiteral("")};
    QVariant message{QStringLiteral("")};
    QVariant date{QStringLiteral("")};
    QVariant type{QStringLiteral("info")};
};

using LedgerPtr = std::shared_ptr<LedgerRecord>;
using InventoryItemPtr = std::shared_ptr<InventoryItemRecord>;
using SalePtr = std::shared_ptr<SaleRecord>;
using PurchasePtr = std::shared_ptr<PurchaseRecord>;
using DebitNotePtr = std::shared_ptr<DebitNoteRecord>;
using CreditNotePtr = std::shared_ptr<CreditNoteRecord>;
using ReceiptPtr = std::shared_ptr<ReceiptRecord>;
using PaymentPtr = std::shared_ptr<PaymentRecord>;
using JournalEntryPtr = std::shared_ptr<JournalEntryRecord>;
using StockJournalPtr = std::shared_ptr<StockJournalRecord>;

// The record as column-name (the ledger's "group" included) to value, for signatures, logs and
// tests. Lines of a stock journal come out as lists of maps.
QVariantMap toMap(const LedgerRecord& r);
QVariantMap toMap(const InventoryItemRecord& r);
QVariantMap toMap(const SaleRecord& r);
QVariantMap toMap(const PurchaseRecord& r);
QVariantMap toMap(const DebitNoteRecord& r);
QVariantMap toMap(const CreditNoteRecord& r);
QVariantMap toMap(const ReceiptRecord& r);
QVariantMap toMap(const PaymentRecord& r);
QVariantMap toMap(const JournalEntryRecord& r);
QVariantMap toMap(const StockJournalRecord& r);
QVariantMap toMap(const StockJournalLine& r);

}  // namespace zubo

// Pick-list entries and list rows carry their record as item data.
Q_DECLARE_METATYPE(zubo::LedgerPtr)
Q_DECLARE_METATYPE(zubo::InventoryItemPtr)
Q_DECLARE_METATYPE(zubo::SalePtr)
Q_DECLARE_METATYPE(zubo::PurchasePtr)
Q_DECLARE_METATYPE(zubo::DebitNotePtr)
Q_DECLARE_METATYPE(zubo::CreditNotePtr)
Q_DECLARE_METATYPE(zubo::ReceiptPtr)
Q_DECLARE_METATYPE(zubo::PaymentPtr)
Q_DECLARE_METATYPE(zubo::JournalEntryPtr)
Q_DECLARE_METATYPE(zubo::StockJournalPtr)
