#include "platform/atomicfile.h"

#include "core/modelfile.h"
#include "core/modelsamples.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The model file as the model window writes it.
bool writeModelFile(const std::string& path, const EarthModel& m)
{
    return writeWholeFile(QString::fromStdString(path), modelText(m));
}

} // namespace

TEST(ModelFile, WritesWholeAndReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("mySondrixModel").toStdString();
    EarthModel m = threeLayers();
    ASSERT_TRUE(writeModelFile(path, m));
    ModelFileResult r = readModelFile(path, 1);
    ASSERT_TRUE(r.accepted);
    expectSameModel(r.model, m);

    // Replacing an existing file leaves no helper file behind.
    m.numGeophone = 3;
    ASSERT_TRUE(writeModelFile(path, m));
    EXPECT_EQ(readModelFile(path, 1).model.numGeophone, 3);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"mySondrixModel"});

    // Unreadable or unwritable places: refused, nothing changed.
    ModelFileResult missing = readModelFile(dir.filePath("none").toStdString(), 1);
    EXPECT_FALSE(missing.accepted);
    EXPECT_EQ(missing.messages, std::vector<std::string>{unreadableFileMessage});
    EXPECT_FALSE(readModelFile(dir.path().toStdString(), 1).accepted);
    EXPECT_FALSE(writeModelFile(dir.filePath("no/such/folder/model").toStdString(), m));
    EXPECT_FALSE(writeModelFile(dir.path().toStdString(), m));   // a folder is not replaced
    EXPECT_TRUE(QDir(dir.path()).exists());
}

TEST(AtomicFile, KeepsThePermissionsAndAFileTheUserMayNotChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shared = dir.filePath("shared");
    ASSERT_TRUE(writeWholeFile(shared, "one\n"));
    const QFile::Permissions chosen = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(shared, chosen));
    ASSERT_TRUE(writeWholeFile(shared, "two\n"));
    EXPECT_EQ(QFile::permissions(shared) & ~(QFile::ReadUser | QFile::WriteUser), chosen);

    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(writeWholeFile(locked, "old\n"));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadUser);
    if (QFileInfo(locked).isWritable())
        GTEST_SKIP() << "running with rights that ignore file permissions";
    EXPECT_FALSE(writeWholeFile(locked, "new\n"));
    QFile f(locked);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old\n"));
}

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(AtomicFile, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("model.txt");
    const std::string text(4096, 'x');
    ASSERT_TRUE(writeWholeFile(path, "old contents\r\nkept as they were\n"));
    for (std::size_t size : {std::size_t(17), text.size()}) {
        bool written = true;
        QString problem;
        {
            FileSizeLimit full;
            ASSERT_TRUE(full.active());
            written = writeWholeFile(path, std::string_view(text).substr(0, size), &problem);
        }
        EXPECT_FALSE(written) << size;
        EXPECT_EQ(problem, "the file would be larger than the system allows") << size;
        EXPECT_EQ(contents(path), QByteArray("old contents\r\nkept as they were\n")) << size;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"model.txt"}) << size;
    }
    EXPECT_TRUE(writeWholeFile(path, text));
    EXPECT_EQ(contents(path), QByteArray::fromStdString(text));
}

TEST(AtomicFile, WritesTheFileThatALinkPointsTo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("models"));
    const QString target = dir.filePath("models/model.txt");
    ASSERT_TRUE(writeWholeFile(target, "old\n"));
    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link("models/model.txt", link));
    ASSERT_TRUE(writeWholeFile(link, "new\n"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(target), QByteArray("new\n"));
    // A chain of links leads to the same file; every link stays.
    const QString chain = dir.filePath("chain.txt");
    ASSERT_TRUE(QFile::link("link.txt", chain));
    ASSERT_TRUE(writeWholeFile(chain, "newer\n"));
    EXPECT_TRUE(QFileInfo(chain).isSymLink());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(target), QByteArray("newer\n"));

    // A link to a file not yet there makes that file.
    const QString dangling = dir.filePath("dangling.txt");
    ASSERT_TRUE(QFile::link("models/later.txt", dangling));
    ASSERT_TRUE(writeWholeFile(dangling, "made\n"));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(contents(dir.filePath("models/later.txt")), QByteArray("made\n"));

    // A link to a folder is not replaced.
    ASSERT_TRUE(QFile::link("models", dir.filePath("folder-link")));
    QString problem;
    EXPECT_FALSE(writeWholeFile(dir.filePath("folder-link"), "no\n", &problem));
    EXPECT_EQ(problem, "it is a link to a folder");
    EXPECT_TRUE(QFileInfo(dir.filePath("folder-link")).isSymLink());

    // As many links as the system follows in one path lead to the file; one
    // more is refused as too many, not as a circle.
    QString first = target;
    for (int i = 1; i <= 41; ++i) {
        const QString next = dir.filePath(QStringLiteral("hop%1").arg(i));
        ASSERT_TRUE(QFile::link(first, next));
        first = next;
        if (i == 40) {
            ASSERT_TRUE(writeWholeFile(first, "forty\n", &problem));
            EXPECT_EQ(contents(target), QByteArray("forty\n"));
        }
    }
    EXPECT_FALSE(writeWholeFile(first, "forty-one\n", &problem));
    EXPECT_EQ(problem, "it leads through too many links");
    EXPECT_EQ(contents(target), QByteArray("forty\n"));
    EXPECT_TRUE(QFileInfo(first).isSymLink());
}

TEST(AtomicFile, AProgramKilledWhileWritingLeavesTheOldFileAndNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("data.txt");
    ASSERT_TRUE(writeWholeFile(path, "old\n"));
    const std::string text(1 << 20, 'x');
    // The child is killed by the kernel in the middle of its write.
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto saveUntilKilled = [&] {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit small{4096, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &small);
        writeWholeFile(path, text);
        std::_Exit(0);
    };
    EXPECT_EXIT(saveUntilKilled(), ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(contents(path), QByteArray("old\n"));
    // Where the system can make unnamed files, nothing is left behind.
    const int unnamed = ::open(QFile::encodeName(dir.path()).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (unnamed >= 0) {
        ::close(unnamed);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"data.txt"});
    }
    // Later saves work whatever was left.
    EXPECT_TRUE(writeWholeFile(path, "new\n"));
    EXPECT_EQ(contents(path), QByteArray("new\n"));
}

TEST(AtomicFile, ALinkLoopIsRefusedWithItsReasonAndNothingChanges)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath("a"), b = dir.filePath("b"), self = dir.filePath("self");
    ASSERT_TRUE(QFile::link("b", a));
    ASSERT_TRUE(QFile::link("a", b));
    ASSERT_TRUE(QFile::link("self", self));
    // Through a link of its own the loop is reached too.
    const QString into = dir.filePath("into");
    ASSERT_TRUE(QFile::link("a", into));
    for (const QString& path : {a, b, self, into}) {
        QString problem;
        EXPECT_FALSE(writeWholeFile(path, "text\n", &problem)) << path.toStdString();
        EXPECT_EQ(problem, "it is a link that leads round in a circle") << path.toStdString();
    }
    EXPECT_FALSE(writeWholeFile(a, "text\n"));
    EXPECT_EQ(QFileInfo(a).symLinkTarget(), b);
    EXPECT_EQ(QFileInfo(b).symLinkTarget(), a);
    EXPECT_EQ(QFileInfo(self).symLinkTarget(), self);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"a", "b", "into", "self"}));

    // Other refusals say why in words, and a save that works says nothing.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const struct {
        QString path;
        QString problem;
    } refusals[] = {
        {dir.filePath("no/such/folder/model"), "there is no such folder"},
        {dir.filePath("folder"), "a folder of that name is in the way"},
        {dir.path(), "a folder of that name is in the way"},
        {QString(), "no file was named"},
    };
    for (const auto& refusal : refusals) {
        QString problem;
        EXPECT_FALSE(writeWholeFile(refusal.path, "text\n", &problem)) << refusal.path.toStdString();
        EXPECT_EQ(problem, refusal.problem) << refusal.path.toStdString();
    }
    QString problem = "unchanged";
    EXPECT_TRUE(writeWholeFile(dir.filePath("plain"), "text\n", &problem));
    EXPECT_TRUE(problem.isEmpty());
    ASSERT_FALSE(writeWholeFile(dir.filePath("plain/model"), "text\n", &problem));
    EXPECT_EQ(problem, "there is no such folder");
    EXPECT_EQ(contents(dir.filePath("plain")), QByteArray("text\n"));
}

namespace {

// Every entry of a folder with what it holds: a file's bytes, a link's
// target, or what else it is.
std::map<QString, std::string> entriesOf(const QString& path)
{
    std::map<QString, std::string> entries;
    const QDir folder(path);
    for (const QFileInfo& info : folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (info.isSymLink())
            entries[info.fileName()] = "link to " + info.symLinkTarget().toStdString();
        else if (info.isDir())
            entries[info.fileName()] = "folder";
        else if (info.isFile())
            entries[info.fileName()] = contents(info.filePath()).toStdString();
        else
            entries[info.fileName()] = "neither file nor folder";
    }
    return entries;
}

QStringList qtMessages;

void collectMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    qtMessages << message;
}

// Runs body in a child process, after prepare, and returns the lines that
// body gives (which may hold line ends); nothing when prepare could not set
// the child up.
std::optional<QStringList> linesFromChild(const std::function<bool()>& prepare, const std::function<QStringList()>& body)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return QStringList{"no pipe"};
    const pid_t child = ::fork();
    if (child < 0)
        return QStringList{"no child"};
    if (child == 0) {
        ::close(pipeEnds[0]);
        int code = 2;
        if (prepare()) {
            const QByteArray out = body().join(QChar(0)).toUtf8();
            code = ::write(pipeEnds[1], out.constData(), std::size_t(out.size())) == out.size() ? 0 : 1;
        }
        std::_Exit(code);
    }
    ::close(pipeEnds[1]);
    QByteArray out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringList{"the child failed"};
    return out.isEmpty() ? QStringList() : QString::fromUtf8(out).split(QChar(0));
}

// What writeWholeFile said and left: whether it saved, its problem, and the
// file's contents.
QStringList saveResult(const QString& path, std::string_view text)
{
    QString problem;
    const bool saved = writeWholeFile(path, text, &problem);
    return {saved ? "saved" : "refused", problem, QString::fromUtf8(contents(path))};
}

// Mounts of the child's own, which no other process sees.  The user who runs
// the tests becomes root of a namespace of the child's when need be.
bool ownMounts()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        const auto put = [](const char* file, const QByteArray& text) {
            QFile f(QString::fromLatin1(file));
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
            !put("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return false;
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A small disk of the child's own: a file system in memory over folder.
bool mountSmallDisk(const QString& folder)
{
    return ownMounts() && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") == 0;
}

// A child that cannot make unnamed files: without /proc it could not name them.
bool hideProc()
{
    return ownMounts() && ::mount("tmpfs", "/proc", "tmpfs", 0, "size=4k") == 0 && ::access("/proc/self/fd", X_OK) != 0;
}

// Names that mean something to patterns, and one as long as a folder takes.
const QStringList manyNames{"m.txt", "m%1.txt", "[(*.txt", QString(251, QLatin1Char('n')) + ".txt"};

// Saves a file under each of manyNames twice, and returns what went wrong:
// refusals, and anything Qt warned about.
QStringList saveUnderManyNames(const QDir& folder)
{
    QStringList wrong;
    qtMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    for (const QString& name : manyNames) {
        for (const char* text : {"old\n", "new\n"}) {
            QString problem;
            if (!writeWholeFile(folder.filePath(name), text, &problem) || !problem.isEmpty())
                wrong << name + QStringLiteral(": ") + problem;
        }
    }
    qInstallMessageHandler(previous);
    return wrong + qtMessages;
}

} // namespace

TEST(AtomicFile, ASaveChangesNoFileButTheOneSaved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir folder(dir.path());
    // Files of the user's that look like what an interrupted save might
    // leave, beside names that mean something to a pattern.
    const QStringList theirs{".m.txt.sondrix-abc123", ".m.txt.sondrix-ABCDEF", "m.txt.backup",
                             ".m%1.txt.sondrix-abc123", ".m%1.txt.sondrix-Zz9Zz9", ".[(*.txt.sondrix-abc123"};
    for (const QString& name : theirs) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name.toUtf8() + "\n");
    }
    ASSERT_TRUE(QFile::link("m.txt.backup", folder.filePath(".m.txt.sondrix-linked")));
    ASSERT_TRUE(folder.mkdir(".m.txt.sondrix-folder"));
    std::map<QString, std::string> expected = entriesOf(dir.path());
    for (const QString& name : manyNames)
        expected[name] = "new\n";

    // Whatever its name, a save writes its own file and nothing else, and
    // has nothing to warn about.
    EXPECT_EQ(saveUnderManyNames(folder), QStringList());
    EXPECT_EQ(entriesOf(dir.path()), expected);

    // The same where the new file has a name from the start.
    const std::optional<QStringList> named = linesFromChild(hideProc, [&] { return saveUnderManyNames(folder); });
    if (!named)
        GTEST_SKIP() << "no namespace of the test's own to hide /proc in";
    EXPECT_EQ(*named, QStringList());
    EXPECT_EQ(entriesOf(dir.path()), expected);
}

TEST(AtomicFile, KeepsTheOwnerAndGroupOfTheFileItReplaces)
{
    const passwd* nobody = ::getpwnam("nobody");
    const group* users = ::getgrnam("users");
    if (::geteuid() != 0 || !nobody || !users || users->gr_gid == nobody->pw_gid)
        GTEST_SKIP() << "needs to run as root, with a user nobody and a group users";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("shared.txt");
    const QByteArray name = QFile::encodeName(path);
    // The mode is set after the owner, whose change would clear a set-group bit.
    for (const mode_t mode : {mode_t(0664), mode_t(02775)}) {
        ASSERT_TRUE(writeWholeFile(path, "old\n"));
        ASSERT_EQ(::chown(name.constData(), nobody->pw_uid, users->gr_gid), 0);
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
        ASSERT_TRUE(writeWholeFile(path, "new\n"));
        struct stat st {};
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        EXPECT_EQ(st.st_uid, nobody->pw_uid) << std::oct << mode;
        EXPECT_EQ(st.st_gid, users->gr_gid) << std::oct << mode;
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(contents(path), QByteArray("new\n"));
    }
}

TEST(AtomicFile, RefusesToReplaceWhatIsNotAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(dir.filePath("socket"));
    ASSERT_LT(std::size_t(socketName.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), std::size_t(socketName.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A device of the test's own where it may make one (the null device);
    // otherwise the system's, which only root could replace.
    const QByteArray deviceName = QFile::encodeName(dir.filePath("device"));
    const bool ownDevice = ::mknod(deviceName.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const bool device = ownDevice || (::geteuid() != 0 && QFile::link("/dev/null", dir.filePath("device")));
    ASSERT_TRUE(QFile::link("pipe", dir.filePath("link-to-pipe")));
    const std::map<QString, std::string> before = entriesOf(dir.path());

    const struct {
        const char* name;
        QString problem;
    } refusals[] = {
        {"pipe", "it is a named pipe, not a file"},
        {"link-to-pipe", "it is a named pipe, not a file"},
        {"socket", "it is a socket, not a file"},
        {"device", "it is a device, not a file"},
    };
    for (const auto& refusal : refusals) {
        if (refusal.name == std::string("device") && !device)
            continue;
        QString problem;
        EXPECT_FALSE(writeWholeFile(dir.filePath(refusal.name), "text\n", &problem)) << refusal.name;
        EXPECT_EQ(problem, refusal.problem) << refusal.name;
    }
    ::close(sock);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(dir.filePath("pipe")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(socketName.constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    if (device) {
        ASSERT_EQ(::stat(deviceName.constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    EXPECT_EQ(entriesOf(dir.path()), before);
}

TEST(AtomicFile, APermissionRefusalSaysWhatMayNotBeDone)
{
    // Run as root, the child becomes a user whom permissions bind.
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() == 0 && !nobody)
        GTEST_SKIP() << "no user to drop privileges to";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir top(dir.path());
    ASSERT_TRUE(top.mkdir("closed"));
    ASSERT_TRUE(top.mkdir("shut"));
    ASSERT_TRUE(writeWholeFile(top.filePath("closed/old.txt"), "old\n"));
    ASSERT_TRUE(writeWholeFile(top.filePath("readonly.txt"), "old\n"));
    if (::geteuid() == 0) {
        for (const char* name : {"", "closed", "shut", "closed/old.txt", "readonly.txt"})
            ASSERT_EQ(::chown(QFile::encodeName(top.filePath(name)).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_TRUE(QFile::setPermissions(top.filePath("closed"), QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(top.filePath("shut"), {}));
    ASSERT_TRUE(QFile::setPermissions(top.filePath("readonly.txt"), QFile::ReadOwner));

    const auto unprivileged = [&] {
        return ::geteuid() != 0 ||
               (::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0);
    };
    const auto refusals = [&] {
        return saveResult(top.filePath("closed/new.txt"), "new\n") + saveResult(top.filePath("closed/old.txt"), "new\n") +
               saveResult(top.filePath("readonly.txt"), "new\n") + saveResult(top.filePath("shut/new.txt"), "new\n");
    };
    const std::optional<QStringList> lines = linesFromChild(unprivileged, refusals);
    ASSERT_TRUE(lines) << "could not drop privileges";
    EXPECT_EQ(*lines, QStringList({"refused", "the folder may not be written", "<unreadable>",
                                   "refused", "the folder may not be written", "old\n",
                                   "refused", "the file may only be read", "old\n",
                                   "refused", "the folder may not be opened", "<unreadable>"}));
    EXPECT_EQ(top.entryList({}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"closed", "readonly.txt", "shut"}));
    EXPECT_EQ(QDir(top.filePath("closed")).entryList({}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"old.txt"}));
    // So that the folder can be removed.
    QFile::setPermissions(top.filePath("closed"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(top.filePath("shut"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(AtomicFile, KeepsTheGroupWhenItsOwnerSavesAndIsAMemberOfIt)
{
    const passwd* nobody = ::getpwnam("nobody");
    const group* users = ::getgrnam("users");
    const group* root = ::getgrgid(0);
    if (::geteuid() != 0 || !nobody || !users || !root || users->gr_gid == nobody->pw_gid)
        GTEST_SKIP() << "needs to run as root, with a user nobody and a group users";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir top(dir.path());
    const gid_t usersGid = users->gr_gid;
    ASSERT_EQ(::chown(QFile::encodeName(top.path()).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_TRUE(writeWholeFile(top.filePath("ours.txt"), "old\n"));
    ASSERT_TRUE(writeWholeFile(top.filePath("theirs.txt"), "old\n"));
    const QByteArray ours = QFile::encodeName(top.filePath("ours.txt"));
    const QByteArray theirs = QFile::encodeName(top.filePath("theirs.txt"));
    ASSERT_EQ(::chown(ours.constData(), nobody->pw_uid, usersGid), 0);
    ASSERT_EQ(::chown(theirs.constData(), nobody->pw_uid, 0), 0);
    ASSERT_EQ(::chmod(ours.constData(), 0664), 0);
    ASSERT_EQ(::chmod(theirs.constData(), 0664), 0);

    // Nobody, a member of users but not of root's group: the one group is
    // kept, the other cannot be, and that save goes on as the system allows.
    const auto asMember = [&] {
        const gid_t groups[] = {usersGid};
        return ::setgroups(1, groups) == 0 && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
    };
    const auto saves = [&] {
        return saveResult(top.filePath("ours.txt"), "new\n") + saveResult(top.filePath("theirs.txt"), "new\n");
    };
    const std::optional<QStringList> lines = linesFromChild(asMember, saves);
    ASSERT_TRUE(lines) << "could not drop privileges";
    EXPECT_EQ(*lines, QStringList({"saved", "", "new\n", "saved", "", "new\n"}));
    struct stat st {};
    ASSERT_EQ(::stat(ours.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
    EXPECT_EQ(st.st_gid, usersGid);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    ASSERT_EQ(::stat(theirs.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
    EXPECT_EQ(st.st_gid, nobody->pw_gid);
}

TEST(AtomicFile, AFullDiskIsNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("model.txt");
    const auto fillAndSave = [&] {
        QStringList lines = saveResult(path, "old\n");
        // The rest of the disk taken by a file of the user's.
        QFile filler(dir.filePath("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return QStringList{"no filler"};
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        lines += saveResult(path, std::string(8192, 'x'));
        return lines + QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    };
    const std::optional<QStringList> lines = linesFromChild([&] { return mountSmallDisk(dir.path()); }, fillAndSave);
    if (!lines)
        GTEST_SKIP() << "no small disk of the test's own to fill";
    EXPECT_EQ(*lines, QStringList({"saved", "", "old\n", "refused", "the disk is full", "old\n", "filler", "model.txt"}));
}

namespace {

// Everything under a folder, by its path from there: entriesOf of it and of
// every folder below it that is not reached through a link, with each link's
// target as it is written.
std::map<QString, std::string> treeOf(const QString& root, const QString& under = {})
{
    std::map<QString, std::string> tree;
    const QString folder = under.isEmpty() ? root : root + QLatin1Char('/') + under;
    for (const auto& [name, what] : entriesOf(folder)) {
        const QString path = under.isEmpty() ? name : under + QLatin1Char('/') + name;
        tree[path] = what;
        char target[PATH_MAX];
        const ssize_t size = ::readlink(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), target, sizeof target);
        if (size >= 0)
            tree[path] = "link to " + std::string(target, std::size_t(size));
        else if (what == "folder")
            tree.merge(treeOf(root, path));
    }
    return tree;
}

// What the system reads at a name, without Qt between: the reference for
// where a save through links has to land.
std::string systemRead(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<unreadable>";
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    ::close(fd);
    return text;
}

} // namespace

// The system follows a folder link first and then goes up from where it
// led, so a ".." after a folder link, in the name saved to or in a link's
// target, climbs out of the real folder, not out of the one the link is in.
TEST(AtomicFile, ALinkBehindAFolderLinkLeadsWhereTheSystemGoes)
{
    const struct {
        const char* path;
        const char* written;   // the file that takes the text; none when refused
        QString problem;
    } cases[] = {
        {"x/dirlink/l", "y/t.txt", {}},
        {"x/dirlink/../t2.txt", "y/t2.txt", {}},
        {"x/dirlink/./../t.txt", "y/t.txt", {}},
        {"x/chain", "y/t.txt", {}},
        {"x/climb", "y/t3.txt", {}},
        {"x/dirlink/inner/dirlink/l", "y/t.txt", {}},
        {"x/dirlink/dangling", "y/made.txt", {}},
        {"x/dirlink/up", nullptr, "it is a link to a folder"},
        {"x/dirlink/loop", nullptr, "it is a link that leads round in a circle"},
        {"x/dirlink/../none/t.txt", nullptr, "there is no such folder"},
        {"x/none/../t.txt", nullptr, "there is no such folder"},
        {"x/t.txt/../t.txt", nullptr, "there is no such folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QDir top(dir.path());
        ASSERT_TRUE(top.mkpath("x") && top.mkpath("y/real"));
        ASSERT_TRUE(writeWholeFile(top.filePath("x/t.txt"), "x's own\n"));
        ASSERT_TRUE(writeWholeFile(top.filePath("y/t.txt"), "y's own\n"));
        const std::pair<const char*, const char*> links[] = {
            {"x/dirlink", "../y/real"},
            {"y/real/l", "../t.txt"},
            {"x/chain", "dirlink/l"},                 // relative links on both sides of the folder link
            {"x/climb", "dirlink/../t3.txt"},
            {"y/real/inner", "../../x"},
            {"y/real/dangling", "../made.txt"},
            {"y/real/up", "../real"},
            {"y/real/loop", "../../x/dirlink/loop"},
        };
        for (const auto& [link, target] : links)
            ASSERT_TRUE(QFile::link(target, top.filePath(link))) << link;
        std::map<QString, std::string> expected = treeOf(dir.path());
        if (c.written)
            expected[c.written] = "new\n";

        QString problem;
        EXPECT_EQ(writeWholeFile(top.filePath(c.path), "new\n", &problem), c.written != nullptr);
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(treeOf(dir.path()), expected);
        if (c.written) {
            EXPECT_EQ(systemRead(top.filePath(c.path)), "new\n");
        }
    }
}
