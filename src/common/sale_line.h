// One line of the sales invoice being entered: a stock item, or a ledger entered "Without
// Item". The page keeps them in entry order; the save writes them as the sale's items text, the
// tax invoice prints them, and a reprint rebuilds them from a stored invoice.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zubo {

struct SaleLineRecord {
    // "item" or "ledger". A line rebuilt from a stored invoice may leave it empty; only
    // "ledger" makes a ledger line. A reprint adds an "unitemised" line for the value the stored
    // lines do not show (see unitemised()).
    QString entry_type{QStringLiteral("item")};
    // The stock item's or the ledger's name.
    QString name;
    // The item's HSN code; "N/A" when the item has none and for a ledger line.
    QString hsn{QStringLiteral("N/A")};
    // The quantity as typed; 0 for a ledger line.
    double qty = 0.0;
    // The item's unit ("Pcs" when it has none); empty for a ledger line.
    QString unit{QStringLiteral("Pcs")};
    // The rate as typed; a ledger line's amount.
    double rate = 0.0;
    // Percent, one rate for the whole line.
    double gst_rate = 0.0;
    // Always qty x rate (a ledger line: its amount), taxable x gst_rate / 100, and their sum;
    // unrounded. recompute() keeps them so after any change.
    double taxable = 0.0;
    double gst_amt = 0.0;
    double total = 0.0;
    // The serial numbers sold on a serial-tracked item's line; no value until the save sets it.
    std::optional<QStringList> serials;

    bool isLedger() const { return entry_type == QLatin1String("ledger"); }
    bool isUnitemised() const { return entry_type == QLatin1String("unitemised"); }

    // taxable, gst_amt and total from qty, rate and gst_rate (a ledger line's taxable is its
    // amount, held in rate).
    void recompute() {
        taxable = isLedger() ? rate : qty * rate;
        gst_amt = taxable * gst_rate / 100.0;
        total = taxable + gst_amt;
    }

    static SaleLineRecord item(const QString& name, const QString& hsn, double qty,
                               const QString& unit, double rate, double gst_rate) {
        SaleLineRecord line;
        line.name = name;
        line.hsn = hsn;
        line.qty = qty;
        line.unit = unit;
        line.rate = rate;
        line.gst_rate = gst_rate;
        line.recompute();
        return line;
    }

    static SaleLineRecord ledger(const QString& name, double amount, double gst_rate) {
        SaleLineRecord line;
        line.entry_type = QStringLiteral("ledger");
        line.name = name;
        line.hsn = QStringLiteral("N/A");
        line.unit = QString();
        line.rate = amount;
        line.gst_rate = gst_rate;
        line.recompute();
        return line;
    }

    // The value of a stored invoice that its lines do not show (a sale taken from Tally keeps
    // none): no quantity or unit, HSN "N/A", and the GST amount as stored rather than worked out
    // from the rate, which is only shown. recompute() must not be called on it.
    static SaleLineRecord unitemised(const QString& description, double taxable, double gst,
                                     double gst_rate) {
        SaleLineRecord line;
        line.entry_type = QStringLiteral("unitemised");
        line.name = description;
        line.unit = QString();
        line.rate = taxable;
        line.gst_rate = gst_rate;
        line.taxable = taxable;
        line.gst_amt = gst;
        line.total = taxable + gst;
        return line;
    }
};

}  // namespace zubo
