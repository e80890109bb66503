#include "store/long_change.h"

#include "common/errors.h"
#include "common/logging.h"
#include "store/open_failure.h"

namespace zubo {

namespace {

const Logger& log() {
    static const Logger logger("zubo.store");
    return logger;
}

// After a change that stands but whose last steps failed: memory as the file holds it.
void readMemoryFromFile(Books& books, ChangeResult& result) {
    try {
        books.loadAll();
    } catch (const std::exception& e) {
        log().error(QStringLiteral("Reading the books after a committed change failed: %1")
                        .arg(errorMessage(e)));
        books.stop_writers_until_reopened();
        result.out_of_step = true;
    }
}

}  // namespace

void run_step(const StepRunner& runner, const char* step, const std::function<void()>& work) {
    if (runner) {
        runner(step, work);
    } else {
        work();
    }
}

ChangeResult run_long_change(Books& books, Books::MemorySnapshot& snapshot,
                             const StepRunner& runner, const std::function<void()>& change,
                             const std::function<void()>& commit,
                             const std::function<bool()>& landed) {
    ChangeResult result;
    bool committing = false;
    try {
        change();
        committing = true;
        run_step(runner, "commit", [&] {
            commit();
            // From here on the file holds the change, whatever the wait does afterwards.
            result.committed = true;
        });
    } catch (const std::exception& e) {
        result.error = errorMessage(e) + damagedBooksNote(e, books.db_path);
    }
    if (!result.committed) {
        // A rollback that fails leaves the change pending, and the writers refuse from then on.
        books.end_failed_change();
        if (committing && landed && !books.out_of_step()) {
            // A commit can report a failure after the point where the file took it.
            try {
                result.committed = landed();
            } catch (const std::exception& e) {
                log().error(QStringLiteral("Reading whether a failed commit landed failed: %1")
                                .arg(errorMessage(e)));
                books.stop_writers_until_reopened();
                result.file_unknown = true;
            }
        }
    }
    if (result.committed) {
        if (!result.error.isEmpty()) {
            log().warning(QStringLiteral("A change was committed; a step after it failed: %1")
                              .arg(result.error));
            readMemoryFromFile(books, result);
        }
        books.stored_vouchers_changed();
        return result;
    }
    log().error(QStringLiteral("A change failed and was rolled back: %1").arg(result.error));
    if (!snapshot.restore()) result.out_of_step = true;
    if (books.out_of_step()) result.out_of_step = true;
    return result;
}

}  // namespace zubo
