#include "platform/atomicfile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The system's own limit on the links followed in one path.
constexpr int maxLinkHops = 40;
// Names tried for the new file before giving up.
constexpr int nameAttempts = 16;
constexpr char nameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int randomLength = 6;

// What a failed system call means to the user, in words that follow "could
// not be saved to ...: ".
QString reasonFor(int error)
{
    switch (error) {
    case EACCES:
        return QStringLiteral("the folder may not be written");
    case EPERM:
        return QStringLiteral("the system does not allow it");
    case EROFS:
        return QStringLiteral("the disk may only be read");
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("the disk quota is used up");
    case EFBIG:
        return QStringLiteral("the file would be larger than the system allows");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("there is no such folder");
    case ELOOP:
        return QStringLiteral("it leads through too many links");
    case ENAMETOOLONG:
        return QStringLiteral("the name is too long");
    default: {
        // The rarer failures in the system's own words.
        QString words = QString::fromLocal8Bit(std::strerror(error));
        if (!words.isEmpty())
            words[0] = words[0].toLower();
        return words;
    }
    }
}

QString notAFile(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a file");
    return QStringLiteral("it is a device, not a file");
}

// Why a folder on the way to the file could not be looked into.
QString folderReason(int error)
{
    return error == EACCES ? QStringLiteral("the folder may not be opened") : reasonFor(error);
}

// The file that a save to path replaces: the end of its chain of symbolic
// links, which need not exist yet, as a name in a folder with no link or ".."
// left in its path.  The system follows a folder link before it goes up a
// "..", so the folder part of each name, and of each link's target read
// from where the link really is, is resolved by the system, never as text.
// A chain that comes back to one of its links, or that is longer than the
// system would follow, has no such file.
struct EndOfLinks {
    QByteArray folder;
    QByteArray file;   // folder, "/" and the name
    QByteArray name;
    bool throughLink = false;
    QString problem;
};

EndOfLinks endOfLinks(const QString& path)
{
    QByteArray at = QFile::encodeName(path);
    std::set<std::pair<dev_t, ino_t>> seen;
    for (int hop = 0;; ++hop) {
        const qsizetype slash = at.lastIndexOf('/');
        const QByteArray name = at.mid(slash + 1);
        if (name.isEmpty() || name == "." || name == "..") {
            // Only a folder, or nothing, answers to such a name.
            struct stat st {};
            if (::stat(at.constData(), &st) != 0)
                return {{}, {}, {}, hop > 0, folderReason(errno)};
            if (!S_ISDIR(st.st_mode))
                return {{}, {}, {}, hop > 0, reasonFor(ENOTDIR)};
            return {{}, {}, {}, hop > 0,
                    hop > 0 ? QStringLiteral("it is a link to a folder") : QStringLiteral("a folder of that name is in the way")};
        }
        const QByteArray folderPart = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : at.left(slash);
        char* real = ::realpath(folderPart.constData(), nullptr);
        if (!real)
            return {{}, {}, {}, hop > 0, folderReason(errno)};
        const QByteArray folder(real);
        std::free(real);
        const QByteArray file = (folder == "/" ? folder : folder + '/') + name;

        struct stat link {};
        if (::lstat(file.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return {folder, file, name, hop > 0, {}};
        if (!seen.emplace(link.st_dev, link.st_ino).second)
            return {{}, {}, {}, true, QStringLiteral("it is a link that leads round in a circle")};
        if (hop == maxLinkHops)
            return {{}, {}, {}, true, QStringLiteral("it leads through too many links")};
        QByteArray target(PATH_MAX, '\0');
        const ssize_t size = ::readlink(file.constData(), target.data(), std::size_t(target.size()));
        if (size < 0)
            return {{}, {}, {}, true, reasonFor(errno)};
        if (size >= target.size())
            return {{}, {}, {}, true, reasonFor(ENAMETOOLONG)};
        target.truncate(size);
        // A relative target starts from the folder the link really is in.
        at = target.startsWith('/') ? target : folder + '/' + target;
    }
}

// A hidden name beside the file, with its name in it where that fits, so
// that a save killed before its last step leaves a name the user can place:
// ".model.txt.sondrix-" and six letters or digits.
QByteArray newName(const QByteArray& folder, const QString& fileName)
{
    QByteArray name = QFile::encodeName(QLatin1Char('.') + fileName + QStringLiteral(".sondrix-"));
    if (name.size() + randomLength > NAME_MAX)
        name = ".sondrix-";
    for (int i = 0; i < randomLength; ++i)
        name += nameCharacters[QRandomGenerator::global()->bounded(int(sizeof nameCharacters) - 1)];
    return folder + '/' + name;
}

bool writeAll(int fd, std::string_view text)
{
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return false;
        data += written;
        left -= std::size_t(written);
    }
    return true;
}

// A new file for the text in the target's folder: unnamed where the system
// allows it (so that a save killed while writing leaves nothing behind),
// otherwise under a new name that no other file has.
struct NewFile {
    int fd = -1;
    QByteArray name;   // empty while unnamed
};

NewFile createNewFile(const QByteArray& folder, const QString& fileName, mode_t mode)
{
    NewFile f;
#ifdef O_TMPFILE
    // The unnamed file is given its name through /proc.
    if (::access("/proc/self/fd", X_OK) == 0) {
        f.fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (f.fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
            return f;
    }
#endif
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QByteArray name = newName(folder, fileName);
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

// Gives an unnamed file a new name beside the target; a name that is taken
// is never replaced.
bool nameNewFile(NewFile& f, const QByteArray& folder, const QString& fileName)
{
    if (!f.name.isEmpty())
        return true;
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(f.fd);
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const QByteArray name = newName(folder, fileName);
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            f.name = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The new file belongs to whom the old one did, as far as the system lets
// this user give it away: root to anyone, an owner to another of the groups
// they are in.  Otherwise it stays the user's own, and the save goes on.
void keepOwner(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) == 0)
        return;
    [[maybe_unused]] const int groupKept = ::fchown(fd, uid_t(-1), old.st_gid);
}

// The save itself: nothing when it worked, otherwise why not.
QString save(const QString& path, std::string_view text)
{
    if (path.isEmpty())
        return QStringLiteral("no file was named");
    // A link is written through: the file at the end of its chain is the one
    // replaced, and the link stays.
    const EndOfLinks target = endOfLinks(path);
    if (!target.problem.isEmpty())
        return target.problem;
    const QByteArray& fileName = target.file;
    const QByteArray& folder = target.folder;
    const QString shortName = QFile::decodeName(target.name);

    // Only a file is replaced, and only one the user may change; a folder, a
    // pipe or a device in its place stays as it is.
    struct stat old {};
    const bool replacing = ::stat(fileName.constData(), &old) == 0;
    if (!replacing && errno != ENOENT)
        return folderReason(errno);
    if (replacing) {
        if (S_ISDIR(old.st_mode))
            return target.throughLink ? QStringLiteral("it is a link to a folder")
                                      : QStringLiteral("a folder of that name is in the way");
        if (!S_ISREG(old.st_mode))
            return notAFile(old.st_mode);
        if (::faccessat(AT_FDCWD, fileName.constData(), W_OK, AT_EACCESS) != 0)
            return errno == EACCES ? QStringLiteral("the file may only be read") : reasonFor(errno);
    }

    // Until it has the old file's owner and permissions, only this user may
    // read the new one.
    NewFile f = createNewFile(folder, shortName, replacing ? 0600 : 0666);
    if (f.fd < 0)
        return reasonFor(errno);
    int error = 0;
    const auto check = [&error](bool done) {
        if (!done && error == 0)
            error = errno != 0 ? errno : EIO;
        return done;
    };
    // Every write is checked, and the data reach the disk (where some file
    // systems only then report that it is full) before the new file takes
    // the old one's place.  The mode is set after the owner, whose change
    // clears the set-user and set-group bits.
    bool ok = check(writeAll(f.fd, text));
    if (ok && replacing) {
        keepOwner(f.fd, old);
        ok = check(::fchmod(f.fd, old.st_mode & 07777) == 0);
    }
    ok = ok && check(::fsync(f.fd) == 0) && check(nameNewFile(f, folder, shortName));
    ok = check(::close(f.fd) == 0) && ok;
    ok = ok && check(::rename(f.name.constData(), fileName.constData()) == 0);
    if (!ok && !f.name.isEmpty())
        ::unlink(f.name.constData());
    return ok ? QString() : reasonFor(error);
}

} // namespace

bool writeWholeFile(const QString& path, std::string_view text, QString* problem)
{
    const QString why = save(path, text);
    if (problem)
        *problem = why;
    return why.isEmpty();
}

QString notSavedMessage(const QString& what, const QString& path, const QString& problem)
{
    QString text = QStringLiteral("The %1 could not be saved to \"%2\"").arg(what, QFileInfo(path).fileName());
    if (!problem.isEmpty())
        text += QStringLiteral(": ") + problem;
    return text + QLatin1Char('.');
}
