#pragma once
// The program's help pages in the source tree, and a writer of files for the
// help tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

inline const QString kSourceHelp = QDir::cleanPath(QStringLiteral(SONDRIX_HELP_PAGES));

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
