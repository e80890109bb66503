// The start of a program on the books of this installation.
#pragma once

#include <QString>
#include <optional>

#include "store/program_lock.h"

namespace zubo {

// Takes the data folder's lock, kept by the caller for as long as the books may be open. When it
// cannot be taken, says why in a box and returns none, and the caller ends before it opens
// anything: another program here has the books ("ZUBO Accounting is already running."), the lock
// file names another computer (the box names the file and how to start when that is stale), or
// the data folder cannot be written (a full disk, a read-only folder).
std::optional<ProgramLock> open_as_the_only_program(const QString& dataDir);

// The boxes' texts when the lock names another computer, and when it cannot be written.
QString other_computer_text(const ProgramLock& lock);
QString not_writable_text(const QString& dataDir);

}  // namespace zubo
