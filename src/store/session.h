// The session record and the signatures of pick-list entries: the work area's helpers that need
// no widget.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <utility>
#include <vector>

namespace zubo {

// A copy of the sign-in reply made ready for its readers: a nested "user" map merged in without
// overwriting, and an empty "email", "mobile" or "firm_name" taken from the first non-empty of
// its fallback keys. No value gives an empty record; the caller's map is not changed.
QVariantMap _normalize_user_session(const QVariant& user);

// One pick-list entry: its label and its item data (a record, the End-of-List marker map, or
// another value).
using ComboEntry = std::pair<QString, QVariant>;

// What a pick list was filled with, so that a refill can be skipped when nothing shown changed.
// A record (or any map) counts by its name when it has one, else by all its members; any other
// value by its kind and text.
QString dataSignature(const QVariant& data);
QStringList entriesSignature(const std::vector<ComboEntry>& entries);

// Which party entry a reopened voucher chooses: the first whose ledger name equals the stored
// party (trimmed, ignoring case), else the first whose text begins with it (ignoring case);
// -1 when none. `names` are the entries' ledger names, `texts` their shown texts.
int choose_customer_entry(const QStringList& names, const QStringList& texts,
                          const QString& stored_customer);

}  // namespace zubo
