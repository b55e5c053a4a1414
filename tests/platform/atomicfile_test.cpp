#include "platform/atomicfile.h"

#include "core/modelfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

EarthModel threeLayers()
{
    EarthModel m;
    layer pseudo;
    pseudo.velocity = 0.001;
    m.layers = {pseudo, {}, {}, {}};
    m.layers[1].thickness = 12.5;
    m.layers[1].velocity = 4000.0005;
    m.layers[2].thickness = 0.0452;
    m.layers[2].velocity = 1500;
    m.layers[3].thickness = halfSpaceThickness;
    m.layers[3].velocity = 8000;
    m.numGeophone = 24;
    m.shotOffset = -7.25;
    m.spacing = 2.5;
    m.phones.assign(25, geophone{});
    return m;
}

void expectSameModel(const EarthModel& a, const EarthModel& b)
{
    EXPECT_EQ(a.numGeophone, b.numGeophone);
    EXPECT_EQ(a.shotOffset, b.shotOffset);
    EXPECT_EQ(a.spacing, b.spacing);
    ASSERT_EQ(a.layers.size(), b.layers.size());
    for (std::size_t i = 0; i < a.layers.size(); ++i) {
        EXPECT_EQ(a.layers[i].thickness, b.layers[i].thickness) << "layer " << i;
        EXPECT_EQ(a.layers[i].velocity, b.layers[i].velocity) << "layer " << i;
        EXPECT_EQ(a.layers[i].dip, b.layers[i].dip) << "layer " << i;
    }
    EXPECT_EQ(a.phones.size(), b.phones.size());
}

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
