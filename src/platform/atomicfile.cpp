#include "platform/atomicfile.h"

#include <QFileInfo>
#include <QSaveFile>

bool writeWholeFile(const QString& path, std::string_view text)
{
    // A folder is never replaced by a file.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    // QSaveFile refuses a file the user may not change and keeps the old
    // file's permissions.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
