#include "platform/atomicfile.h"

#include "core/modelfile.h"
#include "core/modelsamples.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
        {
            FileSizeLimit full;
            ASSERT_TRUE(full.active());
            written = writeWholeFile(path, std::string_view(text).substr(0, size));
        }
        EXPECT_FALSE(written) << size;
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
    EXPECT_FALSE(writeWholeFile(dir.filePath("folder-link"), "no\n"));
    EXPECT_TRUE(QFileInfo(dir.filePath("folder-link")).isSymLink());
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

    // Other failures give no reason of their own.
    QString problem = "unchanged";
    EXPECT_FALSE(writeWholeFile(dir.filePath("no/such/folder/model"), "text\n", &problem));
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_TRUE(writeWholeFile(dir.filePath("plain"), "text\n", &problem));
    EXPECT_TRUE(problem.isEmpty());
}

TEST(AtomicFile, ASaveRemovesTheLeftoversOfItsOwnKilledSavesOfThatFileOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir folder(dir.path());
    const QString path = dir.filePath("model.txt");
    ASSERT_TRUE(writeWholeFile(path, "old\n"));
    // What saves killed before their rename leave: the new text under a name
    // of the writer's own beside the file.
    const QStringList leftovers{".model.txt.sondrix-AbC123", ".model.txt.sondrix-zzzzzz"};
    // Names that only look alike, other files' leftovers, and things that
    // the writer never makes are the user's.
    const QStringList kept{"model.txt.backup", "model.txt.AbCdEf", ".model.txt.sondrix-AbC12",
                           ".model.txt.sondrix-AbC1234", ".model.txt.sondrix-AbC_12", "model.txt.sondrix-AbC123",
                           ".other.txt.sondrix-AbC123", ".model.txt.sondrix-linked"};
    for (const QString& name : leftovers + kept.mid(0, kept.size() - 1)) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("text\n");
    }
    // A link and a folder under the writer's own pattern are not its files.
    ASSERT_TRUE(QFile::link("model.txt.backup", folder.filePath(".model.txt.sondrix-linked")));
    ASSERT_TRUE(folder.mkdir(".model.txt.sondrix-folder"));

    ASSERT_TRUE(writeWholeFile(path, "new\n"));
    EXPECT_EQ(contents(path), QByteArray("new\n"));
    QStringList expected = kept + QStringList{"model.txt", ".model.txt.sondrix-folder"};
    expected.sort();
    QStringList left = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(contents(folder.filePath("model.txt.backup")), QByteArray("text\n"));

    // Through a link, the leftovers are those beside the file it points to.
    ASSERT_TRUE(QFile::link("model.txt", folder.filePath("link.txt")));
    QFile beside(folder.filePath(".model.txt.sondrix-qwerty"));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    ASSERT_TRUE(writeWholeFile(folder.filePath("link.txt"), "newer\n"));
    EXPECT_FALSE(beside.exists());
    EXPECT_TRUE(QFileInfo(folder.filePath("link.txt")).isSymLink());
    EXPECT_EQ(contents(path), QByteArray("newer\n"));
}
