#pragma once
// Pictures of plots saved to files: PNG, or another format that the file's
// extension names and Qt can write.  Written whole or not at all, like the
// program's text files.

#include <QString>

class QImage;

// The file dialog's filter for pictures.
QString pictureFileFilter();
// Writes the picture to path; false when nothing was written (an existing
// file then stays as it was).
bool writePictureFile(const QString& path, const QImage& picture);
