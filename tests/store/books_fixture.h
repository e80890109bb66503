// Test fixture for anything that opens the company books: a temporary data folder reached
// through LOCALAPPDATA, with a computer and user name of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "store/books.h"

namespace zubo::testing {

// Sets the environment that decides the data folder, and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name) {
        had_ = qEnvironmentVariableIsSet(name);
        old_ = qgetenv(name);
        qputenv(name, value);
    }
    // Unsets the variable for the scope.
    explicit ScopedEnv(const char* name) : name_(name) {
        had_ = qEnvironmentVariableIsSet(name);
        old_ = qgetenv(name);
        qunsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_ = false;
};

class BooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        root_ = tmp_.path();
        local_ = std::make_unique<ScopedEnv>("LOCALAPPDATA", root_.toUtf8());
        appdata_ = std::make_unique<ScopedEnv>("APPDATA");
        computer_ = std::make_unique<ScopedEnv>("COMPUTERNAME", QByteArray("TEST-PC"));
        username_ = std::make_unique<ScopedEnv>("USERNAME", QByteArray("tester"));
        user_ = std::make_unique<ScopedEnv>("USER");
    }

    void TearDown() override {
        books_.reset();
        setConversionFaultHook({});
    }

    // Builds the books as the work area does: paths, database, every loader.
    Books& openBooks(const QVariantMap& session = {}) {
        books_.reset();
        books_ = std::make_unique<Books>(session);
        books_->init_database();
        books_->loadAll();
        return *books_;
    }

    // The books object alone, database not opened yet.
    Books& newBooks(const QVariantMap& session = {}) {
        books_.reset();
        books_ = std::make_unique<Books>(session);
        return *books_;
    }

    void closeBooks() { books_.reset(); }

    // The database path for the current environment.
    QString dbPath() const { return resolveDataPaths().db_path; }

    // A second keyed connection on the books file, as another program would open it.
    std::unique_ptr<Database> rawKeyed(int busyMs = 0) const {
        auto db = std::make_unique<Database>(dbPath(), busyMs);
        db->key(databasePassphrase(installationFingerprint()));
        return db;
    }

    // Damages one page of the named index of the closed books file as a failing disk would: a
    // few bytes of its ciphertext flipped, so that the page no longer decrypts (its HMAC fails)
    // and reads back as damage. Nothing else of the file changes, and the books still open.
    void damageIndexPage(const char* index) const {
        int page = 0;
        int pageSize = 0;
        {
            const auto db = rawKeyed();
            page = db->scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = "
                                             "'index' AND name = ?"),
                              {QString::fromLatin1(index)})
                       .toInt();
            pageSize = db->scalar(QStringLiteral("PRAGMA page_size")).toInt();
        }
        ASSERT_GT(page, 1) << index;
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 at = qint64(page - 1) * pageSize + 32;
        ASSERT_TRUE(file.seek(at));
        QByteArray bytes = file.read(8);
        for (char& c : bytes) c = static_cast<char>(~c);
        ASSERT_TRUE(file.seek(at));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir tmp_;
    QString root_;
    std::unique_ptr<Books> books_;

private:
    std::unique_ptr<ScopedEnv> local_, appdata_, computer_, username_, user_;
};

}  // namespace zubo::testing
