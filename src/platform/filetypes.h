#pragma once
// The two file types of the program, and the dialogs that choose model and
// data files.  Model and data files use "application/text"; "text/plain" is
// registered for completeness.

#include <QString>
#include <QStringList>

struct FileType {
    QString name;
    QString extensions;   // ";"-separated, as ".txt;.1st;readme"
    QString macType;
    QString macCreator;

    // The name patterns of the extensions ("*.txt", "readme").
    QStringList patterns() const;
};

namespace FileTypes {
extern FileType pTextPlain;
extern FileType pApplicationText;
// Builds the two types; called once at start-up.
void registerTypes();

// The filter of the model and data file dialogs: text files, then every file.
QString textFilesFilter();
// Asks for a model or data file to open, starting in the folder last used;
// empty when cancelled.
QString chooseFileToOpen(const QString& caption);
// Asks where to save a model or data file, starting in the folder last used
// with the suggested name.  A name without an extension gets ".txt" (and the
// user is asked before a file of that name is replaced).  Empty when
// cancelled.
QString chooseFileToSave(const QString& caption, const QString& suggestedName);
// The folder of the last file chosen in either dialog; empty before the first.
QString lastFolder();
void setLastFolder(const QString& folder);
} // namespace FileTypes
