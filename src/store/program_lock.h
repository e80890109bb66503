// One program on the books at a time: a second program saving from lists it read before the
// first one's saves overwrites them. The data folder holds Qt's lock file for as long as a
// program has the books; one that names no live program on this computer is taken over.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QLockFile;

namespace zubo {

enum class ProgramLockState {
    Taken,          // this program holds the lock while the ProgramLock lives
    HeldElsewhere,  // a running program on this computer holds it: the books are open there
    OtherComputer,  // the lock file names a program on another computer (see `other_computer`)
    NotPossible,    // the folder or the file could not be made or written (see `why`)
};

struct ProgramLock {
    ProgramLock();
    ProgramLock(ProgramLock&&) noexcept;
    ProgramLock& operator=(ProgramLock&&) noexcept;
    ~ProgramLock();

    ProgramLockState state = ProgramLockState::NotPossible;
    QString lock_path;       // the data folder's lock file
    QString other_computer;  // OtherComputer: the host name the lock file gives
    QString why;             // NotPossible: what could not be done, for the log
    std::unique_ptr<QLockFile> file;
};

// What a lock file says of the program that wrote it, line by line as Qt's QLockFile writes it:
// the process id, the program's name, the host name, the machine's id and the id of its boot
// (the last two may be missing from older files).
struct LockFileNames {
    qint64 pid = 0;  // 0: the file names no program (empty, cut off, unreadable, not a lock file)
    QString app;
    QString host;
    QByteArray machine;
    QByteArray boot;
};

// Reads the lock file at `path`; a file that cannot be read names no program.
LockFileNames read_lock_file(const QString& path);

// The lock file's path in a data folder.
QString program_lock_path(const QString& dataDir);

// Takes the data folder's lock, making the folder when it is missing. A lock file that names no
// live program on this computer (empty, unreadable, written before the computer restarted, or
// naming a process that is gone or is another program) is taken over whatever its time; one
// that names another computer is left as it is.
ProgramLock take_program_lock(const QString& dataDir);

}  // namespace zubo
