// A file system for SQLite whose syncs and writes fail where a test says: a full or failing disk
// at any chosen write of a change, once or for good.
#pragma once

#include <sqlcipher/sqlite3.h>

#include <atomic>

namespace zubo::testing {

// A disk whose syncs and writes can fail: the default file system, counting every point where
// SQLite makes a write durable (a file's sync, a deletion that syncs its folder) while `counting`,
// and failing the point numbered `failAt` (and, sticky, every later one); and counting every write
// of a file while `countingWrites`, failing the one numbered `writeFailAt` (sticky: every later
// one too) with `writeError` (SQLITE_FULL for a full disk, SQLITE_IOERR_WRITE for a failing one,
// which for good fails the cutting of a file short as well).
struct FaultyDisk {
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods methods{};
    static inline std::atomic<bool> counting{false};
    static inline std::atomic<int> points{0};
    static inline std::atomic<int> failAt{0};
    static inline std::atomic<bool> sticky{false};
    static inline std::atomic<bool> countingWrites{false};
    static inline std::atomic<int> writes{0};
    static inline std::atomic<int> writeFailAt{0};
    static inline std::atomic<bool> writeSticky{false};
    static inline std::atomic<int> writeError{SQLITE_FULL};

    struct File {
        sqlite3_file base;
        sqlite3_file* inner;
    };

    // True when this durability point is to fail.
    static bool fails() {
        if (!counting) return false;
        const int n = ++points;
        return failAt > 0 && (n == failAt || (sticky && n > failAt));
    }

    // True when this write is to fail.
    static bool writeFails() {
        if (!countingWrites) return false;
        const int n = ++writes;
        return writeFailAt > 0 && (n == writeFailAt || (writeSticky && n > writeFailAt));
    }

    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

    static int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* file = reinterpret_cast<File*>(f);
        file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
        const int rc = real->xOpen(real, name, file->inner, flags, outFlags);
        file->base.pMethods = file->inner->pMethods ? &methods : nullptr;
        return rc;
    }
    static int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
        if (syncDir && fails()) {
            real->xDelete(real, name, 0);
            return SQLITE_IOERR_DIR_FSYNC;
        }
        return real->xDelete(real, name, syncDir);
    }
    static int xSync(sqlite3_file* f, int flags) {
        if (fails()) return SQLITE_IOERR_FSYNC;
        return inner(f)->pMethods->xSync(inner(f), flags);
    }
    static int xClose(sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); }

    static void install() {
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "faulty-disk";
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.xOpen = &xOpen;
        vfs.xDelete = &xDelete;
        vfs.pAppData = nullptr;
        // Every other call of a file goes to the real one; the sync and the close are ours.
        static sqlite3_io_methods forward{};
        forward.iVersion = 1;
        forward.xClose = &xClose;
        forward.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            return inner(f)->pMethods->xRead(inner(f), b, n, o);
        };
        forward.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            if (writeFails()) return writeError.load();
            return inner(f)->pMethods->xWrite(inner(f), b, n, o);
        };
        forward.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
            // A disk that fails its writes for good fails to cut a file short too.
            if (writeSticky && writeError != SQLITE_FULL && writeFails())
                return SQLITE_IOERR_TRUNCATE;
            return inner(f)->pMethods->xTruncate(inner(f), s);
        };
        forward.xSync = &xSync;
        forward.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
            return inner(f)->pMethods->xFileSize(inner(f), s);
        };
        forward.xLock = [](sqlite3_file* f, int l) {
            return inner(f)->pMethods->xLock(inner(f), l);
        };
        forward.xUnlock = [](sqlite3_file* f, int l) {
            return inner(f)->pMethods->xUnlock(inner(f), l);
        };
        forward.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return inner(f)->pMethods->xCheckReservedLock(inner(f), r);
        };
        forward.xFileControl = [](sqlite3_file* f, int op, void* a) {
            return inner(f)->pMethods->xFileControl(inner(f), op, a);
        };
        forward.xSectorSize = [](sqlite3_file* f) {
            return inner(f)->pMethods->xSectorSize(inner(f));
        };
        forward.xDeviceCharacteristics = [](sqlite3_file* f) {
            return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
        };
        methods = forward;
        sqlite3_vfs_register(&vfs, 1);
    }
    static void remove() {
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(real, 1);
        failAt = 0;
        points = 0;
        sticky = false;
        countingWrites = false;
        writes = 0;
        writeFailAt = 0;
        writeSticky = false;
        writeError = SQLITE_FULL;
    }
};

}  // namespace zubo::testing
