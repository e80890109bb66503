// Keeps direct size and style-sheet setters out of program code: they must go through the
// display-scaling functions in ui/scaling.h.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

TEST(SourceRules, SizesAndSheetsGoThroughTheScalingFunctions) {
    const QString root = qEnvironmentVariable("ZUBO_SOURCE_DIR") + QStringLiteral("/src");
    ASSERT_TRUE(QDir(root).exists()) << root.toStdString();
    // The scaling unit itself calls the Qt setters; the application sheet is set unconverted.
    const QStringList allowed = {QStringLiteral("ui/scaling.cpp"),
                                 QStringLiteral("startup/app_setup.cpp"),
                                 QStringLiteral("ui/app_resources.cpp")};
    const QRegularExpression direct(QStringLiteral(
        "(?<!ui::)(?<![A-Za-z0-9_])(setStyleSheet|setFixedWidth|setFixedHeight|setFixedSize|"
        "setContentsMargins)\\s*\\("));
    QStringList offenders;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        if (allowed.contains(rel)) continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        int lineNo = 0;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            ++lineNo;
            const QString line = QString::fromUtf8(raw);
            if (line.trimmed().startsWith(QStringLiteral("//"))) continue;
            // Declarations of the scaling functions themselves are fine.
            if (rel == QStringLiteral("ui/scaling.h")) continue;
            if (direct.match(line).hasMatch())
                offenders << rel + QLatin1Char(':') + QString::number(lineNo);
        }
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
