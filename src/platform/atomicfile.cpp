#include "platform/atomicfile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The system's own limit on the links followed in one path.
constexpr int maxLinkHops = 40;
// Names tried for the new file before giving up.
constexpr int nameAttempts = 16;
constexpr char nameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int randomLength = 6;

// The file that a save to path replaces: the end of its chain of symbolic
// links, which need not exist yet.  Nothing when the chain never ends.
std::optional<QString> endOfLinks(const QString& path)
{
    QFileInfo info(path);
    for (int hop = 0; info.isSymLink(); ++hop) {
        if (hop == maxLinkHops)
            return std::nullopt;
        info.setFile(info.symLinkTarget());
    }
    return info.absoluteFilePath();
}

// The new text is written under a name of this writer's own beside the file
// (hidden, with the file's name in it), so that a save killed before its
// rename leaves only names that the next save of that file can recognise as
// its own and remove: ".model.txt.sondrix-" and six letters or digits.
QString namePrefix(const QString& fileName)
{
    return QLatin1Char('.') + fileName + QStringLiteral(".sondrix-");
}

QString randomName(const QString& fileName)
{
    QString name = namePrefix(fileName);
    for (int i = 0; i < randomLength; ++i)
        name += QLatin1Char(nameCharacters[QRandomGenerator::global()->bounded(int(sizeof nameCharacters) - 1)]);
    return name;
}

// Removes what earlier saves of the file, killed before their rename, left
// beside it: plain files of this user under exactly the writer's own names.
void removeLeftovers(const QDir& folder, const QString& fileName)
{
    const QRegularExpression own(QStringLiteral("^%1[A-Za-z0-9]{%2}$")
                                     .arg(QRegularExpression::escape(namePrefix(fileName)))
                                     .arg(randomLength));
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!own.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

bool writeAll(int fd, std::string_view text)
{
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= std::size_t(written);
    }
    return true;
}

// A new file for the text in the target's folder: unnamed where the system
// allows it (so that a save killed while writing leaves nothing behind),
// otherwise under a name of the writer's own.
struct NewFile {
    int fd = -1;
    QByteArray name;   // empty while unnamed
};

NewFile createNewFile(const QDir& folder, const QString& fileName, mode_t mode)
{
    NewFile f;
#ifdef O_TMPFILE
    // The unnamed file is given its name through /proc.
    if (::access("/proc/self/fd", X_OK) == 0) {
        f.fd = ::open(QFile::encodeName(folder.path()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (f.fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
            return f;
    }
#endif
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QByteArray name = QFile::encodeName(folder.filePath(randomName(fileName)));
        f.fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (f.fd >= 0) {
            f.name = name;
            return f;
        }
        if (errno != EEXIST)
            return f;
    }
    return f;
}

// Gives an unnamed file a name of the writer's own beside the target.
bool nameNewFile(NewFile& f, const QDir& folder, const QString& fileName)
{
    if (!f.name.isEmpty())
        return true;
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(f.fd);
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QByteArray name = QFile::encodeName(folder.filePath(randomName(fileName)));
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            f.name = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

bool writeWholeFile(const QString& path, std::string_view text, QString* problem)
{
    if (problem)
        problem->clear();
    if (path.isEmpty())
        return false;
    // A link is written through: the file at the end of its chain is the one
    // replaced, and the link stays.  A chain that never ends has no such
    // file, and the link is not replaced either.
    const std::optional<QString> resolved = endOfLinks(path);
    if (!resolved) {
        if (problem)
            *problem = QStringLiteral("it is a link that leads round in a circle");
        return false;
    }
    const QFileInfo target(*resolved);
    // A folder is never replaced by a file, nor a file the user may not change.
    if (target.isDir() || (target.exists() && !target.isWritable()))
        return false;
    const QDir folder = target.absoluteDir();
    const QString fileName = target.fileName();
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());

    // The new file gets the old one's permissions; until then only its owner
    // may read it.
    struct stat old {};
    const bool replacing = ::stat(targetName.constData(), &old) == 0;
    removeLeftovers(folder, fileName);
    NewFile f = createNewFile(folder, fileName, replacing ? 0600 : 0666);
    if (f.fd < 0)
        return false;
    // Every write is checked, and the data reach the disk (where some file
    // systems only then report that it is full) before the new file takes
    // the old one's place.
    bool ok = writeAll(f.fd, text) && ::fsync(f.fd) == 0;
    if (ok && replacing)
        ok = ::fchmod(f.fd, old.st_mode & 07777) == 0;
    ok = ok && nameNewFile(f, folder, fileName);
    ok = ::close(f.fd) == 0 && ok;
    ok = ok && ::rename(f.name.constData(), targetName.constData()) == 0;
    if (!ok && !f.name.isEmpty())
        ::unlink(f.name.constData());
    return ok;
}

QString notSavedMessage(const QString& what, const QString& path, const QString& problem)
{
    QString text = QStringLiteral("The %1 could not be saved to \"%2\"").arg(what, QFileInfo(path).fileName());
    if (!problem.isEmpty())
        text += QStringLiteral(": ") + problem;
    return text + QLatin1Char('.');
}
