/*
 * Runs a long change of the books and decides from the file, not from the failing step, what
 * memory must hold afterwards. The change runs first, then the commit, through the runner when
 * `commit_step` names a step. Any failure that leaves `committed` false goes to
 * Books::recover_after_failure, which may still find the change landed. A change that stands may
 * have memory read from the file again and is told to the stored-voucher trackers; one that was
 * rolled back is read again only when `read_after_rollback` asks.
 */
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

// Memory as the file holds it; false, with the writers stopped, when it cannot be read.
bool readMemoryFromFile(Books& books, const LongChange& steps) {
    // Without a `read` of its own every list is loaded. On failure the writers stop, because a
    // partial read leaves memory matching neither the old lists nor the file.
    try {
        if (steps.read) {
            steps.read();
        } else {
            books.loadAll();
        }
        return true;
    } catch (const std::exception& e) {
        log().error(QStringLiteral("Reading the books from their file after a change failed: %1")
                        .arg(errorMessage(e)));
        books.stop_writers_until_reopened();
        return false;
    }
}

}  // namespace

void run_step(const StepRunner& runner, const char* step, const std::function<void()>& work) {
    // With no runner the work runs on this thread, and what it throws reaches the caller either
    // way.
    if (runner) {
        runner(step, work);
    } else {
        work();
    }
}

ChangeResult run_long_change(Books& books, Books::MemorySnapshot& snapshot,
                             const StepRunner& runner, const LongChange& steps) {
    ChangeResult result;
    bool committing = false;
    try {
        steps.change();
        // Set only once change() returned, so a failure inside the change itself never asks
        // `landed`.
        committing = true;
        const auto commit = [&] {
            steps.commit();
            // From here on the file holds the change, whatever the wait does afterwards.
            result.committed = true;
        };
        if (steps.commit_step) {
            run_step(runner, steps.commit_step, commit);
        } else {
            commit();
        }
    } catch (const std::exception& e) {
        result.error = errorMessage(e) + damagedBooksNote(e, books.db_path);
        result.damage = is_damage(e);
    }
    if (!result.committed) {
        switch (books.recover_after_failure(snapshot,
                                            committing ? steps.landed : std::function<bool()>())) {
            case Books::FailedChange::Landed:
                result.committed = true;
                break;
            case Books::FailedChange::Unknown:
                result.file_unknown = true;
                break;
            case Books::FailedChange::PutBack:
                break;
        }
    }
    if (result.committed) {
        if (!result.error.isEmpty()) {
            log().warning(QStringLiteral("A change was committed; a step after it failed: %1")
                              .arg(result.error));
        }
        // A change that only read the books left memory as the file holds it.
        const bool readAgain =
            steps.read_after_commit || (steps.changes_books && !result.error.isEmpty());
        if (readAgain && !readMemoryFromFile(books, steps)) result.out_of_step = true;
        if (steps.changes_books) books.stored_vouchers_changed();
        return result;
    }
    log().error(QStringLiteral("A change failed and was rolled back: %1").arg(result.error));
    // Skipped when recovery already put the books out of step.
    if (steps.read_after_rollback && !books.out_of_step()) {
        if (readMemoryFromFile(books, steps)) {
            books.stored_vouchers_changed();
        } else {
            // A part of them may have been read: memory holds the old lists, and stays so.
            snapshot.restore();
        }
    }
    // This also picks up an out-of-step state set by recovery itself.
    if (books.out_of_step()) result.out_of_step = true;
    return result;
}

ChangeResult run_long_change(Books& books, Books::MemorySnapshot& snapshot,
                             const StepRunner& runner, const std::function<void()>& change,
                             const std::function<void()>& commit,
                             const std::function<bool()>& landed) {
    LongChange steps;
    steps.change = change;
    steps.commit = commit;
    steps.landed = landed;
    return run_long_change(books, snapshot, runner, steps);
}

}  // namespace zubo
