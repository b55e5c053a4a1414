#pragma once
// The two file types of the open and save dialogs.  Model and data files
// use "application/text"; "text/plain" is registered for completeness.

#include <QString>
#include <QStringList>

struct FileType {
    QString name;
    QString extensions;   // ";"-separated, as ".txt;.1st;readme"
    QString macType;
    QString macCreator;

    // The name patterns of the extensions ("*.txt", "readme").
    QStringList patterns() const;
    // A file-dialog filter: this type's patterns, then every file (model
    // files are often saved without an extension).
    QString filter() const;
};

namespace FileTypes {
extern FileType pTextPlain;
extern FileType pApplicationText;
// Builds the two types; called once at start-up.
void registerTypes();
} // namespace FileTypes
