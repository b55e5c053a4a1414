/*
 * Saves an image in the format its extension names, through a QSaveFile that replaces the target
 * only on commit().
 */
#include "platform/picturefile.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

QString pictureFileFilter()
{
    return QStringLiteral("PNG picture (*.png);;All files (*)");
}

bool writePictureFile(const QString& path, const QImage& picture)
{
    if (picture.isNull() || path.isEmpty())
        return false;
    // The extension chooses the format when Qt can write it; PNG otherwise.
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    // "plot.xyz" and plain "plot" both get PNG data under the name as given; no extension is
    // added.
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        format = "png";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    if (!writer.write(picture)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
