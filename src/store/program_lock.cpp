#include "store/program_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace zubo {

namespace {

// Qt's lock file is made empty and written a moment later: one found empty may be that of a
// program starting this very moment, so it is looked at once more after this long.
constexpr unsigned long kBeingWrittenMs = 250;

// Looks at the lock: it may be freed and taken by another program in between.
constexpr int kLooks = 4;

// A lock file of a few lines; anything longer is not one and is not read whole.
constexpr qint64 kLongestLockFile = 4096;

// Whether a computer's name a lock file gives is this computer's. Names of computers are the
// same in any case; on Windows Qt's lock file gives COMPUTERNAME, which may differ from the host
// name in case or length.
bool isThisComputer(const QString& host) {
    const auto same = [&host](const QString& mine) {
        return !mine.isEmpty() && host.compare(mine, Qt::CaseInsensitive) == 0;
    };
#ifdef Q_OS_WIN
    if (same(qEnvironmentVariable("COMPUTERNAME"))) return true;
#endif
    return same(QSysInfo::machineHostName());
}

bool onAnotherComputer(const LockFileNames& names) {
    if (names.pid <= 0) return false;
    if (!names.host.isEmpty() && !isThisComputer(names.host)) return true;
    return !names.machine.isEmpty() && names.machine != QSysInfo::machineUniqueId();
}

// Whether the program a lock file of this computer names still runs.
bool namesALiveProgram(const LockFileNames& names) {
    if (names.pid <= 0) return false;
    // Written before the computer last started: no program of then runs now.
    if (!names.boot.isEmpty() && names.boot != QSysInfo::bootUniqueId()) return false;
#ifdef Q_OS_UNIX
    const auto pid = static_cast<pid_t>(names.pid);
    if (static_cast<qint64>(pid) != names.pid) return false;
    if (::kill(pid, 0) == -1 && errno == ESRCH) return false;
#ifdef Q_OS_LINUX
    // Process ids are given out again: the one named may now be another program's.
    const QByteArray exe = QByteArray("/proc/") + QByteArray::number(names.pid) + "/exe";
    char target[4096];
    const ssize_t length = ::readlink(exe.constData(), target, sizeof target - 1);
    if (length < 0) return errno != ENOENT;  // a process this user may not look into counts
    QByteArray path(target, static_cast<int>(length));
    const QByteArray deleted(" (deleted)");  // the program's file replaced while it runs
    if (path.endsWith(deleted)) path.chop(deleted.size());
    return QFileInfo(QFile::decodeName(path)).fileName() == QFileInfo(names.app).fileName();
#else
    return true;
#endif
#else
    // Here only the holder's open file tells: the removal of a lock still held is refused.
    return false;
#endif
}

bool sameNames(const LockFileNames& a, const LockFileNames& b) {
    return a.pid == b.pid && a.app == b.app && a.host == b.host && a.machine == b.machine &&
           a.boot == b.boot;
}

#ifdef Q_OS_UNIX
// Which file a name leads to now; none (0, 0) when it leads to none.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
    bool operator!=(const FileId& o) const { return !(*this == o); }
};

FileId fileIdOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return {info.st_dev, info.st_ino};
}
#else
struct FileId {
    bool operator==(const FileId&) const { return true; }
    bool operator!=(const FileId&) const { return false; }
};
FileId fileIdOf(const QString&) { return {}; }
#endif

enum class Removal {
    Removed,  // gone: the lock may be taken
    Changed,  // another file stands at the name now (a program starting this very moment)
    Held,     // a program holds it
    Failed,   // it could not be removed (a read-only folder)
};

// Removes a lock file that names no live program: the one read (`id`, saying `judged`), and
// only under its flock, which Qt's lock holds from the moment the file is made. Two programs
// starting at once over one dead lock may each find it dead; the one that comes second must not
// remove the lock the first has made meanwhile, so the name has to lead to the file read, still
// saying what it said, while this one holds it.
Removal removeDeadLock(QLockFile& lock, const QString& path, const FileId& id,
                       const LockFileNames& judged) {
#ifdef Q_OS_UNIX
    Q_UNUSED(lock);
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? Removal::Changed : Removal::Failed;
    Removal result = Removal::Failed;
    struct stat opened {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == -1) {
        result = errno == EWOULDBLOCK ? Removal::Held : Removal::Failed;
    } else if (::fstat(fd, &opened) != 0 || FileId{opened.st_dev, opened.st_ino} != id ||
               fileIdOf(path) != id || !sameNames(read_lock_file(path), judged)) {
        result = Removal::Changed;
    } else if (::unlink(name.constData()) == 0) {
        result = Removal::Removed;
    } else {
        result = errno == ENOENT ? Removal::Changed : Removal::Failed;
    }
    ::close(fd);
    return result;
#else
    Q_UNUSED(id);
    Q_UNUSED(judged);
    // Qt's removal is refused while a program holds the file open under its lock.
    if (lock.removeStaleLockFile()) return Removal::Removed;
    const QFileInfo info(path);
    return info.exists() || info.isSymLink() ? Removal::Held : Removal::Changed;
#endif
}

}  // namespace

ProgramLock::ProgramLock() = default;
ProgramLock::ProgramLock(ProgramLock&&) noexcept = default;
ProgramLock& ProgramLock::operator=(ProgramLock&&) noexcept = default;
ProgramLock::~ProgramLock() = default;

LockFileNames read_lock_file(const QString& path) {
    LockFileNames names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return names;
    const QList<QByteArray> lines = file.read(kLongestLockFile).split('\n');
    // The process id stands alone on a finished first line, in digits only.
    if (lines.size() < 2 || lines[0].isEmpty()) return names;
    for (const char c : lines[0]) {
        if (c < '0' || c > '9') return names;
    }
    bool ok = false;
    const qint64 pid = lines[0].toLongLong(&ok);
    if (!ok || pid <= 0) return names;
    names.pid = pid;
    names.app = QString::fromUtf8(lines.value(1));
    names.host = QString::fromUtf8(lines.value(2));
    names.machine = lines.value(3);
    names.boot = lines.value(4);
    return names;
}

QString program_lock_path(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("zubo.lock"));
}

ProgramLock take_program_lock(const QString& dataDir) {
    ProgramLock result;
    const QString path = program_lock_path(dataDir);
    result.lock_path = path;
    if (!QDir().mkpath(dataDir)) {
        result.why = QStringLiteral("the data folder %1 could not be made")
                         .arg(QDir::toNativeSeparators(dataDir));
        return result;
    }
    auto lock = std::make_unique<QLockFile>(path);
    // Never stale by age: a program may run for days, and a clock set back dates a dead lock
    // in the future. Whether its program runs is what counts.
    lock->setStaleLockTime(0);
    // The empty lock file looked at once already, if one was.
    std::optional<FileId> emptySeen;
    for (int look = 0; look < kLooks; ++look) {
        if (lock->tryLock(0)) {
            result.state = ProgramLockState::Taken;
            result.file = std::move(lock);
            return result;
        }
        if (lock->error() != QLockFile::LockFailedError) {
            // A full disk, a read-only folder: without the lock no program may have the books.
            result.why = QStringLiteral("the lock file %1 could not be written")
                             .arg(QDir::toNativeSeparators(path));
            return result;
        }
        const FileId id = fileIdOf(path);
        const LockFileNames names = read_lock_file(path);
        if (onAnotherComputer(names)) {
            // That computer's programs cannot be seen from here: the operator must say.
            result.state = ProgramLockState::OtherComputer;
            result.other_computer = names.host;
            return result;
        }
        if (namesALiveProgram(names)) {
            result.state = ProgramLockState::HeldElsewhere;
            return result;
        }
        // Empty and not the same file as a moment ago: it may be a program starting now.
        if (names.pid == 0 && emptySeen != id) {
            emptySeen = id;
            QThread::msleep(kBeingWrittenMs);
            continue;
        }
        // No program of its own: taken over.
        switch (removeDeadLock(*lock, path, id, names)) {
            case Removal::Removed:
            case Removal::Changed:
                continue;
            case Removal::Held:
                result.state = ProgramLockState::HeldElsewhere;
                return result;
            case Removal::Failed:
                result.why = QStringLiteral(
                                 "the lock file %1 names no running program and could not be "
                                 "removed")
                                 .arg(QDir::toNativeSeparators(path));
                return result;
        }
    }
    // Freed each time only for another program to take it first.
    result.state = ProgramLockState::HeldElsewhere;
    return result;
}

}  // namespace zubo
