/*
 * Takes the data folder's program lock at start-up and, when it cannot be had, logs the reason and
 * shows the operator a box before the caller ends. take_program_lock reports one of four states.
 * Only Taken hands the lock back. Each of the other three logs at its own level and shows its own
 * box (information, warning or critical), with the texts built by the two functions below.
 */
#include "startup/one_program.h"

#include <QDir>

#include "common/logging.h"
#include "ui/prompts.h"

namespace zubo {

namespace {
const Logger kLog("zubo.startup");
const QString kTitle = QStringLiteral("ZUBO Accounting");
}  // namespace

// The lock path is shown with the platform's separators; the computer name from the lock is
// inserted as it stands, between quotes.
QString other_computer_text(const ProgramLock& lock) {
    return QStringLiteral(
               "The books cannot be opened: the lock file %1 says that ZUBO Accounting has "
               "them open on the computer \"%2\".\n\nIf no other computer uses this data "
               "folder, remove that file; the program then starts.")
        .arg(QDir::toNativeSeparators(lock.lock_path), lock.other_computer);
}

// The folder is shown with the platform's separators, so the operator can find it as written.
QString not_writable_text(const QString& dataDir) {
    return QStringLiteral(
               "The books cannot be opened: the data folder %1 cannot be written (the disk may "
               "be full or read-only).\n\nFree some space, or make the folder writable, and "
               "start again.")
        .arg(QDir::toNativeSeparators(dataDir));
}

std::optional<ProgramLock> open_as_the_only_program(const QString& dataDir) {
    ProgramLock lock = take_program_lock(dataDir);
    switch (lock.state) {
        case ProgramLockState::Taken:
            return lock;
        case ProgramLockState::HeldElsewhere:
            kLog.info(QStringLiteral("Another program has the books open; this one ends."));
            ui::Prompts::instance().information(
                nullptr, kTitle, QStringLiteral("ZUBO Accounting is already running."));
            break;
        case ProgramLockState::OtherComputer:
            kLog.warning(QStringLiteral("The lock file %1 names the computer %2; this program "
                                        "ends.")
                             .arg(QDir::toNativeSeparators(lock.lock_path), lock.other_computer));
            ui::Prompts::instance().warning(nullptr, kTitle, other_computer_text(lock));
            break;
        case ProgramLockState::NotPossible:
            // Two programs on one books file lose saves: without the lock the books stay shut.
            kLog.error(QStringLiteral("Could not lock the books for this program (") + lock.why +
                       QStringLiteral("); this program ends."));
            ui::Prompts::instance().critical(nullptr, kTitle, not_writable_text(dataDir));
            break;
    }
    // Reached by every state but Taken, so the caller gets no lock and opens nothing.
    return std::nullopt;
}

}  // namespace zubo
