#include "ui/dropdown_search_proxy.h"

#include <algorithm>

namespace ui {

namespace {

QString initialsOf(const QString& normalized) {
    QString out;
    bool atWordStart = true;
    for (const QChar c : normalized) {
        if (c == QLatin1Char(' ')) {
            atWordStart = true;
        } else if (atWordStart) {
            out += c;
            atWordStart = false;
        }
    }
    return out;
}

bool startsSomeWord(const QString& row, const QString& token, const QString& blankToken) {
    return row.startsWith(token) || row.contains(blankToken);
}

// Characters of query found in row in the same order, not necessarily adjacent.
bool isSubsequence(const QString& query, const QString& row) {
    int at = 0;
    const int n = row.size();
    for (const QChar c : query) {
        while (at < n && row.at(at) != c) ++at;
        if (at == n) return false;
        ++at;
    }
    return true;
}

constexpr int kLettersInOrder = SmoothComboSearchProxy::kLettersInOrder;

int scoreWith(const QString& row, const QString& initials, const QString& query,
              const QStringList& tokens, const QStringList& wordStarts) {
    if (tokens.isEmpty()) return 0;
    if (row.isEmpty()) return 99;
    if (row == query) return 0;
    if (row.startsWith(query)) return 1;
    // A word holds no blank, so a search with a blank never starts a single word.
    if (!query.contains(QLatin1Char(' ')) && row.contains(QLatin1Char(' ') + query)) return 2;
    bool allStartWords = true;
    bool allOccur = true;
    for (int i = 0; i < tokens.size(); ++i) {
        if (!startsSomeWord(row, tokens.at(i), wordStarts.at(i))) allStartWords = false;
        if (!row.contains(tokens.at(i))) {
            allOccur = false;
            break;
        }
    }
    if (allOccur && allStartWords) return 3;
    if (allOccur) return 4;
    if (initials.startsWith(query)) return 5;
    if (query.size() >= 3 && isSubsequence(query, row)) return kLettersInOrder;
    return 99;
}

QStringList blankPrefixed(const QStringList& tokens) {
    QStringList out;
    out.reserve(tokens.size());
    for (const QString& t : tokens) out << QLatin1Char(' ') + t;
    return out;
}

}  // namespace

SmoothComboSearchProxy::SmoothComboSearchProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setFilterKeyColumn(0);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setDynamicSortFilter(false);
}

QString SmoothComboSearchProxy::normalize(const QString& text) {
    return text.simplified().toLower();
}

int SmoothComboSearchProxy::score(const QString& row, const QString& query,
                                  const QStringList& tokens) {
    return scoreWith(row, initialsOf(row), query, tokens, blankPrefixed(tokens));
}

void SmoothComboSearchProxy::set_search_text(const QString& text) {
    const QString normalized = normalize(text);
    if (normalized == _search_text) return;
    _search_text = normalized;
    _tokens = normalized.isEmpty() ? QStringList()
                                   : normalized.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    _wordStarts = blankPrefixed(_tokens);
    for (RowEntry& entry : _score_cache) entry.score = -1;
    // Sorting costs a comparison pass the plain list order does not need, so it is switched on
    // only when a letters-in-order match stands before a plainer one. The rows are scored here
    // once; the filter below reads the cached scores.
    bool tiered = false;
    if (!_tokens.isEmpty() && sourceModel()) {
        bool weakSeen = false;
        const int rows = sourceModel()->rowCount();
        for (int r = 0; r < rows && !tiered; ++r) {
            const int s = scoreOf(r);
            if (s == kLettersInOrder)
                weakSeen = true;
            else if (s < 99 && weakSeen)
                tiered = true;
        }
    }
    // Switching the sort reorders the previous search's rows; the rebuild below then filters
    // and, when tiered, sorts the new ones.
    if (tiered != (sortColumn() == 0)) sort(tiered ? 0 : -1);
    // One rebuild of the mapping with a single layout change. Refiltering in place emits a row
    // insertion or removal per run of changed rows, each costing a pass over the mapping: on a
    // list of thousands of ledgers that is several times slower per keystroke.
    invalidate();
}

void SmoothComboSearchProxy::setSourceModel(QAbstractItemModel* model) {
    for (auto& c : _connections) QObject::disconnect(c);
    dropRowCache();
    if (model) {
        // Connected before the base class connects its own handlers, so the cache is dropped
        // before the base class filters inserted or changed rows.
        int i = 0;
        _connections[i++] = connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                    &SmoothComboSearchProxy::dropRowCache);
        _connections[i++] = connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                    &SmoothComboSearchProxy::dropRowCache);
        _connections[i++] = connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this,
                                    &SmoothComboSearchProxy::dropRowCache);
        _connections[i++] = connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                                    &SmoothComboSearchProxy::dropRowCache);
        _connections[i++] = connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                    &SmoothComboSearchProxy::dropRowCache);
        _connections[i++] = connect(model, &QAbstractItemModel::dataChanged, this,
                                    &SmoothComboSearchProxy::dropRowCache);
        _connections[i++] =
            connect(model, &QObject::destroyed, this, &SmoothComboSearchProxy::dropRowCache);
    }
    QSortFilterProxyModel::setSourceModel(model);
}

void SmoothComboSearchProxy::dropRowCache() {
    if (!_score_cache.isEmpty()) _score_cache.clear();
}

const SmoothComboSearchProxy::RowEntry& SmoothComboSearchProxy::rowEntry(int source_row) const {
    if (_score_cache.size() <= source_row) {
        const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
        _score_cache.resize(std::max(rows, source_row + 1));
    }
    RowEntry& entry = _score_cache[source_row];
    if (!entry.filled) {
        const QModelIndex index = sourceModel()->index(source_row, 0);
        entry.text = normalize(index.data(Qt::DisplayRole).toString());
        entry.initials = initialsOf(entry.text);
        entry.filled = true;
    }
    return entry;
}

int SmoothComboSearchProxy::scoreOf(int source_row) const {
    RowEntry& entry = const_cast<RowEntry&>(rowEntry(source_row));
    if (entry.score < 0)
        entry.score = scoreWith(entry.text, entry.initials, _search_text, _tokens, _wordStarts);
    return entry.score;
}

bool SmoothComboSearchProxy::filterAcceptsRow(int source_row,
                                              const QModelIndex& source_parent) const {
    if (_tokens.isEmpty()) return true;
    if (source_parent.isValid() || !sourceModel()) return false;
    return scoreOf(source_row) < 99;
}

bool SmoothComboSearchProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    if (!_tokens.isEmpty() && !left.parent().isValid() && !right.parent().isValid()) {
        const bool leftWeak = scoreOf(left.row()) == kLettersInOrder;
        const bool rightWeak = scoreOf(right.row()) == kLettersInOrder;
        if (leftWeak != rightWeak) return rightWeak;
    }
    return left.row() < right.row();
}

}  // namespace ui
