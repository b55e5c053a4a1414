#include "platform/filetypes.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FileTypes, TheTypesAndTheFilterOfTheFileDialogs)
{
    FileTypes::registerTypes();
    EXPECT_EQ(FileTypes::pApplicationText.name, "application/text");
    EXPECT_EQ(FileTypes::pTextPlain.patterns().size(), 17);
    EXPECT_EQ(FileTypes::pTextPlain.macType, "TEXT");
    EXPECT_EQ(FileTypes::textFilesFilter(), "Text files (*.txt);;All files (*)");
}

TEST(FileTypes, SavesGetTxtAndEveryDialogStartsInTheFolderLastUsed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScriptedPrompts& p = scripted();
    p.clear();
    FileTypes::setLastFolder(QString());

    // A bare name gets ".txt"; a name with an extension keeps it.
    p.answer(dir.filePath("model"));
    EXPECT_EQ(FileTypes::chooseFileToSave("Save Model", "mySondrixModel"), dir.filePath("model.txt"));
    p.answer(dir.filePath("model.dat"));
    EXPECT_EQ(FileTypes::chooseFileToSave("Save Model", "mySondrixModel"), dir.filePath("model.dat"));
    p.answer(dir.filePath("model."));
    EXPECT_EQ(FileTypes::chooseFileToSave("Save Model", "mySondrixModel"), dir.filePath("model.txt"));
    // The first dialog started with the bare name, the next ones in the
    // folder just used.
    const QString in = QDir(dir.path()).absolutePath();
    EXPECT_EQ(p.asked, QStringList({"saveas: Save Model | mySondrixModel", "saveas: Save Model | " + in + "/mySondrixModel",
                                    "saveas: Save Model | " + in + "/mySondrixModel"}));

    // The dialog asked before replacing "data", not "data.txt": asked here.
    QFile existing(dir.filePath("data.txt"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    p.clear();
    p.answer(dir.filePath("data"));
    p.answer(false);
    EXPECT_EQ(FileTypes::chooseFileToSave("Save Data", "mySondrixData"), QString());
    p.answer(dir.filePath("data"));
    p.answer(true);
    EXPECT_EQ(FileTypes::chooseFileToSave("Save Data", "mySondrixData"), dir.filePath("data.txt"));
    EXPECT_EQ(p.asked.filter("question: ").size(), 2);
    EXPECT_TRUE(p.asked.at(1).startsWith("question: \"data.txt\" already exists."));

    // Open starts in that folder too, and a cancel changes nothing.
    p.clear();
    p.answer(QString());
    EXPECT_EQ(FileTypes::chooseFileToOpen("Open"), QString());
    EXPECT_EQ(p.asked, QStringList({"open: Open | Text files (*.txt);;All files (*) | in " + in}));
    EXPECT_EQ(FileTypes::lastFolder(), in);
    p.clear();
}
