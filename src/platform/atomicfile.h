#pragma once
// The one way the program writes its files (model, data, preferences): the
// text goes to a new file beside the target, which then takes the target's
// place, so that a failed write leaves the previous file as it was.

#include <QString>
#include <string_view>

// Replaces the file at path with text.  False when nothing was written (no
// such folder, a file the user may not change, a folder in the way, a full
// disk); an existing file then stays as it was.
bool writeWholeFile(const QString& path, std::string_view text);
