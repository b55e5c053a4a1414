/*
 * Builds the two file type records and runs the open and save dialogs through prompts(). Both
 * dialogs start from one folder kept for the life of the process, and a path chosen in either
 * moves it, so an open also steers the next save. An empty path stands for a cancel throughout and
 * leaves that folder as it was.
 */
#include "platform/filetypes.h"

#include "platform/prompts.h"

#include <QDir>
#include <QFileInfo>

QStringList FileType::patterns() const
{
    QStringList list;
    // An entry with a leading dot becomes a wildcard and any other stays a whole name:
    // ".txt;readme" gives "*.txt" and "readme".
    for (const QString& e : extensions.split(';', Qt::SkipEmptyParts))
        list << (e.startsWith('.') ? "*" + e : e);
    return list;
}

namespace FileTypes {

FileType pTextPlain;
FileType pApplicationText;

void registerTypes()
{
    pTextPlain = {QStringLiteral("text/plain"),
                  QStringLiteral(".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt"),
                  QStringLiteral("TEXT"), QStringLiteral("????")};
    pApplicationText = {QStringLiteral("application/text"), QStringLiteral(".txt;.1st;.nfo;.readme;readme;.qif"),
                        QStringLiteral("TEXT"), QStringLiteral("????")};
}

namespace {

QString& folderLastUsed()
{
    static QString folder;
    return folder;
}

void remember(const QString& path)
{
    if (!path.isEmpty())
        folderLastUsed() = QFileInfo(path).absolutePath();
}

} // namespace

QString textFilesFilter()
{
    return QStringLiteral("Text files (*.txt);;All files (*)");
}

QString lastFolder()
{
    return folderLastUsed();
}

void setLastFolder(const QString& folder)
{
    folderLastUsed() = folder;
}

QString chooseFileToOpen(const QString& caption)
{
    const QString path = prompts().openFile(caption, textFilesFilter(), lastFolder());
    remember(path);
    return path;
}

QString chooseFileToSave(const QString& caption, const QString& suggestedName)
{
    // Until a folder is known the bare name goes to the dialog; after that "/data" and "m.txt"
    // give "/data/m.txt".
    const QString start = lastFolder().isEmpty() ? suggestedName : QDir(lastFolder()).filePath(suggestedName);
    QString path = prompts().saveFile(caption, start, textFilesFilter());
    if (path.isEmpty())
        return path;
    // A file saved under a bare name would not show in the Open dialog,
    // which lists text files.
    const QFileInfo chosen(path);
    // Only a name with nothing after its last dot is extended: "model" and "model." both become
    // "model.txt", while "model.v2" stays as typed.
    if (chosen.suffix().isEmpty()) {
        path += path.endsWith(QLatin1Char('.')) ? QStringLiteral("txt") : QStringLiteral(".txt");
        // The dialog asked before replacing the name as typed, not this one.
        const QFileInfo named(path);
        if (named.exists()
            && !prompts().question(
                QStringLiteral("\"%1\" already exists.  Do you want to replace it?").arg(named.fileName()),
                QStringLiteral("Replace"), QStringLiteral("Cancel")))
            return QString();
    }
    remember(path);
    return path;
}

} // namespace FileTypes
