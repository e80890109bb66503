#include "startup/one_program.h"

#include "common/logging.h"
#include "ui/prompts.h"

namespace zubo {

namespace {
const Logger kLog("zubo.startup");
}

std::optional<ProgramLock> open_as_the_only_program(const QString& dataDir) {
    ProgramLock lock = take_program_lock(dataDir);
    switch (lock.state) {
        case ProgramLockState::Taken:
            break;
        case ProgramLockState::HeldElsewhere:
            kLog.info(QStringLiteral("Another program has the books open; this one ends."));
            ui::Prompts::instance().information(
                nullptr, QStringLiteral("ZUBO Accounting"),
                QStringLiteral("ZUBO Accounting is already running."));
            return std::nullopt;
        case ProgramLockState::NotPossible:
            kLog.warning(QStringLiteral("Could not lock the books for this program: ") + lock.why);
            break;
    }
    return lock;
}

}  // namespace zubo
