// The long steps of a backup, a restore and an export (a database copied, a file forced to the
// disk) run on a thread of their own, so that the window's thread goes on repainting its
// progress dialog meanwhile instead of freezing for seconds on large books.
#pragma once

#include <functional>

namespace zubo::interchange {

// Runs `work` on a thread of its own and calls `pause` on the calling thread every few
// milliseconds until it ends; what `work` throws is thrown here. Without a pause the work runs
// where it is called. Nothing else may use what the work uses until it returns: the caller's
// window is held by a window-modal dialog and `pause` lets no input through.
void run_beside_window(const char* step, const std::function<void()>& work,
                       const std::function<void()>& pause);

// The pause of a window held by a busy dialog: repaints and timers run, what the operator types
// waits until the work is over.
void let_window_breathe();

// For tests: called with the step's name on the step's own thread, before the work, whenever a
// pause was given. An empty function removes it.
void setBesideWindowHook(std::function<void(const char* step)> hook);

}  // namespace zubo::interchange
