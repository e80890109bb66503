// Opening a file or a web address with the desktop's default application, behind a seam that
// tests replace.
#pragma once

#include <QUrl>

namespace ui {

class FileOpener {
public:
    virtual ~FileOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    bool openFile(const QString& path) { return openUrl(QUrl::fromLocalFile(path)); }

    static FileOpener& instance();
    static void set(FileOpener* opener);
};

class DesktopFileOpener : public FileOpener {
public:
    bool openUrl(const QUrl& url) override;
};

}  // namespace ui
