// The period dialog of the vouchers export: all vouchers, or a from and a to date.
#pragma once

#include <QDate>
#include <QDialog>

#include "interchange/tally_export.h"

class QCheckBox;
class QDateEdit;
class QDialogButtonBox;

namespace interchange {

struct ExportRangeChoice {
    enum class Kind { Cancelled, All, Period };
    Kind kind = Kind::Cancelled;
    zubo::interchange::ExportPeriod period;
};

class ExportRangeDialog : public QDialog {
    Q_OBJECT
public:
    ExportRangeDialog(const QDate& today, QWidget* parent = nullptr);
    // The outcome once closed.
    ExportRangeChoice choice() const;
    // OK: a date still being typed is ended first (a half-typed one is refused with its box);
    // a from date after the to date warns and keeps the dialog open with its values.
    void accept() override;

    QCheckBox* export_all = nullptr;
    QDateEdit* from_date = nullptr;
    QDateEdit* to_date = nullptr;
    QDialogButtonBox* buttons = nullptr;
};

// Shows the dialog modally: cancelled, all vouchers, or the period.
ExportRangeChoice ask_export_date_range(QWidget* parent, const QDate& today);

}  // namespace interchange
