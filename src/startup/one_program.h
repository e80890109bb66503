// The start of a program on the books of this installation.
#pragma once

#include <QString>
#include <optional>

#include "store/program_lock.h"

namespace zubo {

// Takes the data folder's lock, kept by the caller for the program's life. When another program
// has the books, says "ZUBO Accounting is already running." and returns none: the caller ends.
// A lock that cannot be made at all is logged and the program goes on; opening the books then
// names what is wrong with the folder.
std::optional<ProgramLock> open_as_the_only_program(const QString& dataDir);

}  // namespace zubo
