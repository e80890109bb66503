/*
 * Finds or makes the state object kept as a direct child of a drop-down, and sets its
 * search-suppression flag for a scope.
 */
#include "ui/dropdown_state.h"

namespace ui {

TallyComboState::TallyComboState(QComboBox* c) : QObject(c), combo(c) {
    setObjectName(QStringLiteral("_tally_state"));
}

TallyComboState* tally_state(QComboBox* combo, bool create) {
    if (!combo) return nullptr;
    auto* st = combo->findChild<TallyComboState*>(QString(), Qt::FindDirectChildrenOnly);
    if (st || !create) return st;
    return new TallyComboState(combo);
}

SuppressSearch::SuppressSearch(QComboBox* combo) : state_(tally_state(combo)) {
    if (state_) {
        // Keeping the earlier value means an inner scope ends without clearing an outer scope's
        // suppression.
        previous_ = state_->_tally_suppress_search;
        state_->_tally_suppress_search = true;
    }
}

SuppressSearch::~SuppressSearch() {
    if (state_) state_->_tally_suppress_search = previous_;
}

}  // namespace ui
