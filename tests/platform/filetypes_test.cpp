#include "platform/filetypes.h"

#include <gtest/gtest.h>

TEST(FileTypes, ApplicationTextFilterListsItsExtensionsAndEveryFile)
{
    FileTypes::registerTypes();
    EXPECT_EQ(FileTypes::pApplicationText.name, "application/text");
    EXPECT_EQ(FileTypes::pApplicationText.filter(),
              "application/text (*.txt *.1st *.nfo *.readme readme *.qif);;All files (*)");
    EXPECT_EQ(FileTypes::pTextPlain.patterns().size(), 17);
    EXPECT_EQ(FileTypes::pTextPlain.macType, "TEXT");
}
