/*
 * Finds the executable's folder, builds the shipped logo and icon paths from it, and sets the
 * application style sheet only when it differs.
 */
#include "ui/app_resources.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace zubo {

QString resource_dir() {
    // /proc/self/exe names the program even when it was started through PATH.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.symLinkTarget();
    // The link target is empty where /proc cannot be read. The fallbacks are then the
    // application's folder, which needs an application object, and finally the working folder.
    if (!target.isEmpty()) return QFileInfo(target).absolutePath();
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString logo_path() { return QDir(resource_dir()).filePath(QStringLiteral("zubo_logo.png")); }

QString ico_path() { return QDir(resource_dir()).filePath(QStringLiteral("zubo_logo.ico")); }

void set_application_stylesheet(const QString& sheet) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // A non-widget QCoreApplication casts to null, so the sheet is left unset.
    if (!app || app->styleSheet() == sheet) return;
    app->setStyleSheet(sheet);
}

}  // namespace zubo
