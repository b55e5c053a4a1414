#pragma once
// The one way the program writes its files (model, data, preferences,
// pictures): the text goes to a new file beside the target, is flushed to the
// disk, and only then takes the target's place, so that a failed write (a
// full disk, a size limit, a killed program, a power cut) leaves the previous
// file as it was.  A symbolic link keeps pointing where it did: the file at
// the end of its chain is the one replaced.  A save killed just before that
// last step leaves its new file under a hidden name of the writer's own
// (".model.txt.sondrix-" and six letters or digits); the next save of that
// file removes it.

#include <QString>
#include <string_view>

// Replaces the file at path with text.  False when nothing was written (no
// such folder, a file the user may not change, a folder in the way, a full
// disk, a link that leads round in a circle); an existing file then stays as
// it was and no new file is left.  Where the reason is one the user can act
// on, problem (when given) says it in words to follow "could not be saved to
// ...: "; otherwise it is left empty.
bool writeWholeFile(const QString& path, std::string_view text, QString* problem = nullptr);

// What a save that failed tells the user: The <what> could not be saved to
// "<file name>", with the problem after a colon when there is one.
QString notSavedMessage(const QString& what, const QString& path, const QString& problem);
