#include "store/program_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace zubo {

namespace {

// A lock file that names no program is taken as one cut off while being written once it is this
// old; younger, it may be a program starting this very moment.
constexpr qint64 kUnreadableLockStaleMs = 5000;

bool unreadableAndOld(QLockFile& lock, const QString& path) {
    qint64 pid = 0;
    QString host;
    QString app;
    if (lock.getLockInfo(&pid, &host, &app)) return false;
    const QFileInfo info(path);
    return info.exists() &&
           info.lastModified().msecsTo(QDateTime::currentDateTime()) > kUnreadableLockStaleMs;
}

}  // namespace

ProgramLock::ProgramLock() = default;
ProgramLock::ProgramLock(ProgramLock&&) noexcept = default;
ProgramLock& ProgramLock::operator=(ProgramLock&&) noexcept = default;
ProgramLock::~ProgramLock() = default;

QString program_lock_path(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("zubo.lock"));
}

ProgramLock take_program_lock(const QString& dataDir) {
    ProgramLock result;
    if (!QDir().mkpath(dataDir)) {
        result.why = QStringLiteral("the data folder %1 could not be made")
                         .arg(QDir::toNativeSeparators(dataDir));
        return result;
    }
    const QString path = program_lock_path(dataDir);
    auto lock = std::make_unique<QLockFile>(path);
    // Stale only when its program is gone, never by age: a program may run for days.
    lock->setStaleLockTime(0);
    bool taken = lock->tryLock(0);
    if (!taken && lock->error() == QLockFile::LockFailedError && unreadableAndOld(*lock, path) &&
        lock->removeStaleLockFile())
        taken = lock->tryLock(0);
    if (taken) {
        result.state = ProgramLockState::Taken;
        result.file = std::move(lock);
    } else if (lock->error() == QLockFile::LockFailedError) {
        result.state = ProgramLockState::HeldElsewhere;
    } else {
        result.why = QStringLiteral("the lock file %1 could not be made")
                         .arg(QDir::toNativeSeparators(path));
    }
    return result;
}

}  // namespace zubo
