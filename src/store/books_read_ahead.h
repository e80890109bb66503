// The books read into memory on a thread of their own while the sign-in screen waits for the
// operator, so that signing in does not wait for years of vouchers to be read. The file belongs
// to the installation, not to whoever signs in, so it can be read before anyone has.
#pragma once

#include <QVariantMap>
#include <memory>

namespace zubo {

class Books;

// Starts reading this installation's books (init_database_before_sign_in, then loadAll) on a
// thread of its own; nothing when a reading was started already.
void start_reading_books_ahead();

// Whether a reading was started and not yet taken or dropped.
bool books_read_ahead_started();

// The books the session's work area takes (take_books_read_ahead), made ready: the rest of a
// reading still running, what their upgrade left to the firm's state (Books::settle_upgrade), or
// with nothing read ahead the whole reading. Seconds on years of books, so the sign-in runs it on
// a thread of its own while its window repaints; nothing else may start, take or drop a reading
// until it returns. Nothing when the books were made ready for this session already.
void prepare_books_read_ahead(const QVariantMap& session);

// The books read ahead, given the session that signed in, with what their upgrade left to the
// firm's state done (prepare_books_read_ahead, when the caller has not already); waits for a
// reading still running.
// Null when none was started, when the reading failed or was refused, or when the file has
// changed since it was read: the caller then opens the books itself, as it would have anyway
// (and meets the failure, if any, with the session in hand). Each reading is taken once.
std::unique_ptr<Books> take_books_read_ahead(const QVariantMap& session);

// Waits for a reading still running and drops what it read: the program is closing.
void drop_books_read_ahead();

// Waits until a reading started has ended (for tests).
void wait_for_books_read_ahead();

}  // namespace zubo
