#pragma once
// The one way the program writes its files (model, data, preferences): the
// text goes to a new file beside the target, is flushed to the disk, and only
// then takes the target's place, so that a failed write (a full disk, a size
// limit, a killed program, a power cut) leaves the previous file as it was.
// A symbolic link keeps pointing where it did: the file it points to is the
// one replaced.

#include <QString>
#include <string_view>

// Replaces the file at path with text.  False when nothing was written (no
// such folder, a file the user may not change, a folder in the way, a full
// disk); an existing file then stays as it was and no helper file is left.
bool writeWholeFile(const QString& path, std::string_view text);
