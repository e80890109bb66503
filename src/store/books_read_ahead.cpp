#include "store/books_read_ahead.h"

#include <QDateTime>
#include <QFileInfo>
#include <exception>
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
// `stamp` before it ends, and joining it is what hands them over.
struct ReadAhead {
    std::thread reading;
    std::unique_ptr<Books> books;
    FileStamp stamp;
    bool started = false;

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

std::unique_ptr<Books> take_books_read_ahead(const QVariantMap& session) {
    ReadAhead& ahead = readAhead();
    ahead.join();
    std::unique_ptr<Books> books = std::move(ahead.books);
    ahead.started = false;
    if (!books) return nullptr;
    if (!(stampOf(books->db_path) == ahead.stamp)) {
        kLog.info(QStringLiteral("The books changed after they were read ahead; reading again."));
        return nullptr;
    }
    books->user = session;
    try {
        books->settle_upgrade();
    } catch (const std::exception& e) {
        kLog.info(QStringLiteral("The books read ahead could not be settled for the firm: ") +
                  errorMessage(e));
        return nullptr;
    }
    return books;
}

void drop_books_read_ahead() {
    ReadAhead& ahead = readAhead();
    ahead.join();
    ahead.books.reset();
    ahead.started = false;
}

void wait_for_books_read_ahead() { readAhead().join(); }

}  // namespace zubo
