#include "platform/atomicfile.h"

#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

bool writeWholeFile(const QString& path, std::string_view text)
{
    // A folder is never replaced by a file.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    // QSaveFile writes a file of its own beside the target (unnamed where the
    // system allows it, so that a killed program leaves nothing behind),
    // syncs it to the disk before it renames it, writes through a symbolic
    // link to its target, refuses a file the user may not change and keeps
    // the old file's permissions.  Unbuffered, so that every write reports
    // its own failure here: a buffered one would fail only when flushed
    // inside commit(), which would then still replace the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const char* data = text.data();
    qint64 left = static_cast<qint64>(text.size());
    while (left > 0) {
        const qint64 written = file.write(data, left);
        if (written <= 0) {
            file.cancelWriting();
            return false;
        }
        data += written;
        left -= written;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
#ifdef Q_OS_UNIX
    // Some file systems report a full disk only when the data reach it.
    // commit() syncs as well, but this sync's answer is checked here.
    if (::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
#endif
    return file.commit();
}
