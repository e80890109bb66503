// The records tests build their books from: ledgers and stock items with the fields the
// postings and pick lists read, and nothing a test did not ask for beyond that.
#pragma once

#include <QString>

#include "common/records.h"

namespace testing_support {

// A ledger whose opening and closing balance are both `amount` on `side`, of GST type
// "Regular"; the GSTIN and state only where given.
inline zubo::LedgerPtr makeLedger(const QString& name, const QString& group, double amount = 0.0,
                                  const QString& side = QStringLiteral("DR"),
                                  const QString& gstin = QString(),
                                  const QString& state = QString()) {
    auto l = std::make_shared<zubo::LedgerRecord>();
    l->name = name;
    l->group = group;
    l->opening_type = side;
    l->opening_amount = amount;
    l->closing_type = side;
    l->closing_amount = amount;
    if (!gstin.isEmpty()) l->gst_number = gstin;
    if (!state.isEmpty()) l->state = state;
    l->gst_type = QStringLiteral("Regular");
    return l;
}

// A stock item counted in PCS with `qty` in hand at the GST rate `gst`; serials tracked on
// request.
inline zubo::InventoryItemPtr makeItem(const QString& name, const QString& qty,
                                       const QString& gst = QStringLiteral("18%"),
                                       bool tracked = false) {
    auto i = std::make_shared<zubo::InventoryItemRecord>();
    i->name = name;
    i->unit = QStringLiteral("PCS");
    i->gst = gst;
    i->opening_qty = qty;
    i->track_serials = tracked ? QStringLiteral("1") : QStringLiteral("0");
    return i;
}

// The item with a purchase price and an HSN code, each only where given.
inline zubo::InventoryItemPtr priced(zubo::InventoryItemPtr item, const QString& price,
                                     const QString& hsn = QString()) {
    if (!price.isEmpty()) item->purchase_price = price;
    if (!hsn.isEmpty()) item->hsn_code = hsn;
    return item;
}

}  // namespace testing_support
