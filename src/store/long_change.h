// A long change of the books (a restore, an import): its long steps may run beside the window,
// and one rule says what a failure leaves. The commit is the line: a failure before it puts
// memory back as it was; a failure after it leaves the change standing, with memory read from
// the file. What the file holds decides, never what the failing step claimed.
#pragma once

#include <QString>
#include <functional>

#include "store/books.h"

namespace zubo {

// How a long step runs: `work` on the calling thread when there is no runner; a window gives one
// that runs it on a thread of its own while the window repaints (ui::BusyDialog). The runner
// passes on what the work throws, and may throw of its own after the work ended (its wait
// failed).
using StepRunner = std::function<void(const char* step, const std::function<void()>& work)>;
void run_step(const StepRunner& runner, const char* step, const std::function<void()>& work);

struct ChangeResult {
    // The file holds the change.
    bool committed = false;
    // What failed. Before the commit the change is undone; after it the change stands and this is
    // what failed once it was in the file.
    QString error;
    // Memory could not be known to follow the file: the writers stop until the books are opened
    // again.
    bool out_of_step = false;
    // A commit reported a failure and what the file then holds could not be read: the writers
    // stop, and only opening the books again tells.
    bool file_unknown = false;
    // What failed was a damaged file (SQLITE_CORRUPT, or a page that no longer decrypts).
    bool damage = false;
};

// The steps of a long change, for run_long_change.
struct LongChange {
    // Makes the change inside the transaction it opened on the books' connection (or in files of
    // its own), its long steps through the runner.
    std::function<void()> change;
    // Makes it stand; run through the runner as the step `commit_step`, or where it is called
    // without one (a move of a finished file into place).
    std::function<void()> commit;
    const char* commit_step = "commit";
    // Asked, from the file and after the rollback, whether a commit that reported a failure took
    // all the same; without one, the change is taken as rolled back.
    std::function<bool()> landed;
    // How memory is read from the file where the file decides: every list by default.
    std::function<void()> read;
    // A change that opens the books again on another file reads memory from the file after its
    // commit always, not only when a step after it failed.
    bool read_after_commit = false;
    // A change whose steps read every list anew (or closed the connection) reads memory back
    // from the file after the rollback too, once it was put back, so that memory is known to
    // follow the file. When that read fails, memory keeps the snapshot's lists, out of step.
    bool read_after_rollback = false;
    // A change that only reads the books (a backup) leaves what is kept beside the lists be.
    bool changes_books = true;
};

// Runs a change of the books:
// - A failure before the commit ends as every failed change does (Books::recover_after_failure):
//   the transaction rolled back, then `snapshot` put back.
// - A failure at the commit asks `landed`, after the rollback, whether the change is in the file.
// - A failure after the commit leaves the change standing: memory is read from the file.
// A change that stands is told to the stored-voucher trackers. When memory cannot be put back or
// read from the file the books go out of step (Books::stop_writers_until_reopened).
ChangeResult run_long_change(Books& books, Books::MemorySnapshot& snapshot,
                             const StepRunner& runner, const LongChange& steps);
// The same for a change inside the books' own transaction, with the usual reading.
ChangeResult run_long_change(Books& books, Books::MemorySnapshot& snapshot,
                             const StepRunner& runner, const std::function<void()>& change,
                             const std::function<void()>& commit,
                             const std::function<bool()>& landed = {});

}  // namespace zubo
