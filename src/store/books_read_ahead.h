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

// The books read ahead, given the session that signed in, with what their upgrade left to the
// firm's state done (Books::settle_upgrade); waits for a reading still running.
// Null when none was started, when the reading failed or was refused, or when the file has
// changed since it was read: the caller then opens the books itself, as it would have anyway
// (and meets the failure, if any, with the session in hand). Each reading is taken once.
std::unique_ptr<Books> take_books_read_ahead(const QVariantMap& session);

// Waits for a reading still running and drops what it read: the program is closing.
void drop_books_read_ahead();

// Waits until a reading started has ended (for tests).
void wait_for_books_read_ahead();

}  // namespace zubo
