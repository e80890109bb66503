/*
 * Hands out the opener that tests installed, or else one desktop opener, built on first use, that
 * passes addresses to QDesktopServices.
 */
#include "ui/file_opener.h"

#include <QDesktopServices>

namespace ui {

namespace {
FileOpener* g_override = nullptr;
}

FileOpener& FileOpener::instance() {
    if (g_override) return *g_override;
    static DesktopFileOpener real;
    return real;
}

void FileOpener::set(FileOpener* opener) { g_override = opener; }

bool DesktopFileOpener::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace ui
