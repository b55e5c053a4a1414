#include "platform/atomicfile.h"

#include "core/modelfile.h"
#include "core/modelsamples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
