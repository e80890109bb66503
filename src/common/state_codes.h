// The 38 GST state codes and the reverse look-up from a state name. Shared by the GST split,
// the tax invoice and the Tally interchange.
#pragma once

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace zubo {

// Code ("01".."38") to state name, in code order; the order decides the reverse look-up.
const std::vector<std::pair<QString, QString>>& STATE_CODE_MAP();

// The state name of a code, or empty text.
QString stateNameForCode(const QString& code);

// Trimmed, lower-cased state name to code. Built by walking STATE_CODE_MAP in order, so a name
// listed twice keeps its later code (Andhra Pradesh gives "37").
const QHash<QString, QString>& STATE_NAME_TO_CODE();

// The code of a state name (trimmed, any case), or empty text.
QString stateCodeForName(const QString& name);

}  // namespace zubo
