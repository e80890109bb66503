// The boxes around deleting a stored voucher: the "Confirm Delete" question, the failure box and
// the "Deleted" box. The reversal itself is zubo::Books::delete_transaction.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace zubo {
class Books;
}

namespace ui {

// With confirm, asks "Confirm Delete" (No is the default) once the voucher is found; then
// reverses and deletes it in one transaction and runs `refresh` (the global refresh). Any
// failure shows "Error" / "Failed to delete: " and the error, whether asked or not; a voucher
// that is not stored (or an unknown kind) changes nothing and says so only when confirming.
// With confirm, success ends with "Deleted". True when the voucher was deleted: a refresh that
// fails afterwards gets its own "Refresh Error" box but does not undo the deletion's success.
bool delete_voucher(QWidget* parent, zubo::Books& books, const QString& row_type,
                    const QString& ref_no, bool confirm, const std::function<void()>& refresh);

}  // namespace ui
