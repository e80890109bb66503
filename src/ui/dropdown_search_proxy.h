// The search filter behind every side-list drop-down: lets through the entries that match the
// typed text by a small ladder of rules (prefix, word start, all words, initials, characters in
// order) and keeps them in the drop-down's own order, except that entries found only by their
// letters in order stand after every entry the search names more plainly: typing "gupta" must
// not offer "CGST OUTPUT (Duties & Taxes)" before "Gupta Stores" just because it came first.
#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ui {

class SmoothComboSearchProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit SmoothComboSearchProxy(QObject* parent = nullptr);

    // Normalises text and, when it differs from the search in force, filters all rows again.
    void set_search_text(const QString& text);
    const QString& search_text() const { return _search_text; }

    void setSourceModel(QAbstractItemModel* model) override;

    // Trimmed, lower-cased, every run of white space one blank.
    static QString normalize(const QString& text);
    // Score of a normalised row text against a normalised search and its words: 0 to 6 for a
    // match (lower is closer), 99 for none.
    static int score(const QString& row, const QString& query, const QStringList& tokens);
    // The weakest match: the search's letters found in order anywhere in the entry.
    static constexpr int kLettersInOrder = 6;

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
    // List order within each of the two tiers (plain matches, letters-in-order matches).
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // What one source row costs to score, kept between searches until the rows change: the
    // normalised text and its initials, and the score against the search in force (-1 unknown).
    struct RowEntry {
        QString text;
        QString initials;
        int score = -1;
        bool filled = false;
    };

    void dropRowCache();
    const RowEntry& rowEntry(int source_row) const;
    int scoreOf(int source_row) const;

    QString _search_text;
    QStringList _tokens;
    QStringList _wordStarts;  // " " + token, to find a token at the start of a later word
    mutable QVector<RowEntry> _score_cache;
    QMetaObject::Connection _connections[7];
};

}  // namespace ui
