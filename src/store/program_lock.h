// One program on the books at a time: a second program saving from lists it read before the
// first one's saves overwrites them. The data folder holds Qt's lock file for as long as a
// program has the books; one left by a program that died is taken over.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace zubo {

enum class ProgramLockState {
    Taken,          // this program holds the lock while the ProgramLock lives
    HeldElsewhere,  // a running program holds it: the books are open there
    NotPossible,    // the folder or the file could not be made (see `why`)
};

struct ProgramLock {
    ProgramLock();
    ProgramLock(ProgramLock&&) noexcept;
    ProgramLock& operator=(ProgramLock&&) noexcept;
    ~ProgramLock();

    ProgramLockState state = ProgramLockState::NotPossible;
    QString why;
    std::unique_ptr<QLockFile> file;
};

// The lock file's path in a data folder.
QString program_lock_path(const QString& dataDir);

// Takes the data folder's lock, making the folder when it is missing. A lock whose program is
// gone (killed, a power cut) is stale and taken over; so is one whose file holds nothing that
// names a program (cut off while being written) once it is a few seconds old.
ProgramLock take_program_lock(const QString& dataDir);

}  // namespace zubo
