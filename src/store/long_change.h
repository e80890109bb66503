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
};

// Runs a change of the books. `change` makes it inside the transaction it opened on the books'
// connection, its long steps through `runner`; then `commit` runs through the runner as the step
// "commit".
// - A failure before the commit rolls the transaction back and puts `snapshot` back.
// - A failure at the commit asks `landed` (read from the file, after the rollback) whether the
//   change is in it; without one, the change is taken as rolled back.
// - A failure after the commit leaves the change standing: memory is read from the file.
// A change that stands is told to the stored-voucher trackers. When memory cannot be put back or
// read from the file the books go out of step (Books::stop_writers_until_reopened).
ChangeResult run_long_change(Books& books, Books::MemorySnapshot& snapshot,
                             const StepRunner& runner, const std::function<void()>& change,
                             const std::function<void()>& commit,
                             const std::function<bool()>& landed = {});

}  // namespace zubo
