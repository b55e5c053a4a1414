#include "canvas/plotpicture.h"

#include "canvas/sectioncanvas.h"
#include "platform/atomicfile.h"
#include "platform/prompts.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QStringList>

namespace {

// PNG first, then every format the platform writes.
QString pictureFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageWriter::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns.removeDuplicates();
    return QStringLiteral("PNG picture (*.png);;Pictures (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// The format a file name asks for: its extension when the platform writes
// it, else PNG.
QByteArray formatFor(const QString& path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    return QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray("png");
}

} // namespace

bool copyPlotPicture(SectionCanvas& canvas)
{
    const QImage picture = canvas.MakePicture();
    if (picture.isNull()) {
        prompts().message(noPictureMessage);
        return true;
    }
    QGuiApplication::clipboard()->setImage(picture);
    return true;
}

bool savePlotPicture(SectionCanvas& canvas, const QString& suggestedName)
{
    const QImage picture = canvas.MakePicture();
    if (picture.isNull()) {
        prompts().message(noPictureMessage);
        return true;
    }
    QString path = prompts().saveFile(QStringLiteral("Save As"), suggestedName, pictureFilter());
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");

    // Encoded first, then written whole: a failed write leaves an earlier
    // file of that name as it was.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, formatFor(path));
    QString problem;
    const bool written = writer.write(picture) &&
                         writeWholeFile(path, std::string_view(bytes.constData(), std::size_t(bytes.size())), &problem);
    if (!written) {
        prompts().message(notSavedMessage(QStringLiteral("picture"), path, problem));
        return false;
    }
    return true;
}
