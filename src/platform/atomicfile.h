#pragma once
// The one way the program writes its files (model, data, preferences,
// pictures): the text goes to a new file beside the target, is flushed to the
// disk, and only then takes the target's place, so that a failed write (a
// full disk, a size limit, a killed program, a power cut) leaves the previous
// file as it was.  The new file keeps the old one's permissions, and its
// owner and group as far as the system lets the user give them.  A symbolic
// link keeps pointing where it did: the file at the end of its chain, the one
// the system reaches at that name, is the one replaced.  Nothing else in the
// folder is touched.  The new file has no name until its last step where the
// system allows that; otherwise, and during that step, it is a hidden file of
// its own (".model.txt.sondrix-" and six letters or digits), which a save
// killed just then leaves behind for the user to delete: the writer cannot
// tell it from a file of the user's.

#include <QString>
#include <string_view>

// Replaces the file at path with text.  False when nothing was written (no
// such folder, a folder that may not be written, a file the user may not
// change, a folder, pipe, socket or device in the way, a full disk, a link
// that leads round in a circle or through too many links); whatever was at
// path then stays as it was and no new file is left.  problem (when given)
// says why in words to follow "could not be saved to ...: ", and is empty
// after a save that worked.
bool writeWholeFile(const QString& path, std::string_view text, QString* problem = nullptr);

// What a save that failed tells the user: The <what> could not be saved to
// "<file name>", with the problem after a colon when there is one.
QString notSavedMessage(const QString& what, const QString& path, const QString& problem);
