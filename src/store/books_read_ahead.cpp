#include "store/books_read_ahead.h"

#include <QDateTime>
#include <QFileInfo>
#include <exception>
#include <optional>
#include <thread>

#include "common/errors.h"
#include "common/logging.h"
#include "store/books.h"

namespace zubo {

namespace {

const Logger kLog("zubo.store");

// The file as it stood when the reading ended: a file changed since (another copy put in its
// place) is read again.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const FileStamp& o) const { return size == o.size && modified == o.modified; }
};

FileStamp stampOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    return {info.size(), info.lastModified()};
}

// Only the window's thread starts, takes and drops; the reading's thread writes `books` and
// `stamp` before it ends, and joining it is what hands them over. The settling runs on a thread
// of its own while the window's waits for it (prepare_books_read_ahead).
struct ReadAhead {
    std::thread reading;
    std::unique_ptr<Books> books;
    FileStamp stamp;
    bool started = false;
    // The session the books were settled for, once they were.
    std::optional<QVariantMap> settled_for;

    void join() {
        if (reading.joinable()) reading.join();
    }
};

ReadAhead& readAhead() {
    static ReadAhead ahead;
    return ahead;
}

}  // namespace

void start_reading_books_ahead() {
    ReadAhead& ahead = readAhead();
    if (ahead.started) return;
    ahead.started = true;
    ahead.reading = std::thread([&ahead] {
        try {
            auto books = std::make_unique<Books>(QVariantMap());
            books->init_database_before_sign_in();
            books->loadAll();
            ahead.stamp = stampOf(books->db_path);
            ahead.books = std::move(books);
        } catch (const std::exception& e) {
            // The sign-in opens the books itself and tells the operator what stands in the way.
            kLog.info(QStringLiteral("The books were not read ahead of the sign-in: ") +
                      errorMessage(e));
        }
    });
}

bool books_read_ahead_started() { return readAhead().started; }

namespace {

// The reading done and its books settled for the session; none left when they were refused.
void settleReadAhead(ReadAhead& ahead, const QVariantMap& session) {
    ahead.join();
    if (!ahead.books || ahead.settled_for == session) return;
    if (!(stampOf(ahead.books->db_path) == ahead.stamp)) {
        kLog.info(QStringLiteral("The books changed after they were read ahead; reading again."));
        ahead.books.reset();
        return;
    }
    ahead.books->user = session;
    try {
        ahead.books->settle_upgrade();
    } catch (const std::exception& e) {
        kLog.info(QStringLiteral("The books read ahead could not be settled for the firm: ") +
                  errorMessage(e));
        ahead.books.reset();
        return;
    }
    // The settle wrote the file: it is the books in memory all the same.
    ahead.stamp = stampOf(ahead.books->db_path);
    ahead.settled_for = session;
}

}  // namespace

void prepare_books_read_ahead(const QVariantMap& session) {
    ReadAhead& ahead = readAhead();
    settleReadAhead(ahead, session);
    if (ahead.books) return;
    // Nothing read ahead (a sign-in after a logout, a reading that failed or was refused, a file
    // changed since): read now as the work area would, for the work area to take. A failure is
    // left to the work area, which opens the books itself and tells the operator.
    try {
        auto books = std::make_unique<Books>(session);
        books->init_database();
        books->loadAll();
        ahead.stamp = stampOf(books->db_path);
        ahead.books = std::move(books);
        ahead.settled_for = session;
        ahead.started = true;
    } catch (const std::exception& e) {
        kLog.info(QStringLiteral("The books could not be read for the sign-in: ") +
                  errorMessage(e));
    }
}

std::unique_ptr<Books> take_books_read_ahead(const QVariantMap& session) {
    ReadAhead& ahead = readAhead();
    settleReadAhead(ahead, session);
    std::unique_ptr<Books> books = std::move(ahead.books);
    ahead.started = false;
    ahead.settled_for.reset();
    if (!books) return nullptr;
    // Changed since the settle (another copy put in its place)?
    if (!(stampOf(books->db_path) == ahead.stamp)) {
        kLog.info(QStringLiteral("The books changed after they were read ahead; reading again."));
        return nullptr;
    }
    return books;
}

void drop_books_read_ahead() {
    ReadAhead& ahead = readAhead();
    ahead.join();
    ahead.books.reset();
    ahead.started = false;
    ahead.settled_for.reset();
}

void wait_for_books_read_ahead() { readAhead().join(); }

}  // namespace zubo
