#include "platform/filetypes.h"

QStringList FileType::patterns() const
{
    QStringList list;
    for (const QString& e : extensions.split(';', Qt::SkipEmptyParts))
        list << (e.startsWith('.') ? "*" + e : e);
    return list;
}

QString FileType::filter() const
{
    return name + " (" + patterns().join(' ') + ");;All files (*)";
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

} // namespace FileTypes
