// The Cross-section window with the real model window: opened from the
// Window menu, rebuilt by "Update Times and Plots" and the unit switches,
// placed where it was last closed, also after a restart.

#include "app/app.h"
#include "canvas/sectioncanvas.h"
#include "data/datawindow.h"
#include "model/modeltable.h"
#include "platform/menu.h"
#include "platform/prefsstore.h"
#include "platform/windowplacing.h"
#include "platform/windowregistry.h"
#include "section/sectionwindow.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

// GoogleTest finds PrintTo through the namespace of the argument's type, so it has to stand where
// QString is declared. The macros open Qt's namespace if Qt was built with one and are empty
// otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Gives each test a newly made model window in front and no preferences file, and takes down
// whatever windows the test opened.
class AppSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App::instance();  // wires the window makers
        scripted().clear();
        // Removed before the model window is made, because a new model window takes the section
        // window's saved place from this file.
        QFile::remove(QString::fromStdString(prefsFilePath()));
        WindowRegistry::instance().clearExitRequest();
        m = ModelTable::instance();
        ASSERT_NE(m, nullptr);
        m->show();
        bringToFront(m);
    }
    void TearDown() override
    {
        // Deleting one window may take others with it.
        QList<QPointer<QWidget>> open;
        // Collected first and deleted afterwards. A QPointer turns null when its window is
        // destroyed along with another, and deleting null does nothing.
        for (QWidget* w : WindowRegistry::instance().windows())
            if (qobject_cast<SectionWindow*>(w) || qobject_cast<DataWindow*>(w))
                open << w;
        for (const QPointer<QWidget>& w : open)
            delete w.data();
        // Goes last, after the windows that are linked to it. It may already be null if a test
        // deleted it.
        delete m.data();
        QFile::remove(QString::fromStdString(prefsFilePath()));
        WindowRegistry::instance().clearExitRequest();
        scripted().clear();
    }

    // Sets Qt's active window directly, without waiting for the window system.
    static void bringToFront(QWidget* w) { QApplication::setActiveWindow(w); }

    // A menu item chosen as the user does, with the menus enabled for the
    // front window first.
    static bool choose(const char* name) { return Menu::instance().choose(QString::fromLatin1(name)); }

    // Null when the model window is gone, when it has no section window, or when the linked object
    // is of another type.
    SectionWindow* section() const { return m ? dynamic_cast<SectionWindow*>(m->mySectionWindow) : nullptr; }

    // Window > Section from the model window.
    SectionWindow* openFromModelWindow()
    {
        bringToFront(m);
        EXPECT_TRUE(choose("WindowSection"));
        QApplication::processEvents();
        return section();
    }

    // Types into a cell of the layer list and finishes with Return.
    void typeIntoCell(int row, int column, const QString& text)
    {
        QLineEdit* editor = openCellEditor(*m->layerTable, row, column);
        // A failed ASSERT leaves only this helper; the calling test goes on with the cell
        // unchanged.
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }

    // Lists the labels from the second polygon on, leaving out the one at index 0. A model with
    // three velocities gives three labels, from indices 1 to 3; an empty list gives none.
    static QStringList labels(const SectionCanvas& c)
    {
        QStringList out;
        for (std::size_t i = 1; i < c.myPolygons.size(); ++i)
            out << QString::fromStdString(c.myPolygons[i]->label);
        return out;
    }

    // Turns null by itself when the window is destroyed, so the helpers and TearDown can test it
    // or delete through it at any time.
    QPointer<ModelTable> m;
};

} // namespace

TEST_F(AppSectionTest, WindowSectionOpensTheSectionOfTheModel)
{
    SectionWindow* s = openFromModelWindow();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->myModelWindow.get(), m.data());
    // A new model has a single layer, the half-space at 8000 m/s.
    EXPECT_EQ(labels(*s->mySectionCanvas), QStringList{"8000 m/s"});
    EXPECT_EQ(s->mySectionCanvas->pointCount(), 12u);

    // Asked again, the open window only comes to the front.
    bringToFront(m);
    EXPECT_TRUE(choose("WindowSection"));
    EXPECT_EQ(section(), s);
    // Counts in the registry, because the link in the model window alone would not reveal a second
    // window left open beside the first.
    int sections = 0;
    for (QWidget* w : WindowRegistry::instance().windows())
        sections += qobject_cast<SectionWindow*>(w) != nullptr;
    EXPECT_EQ(sections, 1);

    // From the Data window too.
    s->close();
    QApplication::processEvents();
    // Closing the section clears the model window's link, so the next choice has to make a new
    // window.
    EXPECT_EQ(m->mySectionWindow, nullptr);
    bringToFront(m);
    EXPECT_TRUE(choose("WindowData"));
    ASSERT_NE(m->myDataWindow, nullptr);
    bringToFront(m->myDataWindow->window());
    EXPECT_TRUE(choose("WindowSection"));
    EXPECT_NE(section(), nullptr);
}

TEST_F(AppSectionTest, UpdateTimesAndPlotsRedrawsTheSection)
{
    SectionWindow* s = openFromModelWindow();
    ASSERT_NE(s, nullptr);
    bringToFront(m);
    // Two added layers make three rows, 0 to 2. The last is the half-space, which is why only its
    // velocity in column 2 is typed below.
    QTest::mouseClick(m->AddLayerButton, Qt::LeftButton);
    QTest::mouseClick(m->AddLayerButton, Qt::LeftButton);
    typeIntoCell(0, 1, "10");
    typeIntoCell(0, 2, "500");
    typeIntoCell(1, 1, "20");
    typeIntoCell(1, 2, "1500");
    typeIntoCell(2, 2, "3000");
    // Editing alone changes nothing.
    EXPECT_EQ(labels(*s->mySectionCanvas), QStringList{"8000 m/s"});

    // Only this button carries the typed values over to the section.
    QTest::mouseClick(m->CalcButton, Qt::LeftButton);
    const SectionCanvas& c = *s->mySectionCanvas;
    EXPECT_EQ(labels(c), QStringList({"500 m/s", "1500 m/s", "3000 m/s"}));
    // The typed 10 and 20 add up to 30, and the axis reaches a tenth beyond that. It is negative
    // because depth runs downwards.
    EXPECT_DOUBLE_EQ(c.y_Min, -33);
    s->setClientGeometry(80, 520, 360, 480);
    QApplication::processEvents();
    s->grab().save(testOutputPath("app-section-updated.png"));
}

TEST_F(AppSectionTest, UnitItemsOfTheSectionActLikeTheModelWindows)
{
    SectionWindow* s = openFromModelWindow();
    ASSERT_NE(s, nullptr);
    m->addLayer();
    m->calculateTimes();
    // Kept across the unit switches below, so this relies on the window holding on to the same
    // canvas object while it redraws.
    const SectionCanvas& c = *s->mySectionCanvas;

    bringToFront(s);
    EXPECT_TRUE(choose("Unitskilometers"));
    // The unit is held as metres per shown unit: 1000 for kilometres, 1 for metres.
    EXPECT_EQ(m->distanceUnit, 1000);
    EXPECT_TRUE(Menu::instance().item("Unitskilometers")->isChecked());
    EXPECT_FALSE(Menu::instance().item("Unitsmetersm")->isChecked());
    EXPECT_EQ(c.X_Label, "Distance (km)");
    EXPECT_EQ(c.Y_Label, "Depth (km)");
    // The axis limits are in the shown unit as well, so 0.11 km stands for 110 m.
    EXPECT_DOUBLE_EQ(c.x_Max, 0.11);

    EXPECT_TRUE(choose("Unitskms"));
    EXPECT_EQ(m->speedUnit, 1000);
    EXPECT_TRUE(Menu::instance().item("Unitskms")->isChecked());
    // The item was chosen with the section in front, yet the model window's own table header
    // follows.
    EXPECT_EQ(m->layerTable->horizontalHeaderItem(2)->text(), "Velocity (km/s)");
    for (const QString& label : labels(c))
        EXPECT_TRUE(label.endsWith(" km/s")) << label.toStdString();
    // Chosen again, nothing changes and the command is not handled.
    EXPECT_FALSE(s->menuAction("Unitskms"));
    s->grab().save(testOutputPath("app-section-km.png"));

    EXPECT_TRUE(choose("Unitsmetersm"));
    EXPECT_TRUE(choose("Unitsms"));
    EXPECT_EQ(m->distanceUnit, 1);
    EXPECT_EQ(m->speedUnit, 1);
    EXPECT_EQ(c.X_Label, "Distance (m)");
    EXPECT_TRUE(labels(c).first().endsWith(" m/s"));
}

TEST_F(AppSectionTest, ReopensWhereItWasClosedAlsoAfterARestart)
{
    SectionWindow* s = openFromModelWindow();
    ASSERT_NE(s, nullptr);
    // Odd numbers on purpose, so that a window opened at a default place would hardly match.
    s->setClientGeometry(150, 160, 321, 432);
    // Read back from the window instead of built from the numbers above, so the comparison uses
    // what the window really got.
    const Utilities::WindowLimits limits = windowLimitsOf(*s);
    // Once deleted, its address may be given to the next window.
    const QPointer<SectionWindow> closed = s;
    ASSERT_TRUE(s->close());
    QApplication::processEvents();
    EXPECT_EQ(m->mySectionWindow, nullptr);
    // The model window keeps the place after the section is gone, and hands it to the next one.
    EXPECT_EQ(m->sectionWinLimits, limits);

    SectionWindow* again = openFromModelWindow();
    ASSERT_NE(again, nullptr);
    // If the closed window has been destroyed the pointer is null and differs anyway; if it still
    // lives, it must not be the one that comes back.
    EXPECT_NE(again, closed.data());
    EXPECT_EQ(windowLimitsOf(*again), limits);

    // The preferences file keeps it for the next start.
    ASSERT_TRUE(again->close());
    QApplication::processEvents();
    ASSERT_TRUE(m->savePreferences());
    // Stands for the restart: with the old model window gone, the new one can have the limits only
    // from the file.
    delete m.data();
    m = ModelTable::instance();
    m->show();
    EXPECT_EQ(m->sectionWinLimits, limits);
    SectionWindow* afterRestart = openFromModelWindow();
    ASSERT_NE(afterRestart, nullptr);
    EXPECT_EQ(windowLimitsOf(*afterRestart), limits);
}
