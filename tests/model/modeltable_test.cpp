#include "model/modeltable.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ModelTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted().clear();
        w = ModelTable::instance();
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override
    {
        delete w.data();
        scripted().clear();
    }
    QPointer<ModelTable> w;
};

TEST_F(ModelTableTest, FirstStart)
{
    EXPECT_EQ(w->EditNumGeophones->text(), "10");
    EXPECT_EQ(w->EditShotOffset->text(), "10");
    EXPECT_EQ(w->EditGeophoneSpace->text(), "10");
    ASSERT_EQ(w->ListBox1->rowCount(), 1);
    EXPECT_EQ(w->cellText(0, 0), "1");
    EXPECT_EQ(w->cellText(0, 1), "infinite");
    EXPECT_EQ(w->StatusText->text(), "Model shown produced times and curves");
    w->grab().save(testOutputPath("modeltable.png"));
}

} // namespace
