#include "shell/dashboard_widget.h"

#include "startup/app_setup.h"
#include "ui/scaling.h"
#include "ui/tally_dropdown.h"

#include <QComboBox>
#include <QCompleter>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

DashboardWidget::DashboardWidget(const QVariantMap& user_data,
                                 std::function<void()> logout_callback_in, QWidget* parent)
    // The session record is normalised first; the books then fix the data-folder paths and
    // create the folder.
    : QWidget(parent),
      books_(std::make_unique<zubo::Books>(zubo::_normalize_user_session(user_data))),
      user(books_->user),
      logout_callback(std::move(logout_callback_in)),
      data_root(books_->data_root),
      data_dir(books_->data_dir),
      db_path(books_->db_path),
      instance_meta_path(books_->instance_meta_path),
      ledgers(books_->ledgers),
      inventory_items(books_->inventory_items),
      receipts(books_->receipts),
      payments(books_->payments),
      journal_entries(books_->journal_entries),
      stock_journals(books_->stock_journals),
      purchases(books_->purchases),
      sales(books_->sales),
      debit_notes(books_->debit_notes),
      credit_notes(books_->credit_notes) {
    setObjectName(QStringLiteral("DashboardWidget"));
    ico_path = zubo::ico_path();
    setWindowIcon(QIcon(ico_path));

    books_->init_database();
    // Ledgers first (with their indexes and the default ledgers), stock items last.
    books_->loadAll();

    dark_mode = ui::load_theme_setting();
    init_ui();
}

DashboardWidget::~DashboardWidget() { close_books(); }

void DashboardWidget::close_books() {
    if (books_) books_->close();
}

void DashboardWidget::init_ui() {
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Work area placeholder"), this);
    title->setObjectName(QStringLiteral("placeholderTitle"));
    auto* note = new QLabel(
        QStringLiteral("Signed in as %1. The sidebar and the pages are not built yet.")
            .arg(user.value(QStringLiteral("email")).toString().toHtmlEscaped()),
        this);
    note->setWordWrap(true);
    auto* logout = new QPushButton(QStringLiteral("Logout"), this);
    logout->setObjectName(QStringLiteral("logoutButton"));
    connect(logout, &QPushButton::clicked, this, [this] {
        if (logout_callback) logout_callback();
    });
    layout->addStretch(1);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(note, 0, Qt::AlignHCenter);
    layout->addWidget(logout, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

bool DashboardWidget::_set_combo_items_if_changed(QComboBox* combo,
                                                  const std::vector<zubo::ComboEntry>& items,
                                                  const QString& cache_key) {
    if (!combo) return false;
    const QStringList signature = zubo::entriesSignature(items);
    const auto cached = _ui_refresh_cache.constFind(cache_key);
    if (cached != _ui_refresh_cache.constEnd() && *cached == signature) return false;

    const QString previous = combo->currentText();
    {
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (const zubo::ComboEntry& entry : items) combo->addItem(entry.first, entry.second);
        if (!previous.isEmpty()) {
            const int index = combo->findText(previous, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0) {
                combo->setCurrentIndex(index);
            } else if (combo->isEditable()) {
                combo->setEditText(previous);
            }
        }
        if (QCompleter* completer = combo->completer()) completer->setModel(combo->model());
        ui::ensure_tally_dropdown_support(combo);
    }
    _ui_refresh_cache.insert(cache_key, signature);
    return true;
}
