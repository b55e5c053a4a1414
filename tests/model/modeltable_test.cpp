#include "core/modelfile.h"
#include "core/numbers.h"
#include "model/modeltable.h"
#include "platform/backgroundwork.h"
#include "platform/filetypes.h"
#include "platform/menu.h"
#include "platform/prefsstore.h"
#include "platform/screenarea.h"
#include "platform/windowregistry.h"
#include "support/datawindowstub.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

class ModelTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted().clear();
        WindowRegistry::instance().clearExitRequest();
        // The file must go before instance() is called, since the window reads it on opening;
        // otherwise the units and bounds saved by an earlier test would come back.
        QFile::remove(prefsPath());
        w = ModelTable::instance();
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override
    {
        // The window goes first and the shared state is reset after it, so that nothing its
        // destruction leaves there reaches the next test. If the test has already destroyed it,
        // the QPointer is null and the delete does nothing.
        delete w.data();
        WindowRegistry::instance().clearExitRequest();
        scripted().clear();
    }

    static QString prefsPath() { return QString::fromStdString(prefsFilePath()); }
    // The text takes effect at the next reopen(), because the window already open has read its
    // preferences.
    static void writePrefsText(const QString& text)
    {
        QDir().mkpath(QFileInfo(prefsPath()).path());
        QFile f(prefsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // A missing file reads as an empty string, so tests that must tell the two apart ask
    // QFile::exists.
    static QString readPrefsText()
    {
        QFile f(prefsPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Opens a fresh model window, as the next start of the program would.
    void reopen()
    {
        // The old window has to be gone first: as long as it exists, instance() returns that same
        // window.
        delete w.data();
        w = ModelTable::instance();
        ASSERT_NE(w, nullptr);
    }

    // The open cell editor of the layer list, or null.
    QLineEdit* editor() const { return cellEditor(*w->layerTable); }
    // Opens a cell for editing as a double click would.
    QLineEdit* openCell(int row, int column) { return openCellEditor(*w->layerTable, row, column); }
    // Types text into a cell and finishes with Return.
    void typeIntoCell(int row, int column, const QString& text)
    {
        // The text goes through the cell's own editor and Return commits it, so the window checks
        // it as it would a user's entry. The events are processed so that the results can be read
        // straight afterwards.
        QLineEdit* e = openCell(row, column);
        ASSERT_NE(e, nullptr);
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Replaces a spread field's text by typing.
    void typeIntoField(QLineEdit* field, const QString& text)
    {
        // Backspace empties the field before the typing starts, which sends an empty text through
        // the window's checks. The geophone count refuses that with a beep and puts its old number
        // back, so tests type over the selection in that field instead of calling this.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    QPair<int, int> editedCell() const
    {
        QModelIndex i = w->layerTable->currentIndex();
        return {i.row(), i.column()};
    }

    QPointer<ModelTable> w;
};

TEST_F(ModelTableTest, FirstStartShowsTheDefaultModel)
{
    EXPECT_EQ(w->windowTitle(), "Model Table[*]");
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_FALSE(w->changed);
    EXPECT_EQ(w->EditNumGeophones->text(), "10");
    EXPECT_EQ(w->EditShotOffset->text(), "10");
    EXPECT_EQ(w->EditGeophoneSpace->text(), "10");
    EXPECT_EQ(w->shotOffsetLabel->text(), "Shot offset (m):");
    EXPECT_EQ(w->spacingLabel->text(), "Geophone spacing (m):");
    EXPECT_EQ(w->layerTable->horizontalHeaderItem(0)->text(), "Layer");
    EXPECT_EQ(w->layerTable->horizontalHeaderItem(1)->text(), "Thickness (m)");
    EXPECT_EQ(w->layerTable->horizontalHeaderItem(2)->text(), "Velocity (m/s)");
    ASSERT_EQ(w->layerTable->rowCount(), 1);
    EXPECT_EQ(w->cellText(0, 0), "1");
    EXPECT_EQ(w->cellText(0, 1), "infinite");
    // The expected text is made with the same formatting function as the list uses, so it follows
    // the number of significant digits in force.
    EXPECT_EQ(w->cellText(0, 2), qs(Utilities::formattedString(8000)));
    EXPECT_EQ(w->StatusText->text(), "Model shown produced times and curves");
    EXPECT_TRUE(w->CalcButton->isEnabled());
    EXPECT_TRUE(w->AddLayerButton->isEnabled());
    EXPECT_TRUE(w->DeleteLayerButton->isEnabled());   // addLayer enables it, although one row cannot go
    EXPECT_FALSE(w->FromPlotButton->isEnabled());
    for (QCheckBox* cb : {w->AirwaveCB, w->GroundRollCB, w->DirectWaveCB, w->FirstRefractCB, w->ReflectionCB})
        EXPECT_FALSE(cb->isChecked()) << cb->text().toStdString();

    EXPECT_EQ(Utilities::significantDigits, 3);
    EXPECT_EQ(w->distanceUnit, 1);
    EXPECT_EQ(w->timeUnit, 0.001);
    EXPECT_EQ(w->speedUnit, 1);
    ASSERT_EQ(w->layers.size(), 2u);
    // Entry 0 has no row, yet its velocity matters: it is the upper neighbour when a layer is
    // added at the top.
    EXPECT_EQ(w->layers[0].velocity, 0.001);
    EXPECT_EQ(w->layers[1].velocity, 8000);
    EXPECT_EQ(w->layers[1].thickness, halfSpaceThickness);
    ASSERT_EQ(w->numGeophone, 10);
    // Entry 0 of phones is unused, so that geophone g is phones[g]; ten geophones need eleven
    // entries.
    ASSERT_EQ(w->phones.size(), 11u);
    // The first geophone stands at the shot offset and the others follow at the spacing: 10 + (g -
    // 1) * 10 = 10 * g.
    for (int g = 1; g <= 10; ++g)
        EXPECT_DOUBLE_EQ(w->phones[g].x, 10.0 * g);
    EXPECT_EQ(w->PlotWinLimits, Utilities::WindowLimits{});
    EXPECT_EQ(w->clientSize(), QSize(473, 365));
    // The menu bar's height is added to the 360, since it depends on the platform and its font.
    EXPECT_EQ(w->minimumSize(), QSize(400, 360 + w->menuBarHeight()));
    // A second call returns the window that exists and makes no other.
    EXPECT_EQ(ModelTable::instance(), w.data());
}

TEST_F(ModelTableTest, DefaultLayoutIsNotClipped)
{
    w->show();
    QApplication::processEvents();
    w->grab().save(testOutputPath("modeltable.png"));
    // Every caption fits its control in the program's font.
    for (QWidget* c : std::initializer_list<QWidget*>{w->AddLayerButton, w->DeleteLayerButton, w->CalcButton,
                                                     w->FromPlotButton, w->AirwaveCB, w->GroundRollCB,
                                                     w->DirectWaveCB, w->FirstRefractCB, w->ReflectionCB}) {
        // The size hint is the room the style needs for the caption in the present font, so a
        // control smaller than that would cut its text.
        EXPECT_GE(c->width(), c->sizeHint().width()) << c->objectName().toStdString();
        EXPECT_GE(c->height(), c->sizeHint().height()) << c->objectName().toStdString();
        EXPECT_TRUE(w->rect().contains(c->geometry())) << c->objectName().toStdString();
    }
    // The list follows the window's size; the buttons keep their distance to the bottom.
    const int buttonGap = w->height() - w->CalcButton->y();
    w->resize(600, 500);
    // The window was 473 wide and is now 600. The list takes all of the 127 pixels gained.
    EXPECT_EQ(w->layerTable->width(), 449 + 127);
    EXPECT_EQ(w->height() - w->CalcButton->y(), buttonGap);
    // The spread fields hang on the top edge and stay where they were.
    EXPECT_EQ(w->EditNumGeophones->pos(), QPoint(167, 13 + w->menuBarHeight()));
}

TEST_F(ModelTableTest, TabReachesEveryControlFromTheTopDown)
{
    w->show();
    QApplication::setActiveWindow(w);
    // Tab moves the focus only in an active window, so the test stops here if the window does not
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Every walk begins at the count field, so the list names the controls that follow it. An
    // ASSERT in the lambda ends only the lambda, and the test goes on after it.
    const auto walk = [&](std::vector<const QWidget*> order) {
        w->EditNumGeophones->setFocus();
        for (const QWidget* next : order) {
            // The key goes to the control that has the focus at that moment, so each step depends
            // on the one before.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), next)
                << next->objectName().toStdString() << " expected, "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        }
    };
    // A disabled button ("Model from Picks" at first) is passed by.
    walk({w->EditShotOffset, w->EditGeophoneSpace, w->layerTable, w->AddLayerButton, w->DeleteLayerButton,
          w->CalcButton, w->AirwaveCB, w->GroundRollCB, w->DirectWaveCB, w->FirstRefractCB, w->ReflectionCB,
          w->EditNumGeophones});
    // From the keyboard alone: a layer added, a box ticked, the times updated.
    walk({w->EditShotOffset, w->EditGeophoneSpace, w->layerTable, w->AddLayerButton});
    QTest::keyClick(w->AddLayerButton, Qt::Key_Space);
    ASSERT_EQ(w->layerTable->rowCount(), 2);
    walk({w->EditShotOffset, w->EditGeophoneSpace, w->layerTable, w->AddLayerButton, w->DeleteLayerButton,
          w->CalcButton, w->AirwaveCB, w->GroundRollCB, w->DirectWaveCB, w->FirstRefractCB, w->ReflectionCB});
    // Space presses the control in focus, which ticks the box without the mouse.
    QTest::keyClick(w->ReflectionCB, Qt::Key_Space);
    EXPECT_TRUE(w->ReflectionCB->isChecked());
    walk({w->EditShotOffset, w->EditGeophoneSpace, w->layerTable, w->AddLayerButton, w->DeleteLayerButton,
          w->CalcButton});
    QTest::keyClick(w->CalcButton, Qt::Key_Space);
    EXPECT_EQ(w->StatusText->text(), "Model shown produced times and curves");
    EXPECT_FALSE(w->CalcButton->isEnabled());
    // "Model from Picks" takes its turn once it is enabled.
    w->FromPlotButton->setEnabled(true);
    // The calculation has turned this button off, and Tab would pass it by.
    w->CalcButton->setEnabled(true);
    walk({w->EditShotOffset, w->EditGeophoneSpace, w->layerTable, w->AddLayerButton, w->DeleteLayerButton,
          w->CalcButton, w->FromPlotButton, w->AirwaveCB});
}

TEST_F(ModelTableTest, AddAndDeleteLayers)
{
    // The button is enabled when the window opens. Calculating turns it off, so that adding a
    // layer can be seen to enable it.
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    ASSERT_FALSE(w->CalcButton->isEnabled());
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    ASSERT_EQ(w->layerTable->rowCount(), 2);
    EXPECT_EQ(w->cellText(0, 0), "1");
    EXPECT_EQ(w->cellText(0, 1), "10");
    // The new layer comes in above the half-space with a thickness of 10. Its velocity is the mean
    // of its two neighbours: (0.001 + 8000) / 2 = 4000.0005.
    EXPECT_EQ(w->cellText(0, 2), qs(Utilities::formattedString(4000.0005)));
    EXPECT_EQ(w->cellText(1, 0), "2");
    EXPECT_EQ(w->cellText(1, 1), "infinite");
    EXPECT_EQ(w->cellText(1, 2), qs(Utilities::formattedString(8000)));
    // The thickness can be edited in each row but the last, which is the half-space and has no
    // lower end.
    EXPECT_TRUE(w->layerTable->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(w->layerTable->item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(w->layers[1].thickness, 10);
    EXPECT_EQ(w->layers[1].velocity, 4000.0005);
    EXPECT_EQ(w->layers[2].thickness, halfSpaceThickness);
    EXPECT_EQ(w->layers[2].velocity, 8000);
    EXPECT_TRUE(w->CalcButton->isEnabled());
    EXPECT_EQ(w->StatusText->text(), "Model not yet calculated");

    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    ASSERT_EQ(w->layerTable->rowCount(), 4);
    // Different thicknesses make it visible which layer has moved where after the deletion.
    typeIntoCell(1, 1, "20");
    typeIntoCell(2, 1, "30");
    const double v3 = w->layers[3].velocity;

    // A middle row: the layers below move up unchanged and are renumbered.
    w->layerTable->selectRow(1);
    QTest::mouseClick(w->DeleteLayerButton, Qt::LeftButton);
    ASSERT_EQ(w->layerTable->rowCount(), 3);
    ASSERT_EQ(w->layers.size(), 4u);
    EXPECT_EQ(w->cellText(1, 0), "2");
    EXPECT_EQ(w->cellText(2, 0), "3");
    EXPECT_EQ(w->layers[2].thickness, 30);
    EXPECT_EQ(w->layers[2].velocity, v3);

    // No selection: the bottom row goes; the row above becomes the half-space
    // and keeps its stored thickness.
    w->layerTable->clearSelection();
    QTest::mouseClick(w->DeleteLayerButton, Qt::LeftButton);
    ASSERT_EQ(w->layerTable->rowCount(), 2);
    EXPECT_EQ(w->cellText(1, 1), "infinite");
    EXPECT_FALSE(w->layerTable->item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(w->layers[2].thickness, 30);
    EXPECT_TRUE(w->DeleteLayerButton->isEnabled());

    w->layerTable->clearSelection();
    QTest::mouseClick(w->DeleteLayerButton, Qt::LeftButton);
    ASSERT_EQ(w->layerTable->rowCount(), 1);
    // With one row left the button goes off, because the half-space cannot be deleted.
    EXPECT_FALSE(w->DeleteLayerButton->isEnabled());
    EXPECT_EQ(w->StatusText->text(), "Model not yet calculated");

    // The last layer cannot go.
    w->DeleteLayerButton->setEnabled(true);
    // Turned off first, so that the refused deletion can be seen to leave both the button and the
    // status alone.
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    QTest::mouseClick(w->DeleteLayerButton, Qt::LeftButton);
    EXPECT_EQ(w->layerTable->rowCount(), 1);
    EXPECT_EQ(w->layers.size(), 2u);
    ASSERT_EQ(scripted().asked.size(), 1);
    EXPECT_TRUE(scripted().asked.front().contains("Cannot delete single layer"));
    EXPECT_FALSE(w->CalcButton->isEnabled());
    EXPECT_EQ(w->StatusText->text(), "Model shown produced times and curves");
}

TEST_F(ModelTableTest, AddLayerInKilometres)
{
    w->changeToKilometers();
    w->changeToKps();
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    // The default thickness is 10 in the unit shown, so with kilometres in force the model stores
    // 10000 m.
    EXPECT_EQ(w->layers[1].thickness, 10000);
    EXPECT_EQ(w->cellText(0, 1), "10");
    // The velocity is the mean of the neighbours as before, merely shown in km/s.
    EXPECT_EQ(w->cellText(0, 2), qs(Utilities::formattedString(4000.0005 / 1000)));
}

TEST_F(ModelTableTest, NumbersInTheLayerListStayWholeOnOneLine)
{
    // The first layer of a field model, in kilometres: "0.00399528895038919"
    // (with km/s, the speeds have as many digits).
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    // Numbers with fifteen digits are the widest texts tried here; divided by 1000 they gain
    // leading zeros as well.
    typeIntoCell(0, 1, "3.99528895038919");
    typeIntoCell(0, 2, "349.470947236772");
    typeIntoCell(1, 1, "12.9001459565076");
    typeIntoCell(1, 2, "1051.34412804146");
    QTableWidget* t = w->layerTable;
    const QFontMetrics fm(t->font());
    // The window at its least width; no row selected, so that only the text
    // is dark.
    w->resize(w->minimumSize().width(), w->height());
    t->clearSelection();
    t->setCurrentIndex(QModelIndex());
    // Each number's cell, drawn: its ink is one line high and as wide as the
    // whole text (nothing wrapped, nothing cut to an ellipsis), and the
    // cell's column holds it.
    auto expectWholeOnOneLine = [&](int row, int column, const char* what) {
        SCOPED_TRACE(what);
        const QString text = w->cellText(row, column);
        // Scrolling comes first, because visualRect gives the position in the viewport as it is
        // scrolled at that moment.
        t->scrollTo(t->model()->index(row, column));
        QApplication::processEvents();
        const QRect cellRect = t->visualRect(t->model()->index(row, column));
        // The column must be as wide as the text itself, whatever part of it the drawing below
        // finds.
        EXPECT_GE(t->columnWidth(column), fm.horizontalAdvance(text)) << text.toStdString();
        const QImage cellImage = t->viewport()->grab(cellRect).toImage();
        // The bounds start the wrong way round, so the first dark pixel sets all four. If there is
        // none, bottom stays -1 and the check after the loop stops.
        int top = cellImage.height(), bottom = -1, left = cellImage.width(), right = -1;
        // A pixel counts as ink when its grey value is under 128, which leaves out the light
        // background and the grid.
        for (int y = 0; y < cellImage.height(); ++y)
            for (int x = 0; x < cellImage.width(); ++x)
                if (qGray(cellImage.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(bottom, 0) << text.toStdString();
        // A wrapped text would have ink on two lines and so be taller than one line of the font.
        EXPECT_LE(bottom - top + 1, fm.height()) << text.toStdString();
        // One average character is allowed for, as the ink of the first and last character need
        // not fill their full advance. An ellipsis in place of digits would fall short by more.
        EXPECT_GE(right - left + 1, fm.horizontalAdvance(text) - fm.averageCharWidth()) << text.toStdString();
    };
    // The first round is in metres and m/s, the second in kilometres and km/s.
    for (int units = 0; units < 2; ++units) {
        if (units == 1) {
            w->changeToKilometers();
            w->changeToKps();
        }
        QApplication::processEvents();
        w->grab().save(testOutputPath(units == 0 ? "modeltable_long_numbers.png" : "modeltable_long_numbers_km.png"));
        expectWholeOnOneLine(0, 1, "thickness");
        expectWholeOnOneLine(0, 2, "velocity");
        expectWholeOnOneLine(1, 1, "thickness");
        // Row 2 is the half-space, whose velocity was not typed but is converted like the others.
        expectWholeOnOneLine(2, 2, "half-space velocity");
    }
    // A list narrower than its numbers scrolls sideways to each of them.
    t->resize(240, t->height());
    QApplication::processEvents();
    EXPECT_TRUE(t->horizontalScrollBar()->isVisible());
    expectWholeOnOneLine(0, 1, "thickness, scrolled");
    expectWholeOnOneLine(0, 2, "velocity, scrolled");
    t->grab().save(testOutputPath("modeltable_long_numbers_scrolled.png"));
    EXPECT_EQ(w->cellText(0, 1), qs(Str(3.99528895038919 / 1000)));

    // Where the numbers fit, the columns share the list's width equally.
    w->changeToMeters();
    w->changeToMps();
    // Short texts take the place of the long ones, so that no column needs more than its third of
    // the width.
    typeIntoCell(0, 1, "4");
    typeIntoCell(1, 1, "13");
    w->resize(600, w->height());
    QApplication::processEvents();
    EXPECT_FALSE(t->horizontalScrollBar()->isVisible());
    // One pixel of difference is allowed, since the width need not divide by three.
    EXPECT_NEAR(t->columnWidth(0), t->viewport()->width() / 3.0, 1);
    EXPECT_NEAR(t->columnWidth(1), t->viewport()->width() / 3.0, 1);
}

TEST_F(ModelTableTest, CellEditsAreStoredOrRefused)
{
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    // The cases run on the same cell and build on one another, so their order matters. For a
    // refused text, stored repeats the value in force: after 0 the -5 leaves 0, and after 1e12 the
    // 2e12 leaves 1e12.
    struct Case {
        int column;
        const char* typed;
        double stored;   // expected afterwards
        bool refused;
    } cases[] = {
        {1, "25", 25, false},   {1, "0", 0, false},     {1, "-5", 0, true},         {2, "1500", 1500, false},
        {2, "-3", 1500, true},  {2, "0", 1500, true},   {2, "1e999", 1500, true},
        // Beyond what a model file holds.
        {1, "1e12", 1e12, false}, {1, "2e12", 1e12, true}, {2, "2e12", 1500, true}, {2, "1e-13", 1500, true},
        {1, "12.5", 12.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The button, the flag and the beep count are reset in each round, so that every case is
        // judged by its own effect.
        QTest::mouseClick(w->CalcButton, Qt::LeftButton);
        w->changed = false;
        scripted().beeps = 0;
        // The value is taken before the edit, because a refused cell must show it again.
        const double before = c.column == 1 ? w->layers[1].thickness : w->layers[1].velocity;
        typeIntoCell(0, c.column, c.typed);
        const double after = c.column == 1 ? w->layers[1].thickness : w->layers[1].velocity;
        EXPECT_EQ(after, c.stored);
        EXPECT_EQ(scripted().beeps, c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_EQ(w->cellText(0, c.column), qs(Format(before, "######.###")));
            EXPECT_FALSE(w->changed);
            EXPECT_FALSE(w->CalcButton->isEnabled());
        } else {
            // An accepted text stays as it was typed; 1e12, for instance, is not written out.
            EXPECT_EQ(w->cellText(0, c.column), c.typed);
            EXPECT_TRUE(w->changed);
            EXPECT_TRUE(w->isWindowModified());
            EXPECT_TRUE(w->CalcButton->isEnabled());
            EXPECT_EQ(w->StatusText->text(), "Model not yet calculated");
        }
    }

    // Typing the stored value again changes nothing.
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    // The stored value is 12.5 from the last case, so the same text must neither mark the model
    // nor enable the button.
    w->changed = false;
    typeIntoCell(0, 1, "12.5");
    EXPECT_FALSE(w->changed);
    EXPECT_FALSE(w->CalcButton->isEnabled());

    // With the button already enabled a stored edit leaves the status alone.
    w->CalcButton->setEnabled(true);
    typeIntoCell(0, 1, "14");
    EXPECT_EQ(w->StatusText->text(), "Model shown produced times and curves");

    // With km shown a refused thickness comes back in km.
    w->changeToKilometers();
    typeIntoCell(0, 1, "-1");
    // The refused cell shows the stored 14 m in the unit in force, which is 0.014 km.
    EXPECT_EQ(w->cellText(0, 1), qs(Format(0.014, "######.###")));
    EXPECT_EQ(w->layers[1].thickness, 14);
}

TEST_F(ModelTableTest, TabWalksTheEditableCells)
{
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    ASSERT_EQ(w->layerTable->rowCount(), 3);

    ASSERT_NE(openCell(0, 1), nullptr);
    // The typed value is stored when Tab leaves the cell.
    editor()->selectAll();
    QTest::keyClicks(editor(), "33");
    // Column 0 holds the layer number and the thickness in row 2 is that of the half-space, so the
    // walk passes both by. From (1, 2) it goes to (2, 2) and from there round to (0, 1).
    const QPair<int, int> forward[] = {{0, 2}, {1, 1}, {1, 2}, {2, 2}, {0, 1}};
    for (auto expected : forward) {
        // The editor is looked up anew in each round, since leaving a cell closes the one that was
        // open.
        QLineEdit* e = editor();
        ASSERT_NE(e, nullptr);
        QTest::keyClick(e, Qt::Key_Tab);
        EXPECT_EQ(editedCell(), expected);
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->selectedText(), editor()->text());   // the whole text is selected
        // The Tab moves on and must not end up as a character in the text.
        EXPECT_FALSE(editor()->text().contains('\t'));
    }
    // 33 was typed but never confirmed with Return. The first Tab stored it.
    EXPECT_EQ(w->layers[1].thickness, 33);

    // This starts at (0, 1), where the forward walk ended, and so goes round to the last row
    // first.
    const QPair<int, int> backward[] = {{2, 2}, {1, 2}, {1, 1}, {0, 2}, {0, 1}};
    for (auto expected : backward) {
        // Qt reports Shift and Tab together as Key_Backtab, not as Key_Tab with a modifier.
        QTest::keyClick(editor(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(editedCell(), expected);
    }
    // Escape closes the editor without storing its text.
    QTest::keyClick(editor(), Qt::Key_Escape);

    // With a single row the walk stays in the velocity cell.
    w->layerTable->clearSelection();
    QTest::mouseClick(w->DeleteLayerButton, Qt::LeftButton);
    w->layerTable->clearSelection();
    QTest::mouseClick(w->DeleteLayerButton, Qt::LeftButton);
    // One row leaves a single editable cell, its velocity, so both directions lead back to it.
    ASSERT_EQ(w->layerTable->rowCount(), 1);
    ASSERT_NE(openCell(0, 2), nullptr);
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(editedCell(), qMakePair(0, 2));
    QTest::keyClick(editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(editedCell(), qMakePair(0, 2));
    QTest::keyClick(editor(), Qt::Key_Escape);
}

TEST_F(ModelTableTest, GeophoneCountField)
{
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    // Typing 20 over 10 passes through 2.
    w->EditNumGeophones->selectAll();
    // The 2 on the way is a count of its own and is taken without a beep; the 0 after it makes it
    // 20.
    QTest::keyClicks(w->EditNumGeophones, "20");
    EXPECT_EQ(scripted().beeps, 0);
    ASSERT_EQ(w->numGeophone, 20);
    ASSERT_EQ(w->phones.size(), 21u);
    // The last of 20 geophones stands at 10 + 19 * 10 = 200 m.
    EXPECT_DOUBLE_EQ(w->phones[20].x, 200);
    EXPECT_TRUE(w->CalcButton->isEnabled());
    EXPECT_EQ(w->StatusText->text(), "Model not yet calculated");

    // Clearing the field beeps and shows the old count at once.
    w->EditNumGeophones->selectAll();
    QTest::keyClick(w->EditNumGeophones, Qt::Key_Backspace);
    EXPECT_EQ(scripted().beeps, 1);
    EXPECT_EQ(w->EditNumGeophones->text(), "20");
    EXPECT_EQ(w->numGeophone, 20);

    // Lowering keeps the first geophones.
    w->EditNumGeophones->setText("3");
    // Three geophones and the unused entry 0.
    EXPECT_EQ(w->phones.size(), 4u);

    // The count must be a whole number from 1 to 100000. 100001 is the first one above that range.
    for (const char* bad : {"", "0", "0.5", "2.5", "-3", "abc", "100001", "1e9"}) {
        SCOPED_TRACE(bad);
        scripted().beeps = 0;
        w->EditNumGeophones->setText(bad);
        // Exactly one beep: putting the old number back changes the text again, and that change
        // must not be refused in its turn.
        EXPECT_EQ(scripted().beeps, 1);
        EXPECT_EQ(w->EditNumGeophones->text(), "3");
        EXPECT_EQ(w->numGeophone, 3);
        EXPECT_EQ(w->phones.size(), 4u);
    }
    scripted().beeps = 0;
    w->EditNumGeophones->setText("100000");
    EXPECT_EQ(scripted().beeps, 0);
    EXPECT_EQ(w->numGeophone, 100000);
    // The first geophone is at 10 m and 99999 gaps of 10 m follow, which makes 1000000 m.
    EXPECT_DOUBLE_EQ(w->phones[100000].x, 10 + 99999 * 10.0);
}

TEST_F(ModelTableTest, OffsetAndSpacingFields)
{
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    typeIntoField(w->EditShotOffset, "-5");
    EXPECT_EQ(w->shotOffset, -5);
    // The offset is the position of the first geophone and may be negative.
    EXPECT_DOUBLE_EQ(w->phones[1].x, -5);
    EXPECT_EQ(w->StatusText->text(), "Model not yet calculated");
    EXPECT_TRUE(w->CalcButton->isEnabled());

    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    // Unlike the count, the spacing field leaves a bad text standing and keeps the last usable
    // value in the model. This lets 0.5 be typed, which passes through 0.
    for (const char* ignored : {"0", "-5", "", "2e12"}) {
        w->EditGeophoneSpace->setText(ignored);
        EXPECT_EQ(w->spacing, 10);
        EXPECT_EQ(w->EditGeophoneSpace->text(), ignored);
    }
    EXPECT_EQ(scripted().beeps, 0);
    EXPECT_TRUE(scripted().asked.isEmpty());
    EXPECT_FALSE(w->CalcButton->isEnabled());

    typeIntoField(w->EditGeophoneSpace, "2.5");
    EXPECT_EQ(w->spacing, 2.5);
    // Geophone 3 is two gaps beyond the first: -5 + 2 * 2.5 = 0.
    EXPECT_DOUBLE_EQ(w->phones[3].x, -5 + 2 * 2.5);

    w->changeToKilometers();
    typeIntoField(w->EditGeophoneSpace, "0.5");
    // The text is read in the unit shown, so 0.5 km is stored as 500 m.
    EXPECT_EQ(w->spacing, 500);
    typeIntoField(w->EditShotOffset, "0.02");
    EXPECT_EQ(w->shotOffset, 20);
    w->EditShotOffset->setText("-2e9");   // beyond what a model file holds
    EXPECT_EQ(w->shotOffset, 20);

    // While a model file is read the fields store nothing.
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    // With loading set, the texts put in below do not reach the model. The flag is set and cleared
    // by hand here, with no file involved.
    w->loading = true;
    w->EditNumGeophones->setText("7");
    w->EditShotOffset->setText("9");
    w->EditGeophoneSpace->setText("9");
    w->loading = false;
    // The fields now show 7 and 9, while the model still holds what it had before.
    EXPECT_EQ(w->numGeophone, 10);
    EXPECT_EQ(w->shotOffset, 20);
    EXPECT_EQ(w->spacing, 500);
    EXPECT_FALSE(w->CalcButton->isEnabled());
}

TEST_F(ModelTableTest, SpreadFieldsIgnoreValuesBeyondAnyNumber)
{
    // Such a value would make every time infinite and the saved model
    // unreadable; the last usable one stays.
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    for (const char* tooLarge : {"1e999", "-1e999"}) {
        // 1e999 lies outside the range of a double, so it cannot be stored as a finite number.
        w->EditShotOffset->setText(tooLarge);
        w->EditGeophoneSpace->setText(tooLarge);
        EXPECT_EQ(w->shotOffset, 10) << tooLarge;
        EXPECT_EQ(w->spacing, 10) << tooLarge;
    }
    // Finite as typed, too large once turned into metres.
    w->changeToKilometers();
    // 1e306 km would be 1e309 m, and a double ends near 1.8e308. The check therefore has to look
    // at the value after conversion.
    w->EditShotOffset->setText("1e306");
    w->EditGeophoneSpace->setText("1e306");
    EXPECT_EQ(w->shotOffset, 10);
    EXPECT_EQ(w->spacing, 10);
    // The position of the last geophone is built from offset and spacing, so an infinite one of
    // either would show here.
    EXPECT_TRUE(std::isfinite(w->phones[10].x));
    EXPECT_EQ(scripted().beeps, 0);
}

TEST_F(ModelTableTest, CheckBoxesOnlyEnableTheUpdateButton)
{
    for (QCheckBox* cb : {w->AirwaveCB, w->GroundRollCB, w->DirectWaveCB, w->FirstRefractCB, w->ReflectionCB}) {
        // Each box starts with the button off, so that enabling it is the work of that box alone.
        QTest::mouseClick(w->CalcButton, Qt::LeftButton);
        ASSERT_FALSE(w->CalcButton->isEnabled());
        QTest::mouseClick(cb, Qt::LeftButton);
        EXPECT_TRUE(cb->isChecked());
        EXPECT_TRUE(w->CalcButton->isEnabled()) << cb->text().toStdString();
        // A tick leaves the status as it is, whereas an edit to the model replaces it with "Model
        // not yet calculated".
        EXPECT_EQ(w->StatusText->text(), "Model shown produced times and curves");
    }
}

TEST_F(ModelTableTest, UpdateTimesComputesAndMarksTheModel)
{
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    typeIntoCell(0, 2, "500");
    typeIntoCell(1, 2, "2000");
    // The typing has already marked the model. Both marks are cleared so that only the calculation
    // can set them again.
    w->changed = false;
    w->setWindowModified(false);
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    EXPECT_EQ(w->StatusText->text(), "Model shown produced times and curves");
    EXPECT_FALSE(w->CalcButton->isEnabled());
    EXPECT_TRUE(w->changed);
    EXPECT_TRUE(w->isWindowModified());
    // The first geophone is 10 m from the shot and the top layer carries 500 m/s, which gives 0.02
    // s.
    EXPECT_DOUBLE_EQ(w->phones[1].directWaveTime, 10.0 / 500);
}

TEST_F(ModelTableTest, UnitSwitchesRewriteTextsAndKeepValues)
{
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    typeIntoCell(0, 1, "12.34");
    typeIntoCell(0, 2, "1234.5");
    typeIntoField(w->EditGeophoneSpace, "7.3");
    typeIntoField(w->EditShotOffset, "3.7");
    // The model as it stands before the first switch is the reference for the exact comparisons
    // further down.
    const EarthModel before = w->model;

    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    EXPECT_TRUE(w->changeToKilometers());
    EXPECT_EQ(w->distanceUnit, 1000);
    EXPECT_EQ(w->shotOffsetLabel->text(), "Shot offset (km)");
    EXPECT_EQ(w->spacingLabel->text(), "Geophone spacing (km)");
    EXPECT_EQ(w->layerTable->horizontalHeaderItem(1)->text(), "Thickness (km)");
    EXPECT_EQ(w->EditShotOffset->text(), qs(Str(3.7 / 1000)));
    EXPECT_EQ(w->EditGeophoneSpace->text(), qs(Str(7.3 / 1000)));
    EXPECT_EQ(w->cellText(0, 1), qs(Str(12.34 / 1000)));
    // The list opened with "infinite" for the half-space; a unit switch rewrites the cell as
    // "INF".
    EXPECT_EQ(w->cellText(1, 1), "INF");
    EXPECT_EQ(w->StatusText->text(), "Model not yet calculated");
    EXPECT_TRUE(w->CalcButton->isEnabled());
    EXPECT_TRUE(w->changeToKilometers());   // already in km: handled, nothing changes
    w->show();
    QApplication::processEvents();
    w->grab().save(testOutputPath("modeltable_km.png"));
    for (QLabel* l : {w->shotOffsetLabel, w->spacingLabel})
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();

    EXPECT_TRUE(w->changeToKps());
    EXPECT_EQ(w->layerTable->horizontalHeaderItem(2)->text(), "Velocity (km/s)");
    EXPECT_EQ(w->cellText(0, 2), qs(Str(1.2345)));
    // The half-space has 8000 m/s, which is 8 km/s.
    EXPECT_EQ(w->cellText(1, 2), qs(Str(8)));
    // The return values differ when the unit is already in force: the speed switches return false,
    // the distance switch above returned true.
    EXPECT_FALSE(w->changeToKps());   // already in km/s: not handled

    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    EXPECT_TRUE(w->changeToSeconds());
    EXPECT_EQ(w->timeUnit, 1);
    EXPECT_FALSE(w->CalcButton->isEnabled());   // the model window shows no time
    EXPECT_TRUE(w->changeToMilliseconds());
    EXPECT_EQ(w->timeUnit, 0.001);

    EXPECT_TRUE(w->changeToMeters());
    EXPECT_TRUE(w->changeToMps());
    EXPECT_EQ(w->shotOffsetLabel->text(), "Shot offset (m)");
    EXPECT_EQ(w->spacingLabel->text(), "Geophone spacing (m)");
    EXPECT_EQ(w->layerTable->horizontalHeaderItem(1)->text(), "Thickness (m)");
    EXPECT_EQ(w->layerTable->horizontalHeaderItem(2)->text(), "Velocity (m/s)");
    // The texts are made from the stored metres, so 3.7 comes back without any trace of the detour
    // through kilometres.
    EXPECT_EQ(w->EditShotOffset->text(), "3.7");
    EXPECT_EQ(w->cellText(0, 1), "12.34");
    EXPECT_EQ(w->cellText(0, 2), "1234.5");
    EXPECT_FALSE(w->changeToMps());

    // If the switches converted the stored values, each round could add a rounding error. After 20
    // rounds the model must equal the copy exactly.
    for (int i = 0; i < 20; ++i) {
        w->changeToKilometers();
        w->changeToKps();
        w->changeToMeters();
        w->changeToMps();
    }
    EXPECT_EQ(w->shotOffset, before.shotOffset);
    EXPECT_EQ(w->spacing, before.spacing);
    EXPECT_EQ(w->layers[1].thickness, before.layers[1].thickness);
    EXPECT_EQ(w->layers[1].velocity, before.layers[1].velocity);
    EXPECT_EQ(w->layers[2].velocity, before.layers[2].velocity);
    EXPECT_EQ(w->phones[10].x, before.phones[10].x);

    // Opening a km cell without changing it keeps the stored value.
    w->changeToKilometers();
    w->changed = false;
    // The cell shows 0.01234. Reading that text back and multiplying by 1000 need not give exactly
    // 12.34, so an unchanged text must not be stored.
    QLineEdit* e = openCell(0, 1);
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_FALSE(w->changed);
    EXPECT_EQ(w->layers[1].thickness, 12.34);
}

TEST_F(ModelTableTest, UnitMenuHandlersCallTheSwitches)
{
    EXPECT_TRUE(w->_Unitskilometers_Action());
    EXPECT_EQ(w->distanceUnit, 1000);
    EXPECT_TRUE(w->_Unitskilometers_Action());
    EXPECT_TRUE(w->_Unitsmetersm_Action());
    EXPECT_EQ(w->distanceUnit, 1);
    EXPECT_TRUE(w->_Unitskms_Action());
    // False because km/s is already in force; the handler passes on what the switch returns.
    EXPECT_FALSE(w->_Unitskms_Action());
    EXPECT_TRUE(w->_Unitsms_Action());
    EXPECT_TRUE(w->_Unitssecondss_Action());
    EXPECT_EQ(w->timeUnit, 1);
    EXPECT_TRUE(w->_Unitsmillisecondsms_Action());
    EXPECT_EQ(w->timeUnit, 0.001);

    // Through the shared menu bar, with the model window in front; the check
    // marks follow the units.
    Menu& menu = Menu::instance();
    w->show();
    QApplication::processEvents();
    // The two items of a pair exclude each other. Unitskms and Unitsms choose the speed, while
    // milliseconds have an item of their own.
    const std::pair<const char*, const char*> pairs[] = {
        {"Unitskilometers", "Unitsmetersm"}, {"Unitskms", "Unitsms"}, {"Unitssecondss", "Unitsmillisecondsms"}};
    // Each pair is switched on and back again, so the next one starts from the default units.
    for (auto [on, off] : pairs) {
        SCOPED_TRACE(on);
        EXPECT_TRUE(menu.choose(on));
        EXPECT_TRUE(menu.item(on)->isChecked());
        EXPECT_FALSE(menu.item(off)->isChecked());
        EXPECT_TRUE(menu.choose(off));
        EXPECT_FALSE(menu.item(on)->isChecked());
        EXPECT_TRUE(menu.item(off)->isChecked());
    }
    EXPECT_TRUE(menu.choose("Unitskilometers"));
    EXPECT_EQ(w->distanceUnit, 1000);
    EXPECT_EQ(w->shotOffsetLabel->text(), "Shot offset (km)");
}

TEST_F(ModelTableTest, PreferencesAreReadWhenTheWindowOpens)
{
    writePrefsText("sigdigits,2\n"
                   "UseErrorBars,TRUE\n"
                   "pulseLength,0.02\n"
                   "modelWindow,100,50,380,500\n"
                   "dataWindow,60,70,300,420\n"
                   "plotWindow,0,0,0,0\n"
                   "SectionWindow,500,700,400,600\n"
                   "DistanceUnit,1000\n"
                   "TimeUnit,1\n"
                   "SpeedUnit,1000\n"
                   "Whatever,1\n");
    // The window open until now has never seen this file, so it has to be made again.
    reopen();
    EXPECT_EQ(Utilities::significantDigits, 2);
    EXPECT_TRUE(Utilities::useErrorBars);
    EXPECT_EQ(Utilities::pulseLength, 0.02);
    // The file gives top, left, height and width, while QRect takes x, y, width and height. So
    // 100,50,380,500 becomes (50, 100, 500, 380).
    EXPECT_EQ(w->clientGeometry(), QRect(50, 100, 500, 380));
    // Entry 0 of the limits is unused; the four numbers of the file stand at 1 to 4.
    EXPECT_EQ(w->dataWinLimits, (Utilities::WindowLimits{0, 60, 70, 300, 420}));
    EXPECT_EQ(w->PlotWinLimits[3], 0);   // four zeros: the Plot window keeps its own layout
    // Fitted onto the (800 by 600 offscreen) screen, never below the model window's minimum size.
    const Utilities::WindowLimits fitted = Utilities::checkWindowLimits(500, 700, 400, 600, 360, 400);
    EXPECT_EQ(w->sectionWinLimits, fitted);

    EXPECT_EQ(w->distanceUnit, 1000);
    EXPECT_EQ(w->timeUnit, 1);
    EXPECT_EQ(w->speedUnit, 1000);
    EXPECT_EQ(w->shotOffsetLabel->text(), "Shot offset (km)");
    EXPECT_EQ(w->layerTable->horizontalHeaderItem(1)->text(), "Thickness (km)");
    EXPECT_EQ(w->layerTable->horizontalHeaderItem(2)->text(), "Velocity (km/s)");
    // The default offset of 10 m appears as 0.01 km, while the model goes on holding metres, as
    // the checks of shotOffset and spacing show.
    EXPECT_EQ(w->EditShotOffset->text(), qs(Str(0.01)));
    EXPECT_EQ(w->EditGeophoneSpace->text(), qs(Str(0.01)));
    EXPECT_EQ(w->EditNumGeophones->text(), "10");
    EXPECT_EQ(w->cellText(0, 2), qs(Str(8)));
    EXPECT_EQ(w->shotOffset, 10);
    EXPECT_EQ(w->spacing, 10);
    EXPECT_EQ(w->StatusText->text(), "Model shown produced times and curves");
    // Applying saved units rewrites the texts of the window but counts neither as an edit nor as
    // outdated times.
    EXPECT_FALSE(w->changed);
    EXPECT_FALSE(w->isWindowModified());

    // Utilities' defaults for the next tests.
    Utilities::useErrorBars = false;
    Utilities::pulseLength = 0.015;
}

TEST_F(ModelTableTest, SavedTimeFactorsSelectSecondsOrMilliseconds)
{
    struct Case {
        const char* saved;
        // The factor read is not used as it stands but turned into one of two units. 0.2 gives
        // seconds and 0.05 milliseconds, as do zero and negative numbers.
        double unit;
    } cases[] = {{"1", 1}, {"0.2", 1}, {"0.001", 0.001}, {"0.05", 0.001}, {"0", 0.001}, {"-4", 0.001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        writePrefsText(QStringLiteral("TimeUnit,%1\n").arg(c.saved));
        reopen();
        EXPECT_EQ(w->timeUnit, c.unit);
    }
}

TEST_F(ModelTableTest, QuitWritesThePreferences)
{
    w->changeToKilometers();
    w->changeToSeconds();
    // The order of the arguments is top, left, height, width, the same as in the preferences file.
    w->setClientGeometry(90, 40, 370, 480);
    w->dataWinLimits = {0, 1, 2, 300, 400};
    w->changed = false;
    // The result says whether the close is stopped, so false means that the quit goes on. The
    // argument true marks a quit of the program.
    EXPECT_FALSE(w->Event_CancelClose(true));
    EXPECT_TRUE(scripted().asked.isEmpty());
    const QString text = readPrefsText();
    EXPECT_TRUE(text.contains("modelWindow,90,40,370,480\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("dataWindow,1,2,300,400\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("DistanceUnit,1000\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("TimeUnit,1\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("SpeedUnit,1\n")) << text.toStdString();

    // Read back at the next opening.
    reopen();
    // The same bounds as set above, now in QRect's order of x, y, width and height.
    EXPECT_EQ(w->clientGeometry(), QRect(40, 90, 480, 370));
    // Bounds read from the file are fitted to the screen, so they are compared with the fitted
    // numbers and not with the saved ones.
    EXPECT_EQ(w->dataWinLimits, Utilities::checkWindowLimits(1, 2, 300, 400, 360, 400));
    EXPECT_EQ(w->distanceUnit, 1000);
    EXPECT_EQ(w->timeUnit, 1);

    // A quit with unsaved changes asks; Cancel stops it and writes nothing.
    QFile::remove(prefsPath());
    w->changed = true;
    scripted().answer(int(Prompts::Cancel));
    EXPECT_TRUE(w->Event_CancelClose(true));
    EXPECT_FALSE(QFile::exists(prefsPath()));
    // "Don't Save" lets it go on and writes the preferences.
    scripted().answer(int(Prompts::DontSave));
    EXPECT_FALSE(w->Event_CancelClose(true));
    EXPECT_TRUE(QFile::exists(prefsPath()));
}

TEST_F(ModelTableTest, EveryEditMarksTheModelChangedSoQuittingAsks)
{
    QTemporaryDir dir;
    FileTypes::setLastFolder(QString());
    w->show();
    // Saved under the suggested name: it gets ".txt", so that the Open
    // dialog, which lists text files, shows it.
    const auto save = [&] {
        scripted().clear();
        scripted().answer(dir.filePath("mySondrixModel"));
        // The second time round, "Replace" the file of that name.
        if (QFile::exists(dir.filePath("mySondrixModel.txt")))
            scripted().answer(true);
        // The name is typed without an ending, the window adds one, and the checks below confirm
        // that a save clears both marks.
        w->_FileSaveModel_Action();
        ASSERT_FALSE(w->changed);
        ASSERT_FALSE(w->isWindowModified());
    };
    save();
    EXPECT_TRUE(QFile::exists(dir.filePath("mySondrixModel.txt")));
    EXPECT_EQ(w->windowTitle(), "mySondrixModel.txt[*]");

    struct Edit {
        const char* name;
        std::function<void()> make;
    };
    // The order matters for the last edit: Delete Layer needs the second row that Add Layer has
    // made.
    const Edit edits[] = {
        {"Add Layer", [&] { QTest::mouseClick(w->AddLayerButton, Qt::LeftButton); }},
        {"12 geophones",
         [&] {
             w->EditNumGeophones->selectAll();
             QTest::keyClicks(w->EditNumGeophones, "12");
         }},
        {"shot offset", [&] { typeIntoField(w->EditShotOffset, "7.5"); }},
        {"spacing", [&] { typeIntoField(w->EditGeophoneSpace, "4"); }},
        {"Delete Layer", [&] { QTest::mouseClick(w->DeleteLayerButton, Qt::LeftButton); }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        // Saving before each edit clears changed, so that the mark checked below comes from this
        // edit.
        save();
        e.make();
        EXPECT_TRUE(w->changed);
        EXPECT_TRUE(w->isWindowModified());
        // The menu is refreshed first, because its items show the state of the last refresh.
        Menu::instance().enableMenuItems();
        EXPECT_TRUE(Menu::instance().isEnabled("FileSaveModel"));
        // Quitting now asks first; Cancel keeps the edit and the program.
        scripted().clear();
        // No answer is queued for the prompt, and the quit stops as it does on Cancel.
        EXPECT_FALSE(WindowRegistry::instance().quitApplication());
        EXPECT_EQ(scripted().asked.filter("save: Do you want to save changes to the model").size(), 1);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->changed);
    }
    WindowRegistry::instance().clearExitRequest();

    // What changes no value marks nothing: a unit switch, a refused count.
    save();
    // The switch there and back rewrites the texts of the fields and the list, which must not be
    // taken for typing.
    w->changeToKilometers();
    w->changeToMeters();
    w->EditNumGeophones->setText("0");
    EXPECT_FALSE(w->changed);
}

TEST_F(ModelTableTest, FinishedEditsShowTheValueTheModelHolds)
{
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    typeIntoCell(0, 1, "25");
    typeIntoCell(0, 2, "1500");

    // Cells: a text that is no number is refused whole, with a beep, and the
    // stored value is shown again.
    for (const char* typed : {"xyz", "1,5", "12abc", "-"}) {
        SCOPED_TRACE(typed);
        w->changed = false;
        scripted().beeps = 0;
        // The refusal is complete: 12abc does not store 12, although it begins with a number. The
        // spread fields further down behave differently.
        typeIntoCell(0, 1, typed);
        EXPECT_EQ(w->layers[1].thickness, 25);
        EXPECT_EQ(w->cellText(0, 1), "25");
        EXPECT_EQ(scripted().beeps, 1);
        EXPECT_FALSE(w->changed);
    }
    scripted().beeps = 0;
    typeIntoCell(0, 2, "9e9x");
    EXPECT_EQ(w->layers[1].velocity, 1500);
    EXPECT_EQ(w->cellText(0, 2), "1500");
    // A velocity whose short form would read as another number comes back
    // with its digits.
    w->layers[1].velocity = 1234.56789;
    typeIntoCell(0, 2, "fast");
    EXPECT_EQ(w->cellText(0, 2), "1234.56789");

    // Fields: the keystrokes store the number the text starts with, without a
    // beep; when the edit ends, by Return, Tab or the focus going elsewhere, a
    // text that does not read as the stored value gives way to it, with a
    // beep.
    struct FieldCase {
        QLineEdit* field;
        const char* typed;
        int finish;   // 0 Return, 1 Tab, 2 focus elsewhere
        const char* shown;
        double stored;
    };
    // The cases run in order on one window. For the spacing, 0 and -5 are refused while typing, so
    // the 10 from the start comes back; 3.5x stores 3.5. The offset accepts zero, and a text that
    // begins with no number, such as abc, is stored as 0.
    const FieldCase cases[] = {
        {w->EditNumGeophones, "12abc", 0, "12", 12},
        {w->EditNumGeophones, "4a8", 2, "4", 4},
        {w->EditNumGeophones, "14", 1, "14", 14},
        {w->EditShotOffset, "abc", 1, "0", 0},
        {w->EditShotOffset, "7,5", 2, "7", 7},
        {w->EditShotOffset, "-2.5", 0, "-2.5", -2.5},
        {w->EditGeophoneSpace, "0", 0, "10", 10},
        {w->EditGeophoneSpace, "-5", 2, "10", 10},
        {w->EditGeophoneSpace, "3.5x", 1, "3.5", 3.5},
        {w->EditGeophoneSpace, "2.5", 1, "2.5", 2.5},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(std::string(c.field->objectName().toStdString()) + " " + c.typed);
        c.field->setFocus();
        // Typed over the whole text (the count field is never empty).
        c.field->selectAll();
        scripted().beeps = 0;
        QTest::keyClicks(c.field, c.typed);
        // Reads the model value that belongs to the field of this case, so that the same check
        // serves before and after the edit is finished.
        const auto stored = [&]() -> double {
            return c.field == w->EditNumGeophones ? w->numGeophone
                   : c.field == w->EditShotOffset ? w->shotOffset
                                                  : w->spacing;
        };
        EXPECT_EQ(stored(), c.stored);
        // No beep yet: an unfinished text is not complained about before the edit ends.
        EXPECT_EQ(scripted().beeps, 0);
        if (c.finish == 0)
            QTest::keyClick(c.field, Qt::Key_Return);
        else if (c.finish == 1)
            QTest::keyClick(c.field, Qt::Key_Tab);
        else
            w->layerTable->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(c.field->text(), c.shown);
        // A beep is expected only where the finished field had to replace what was typed.
        EXPECT_EQ(scripted().beeps, c.field->text() == c.typed ? 0 : 1);
        EXPECT_EQ(stored(), c.stored);
    }
    // With kilometres shown the spacing comes back in kilometres.
    w->changeToKilometers();
    w->EditGeophoneSpace->setFocus();
    w->EditGeophoneSpace->selectAll();
    QTest::keyClicks(w->EditGeophoneSpace, "0");
    QTest::keyClick(w->EditGeophoneSpace, Qt::Key_Return);
    // The stored 2.5 m is shown as 0.0025 km in place of the refused 0.
    EXPECT_EQ(w->EditGeophoneSpace->text(), qs(Str(2.5 / 1000)));
    EXPECT_EQ(w->spacing, 2.5);
}

TEST_F(ModelTableTest, LargeModelsAreCalculatedBehindAProgressDialogThatCancels)
{
    using namespace std::chrono_literals;
    // 300 geophones under 60 layers: enough work to leave this thread.  The
    // dialog is set to show at once, so that nothing here hangs on timing.
    for (int i = 0; i < 59; ++i)
        w->addLayer();
    w->EditNumGeophones->setText("300");
    // Guards the premise of the test: a model with too little work would be calculated without a
    // dialog.
    ASSERT_GT(calculationWork(w->model), 1e6);
    setProgressDelay(0ms);
    // The reference is a copy calculated directly in this thread, without the window. The
    // comparisons with it are exact.
    EarthModel expected = w->model;
    ::calculateTimes(expected);
    const EarthModel before = w->model;

    bool untouchedMeanwhile = false;
    // The function runs while the dialog is open. At that moment the window's model must still
    // hold its old times, which means the new ones are handed over when the work is done.
    scripted().answerDialog([&](QDialog& d) {
        untouchedMeanwhile = d.isModal() && w->phones[300].reflectionTime == before.phones[300].reflectionTime;
        d.grab().save(testOutputPath("progress.png"));
        return 0;
    });
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    EXPECT_EQ(scripted().asked, QStringList({"progress: Calculating the arrival times..."}));
    EXPECT_TRUE(untouchedMeanwhile);
    EXPECT_EQ(w->phones[300].reflectionTime, expected.phones[300].reflectionTime);
    EXPECT_EQ(w->phones[17].firstRefractionTime, expected.phones[17].firstRefractionTime);
    EXPECT_EQ(w->layers[40].forwardIntercept, expected.layers[40].forwardIntercept);
    EXPECT_EQ(w->StatusText->text(), "Model shown produced times and curves");
    EXPECT_FALSE(w->CalcButton->isEnabled());
    EXPECT_TRUE(w->changed);

    // Cancel keeps the times the model had and says they are not current.
    typeIntoCell(0, 2, "450");
    w->changed = false;
    // The copy includes the edit just made and the times from before it.
    const EarthModel kept = w->model;
    scripted().clear();
    scripted().answerDialog([](QDialog& d) {
        if (auto* cancel = d.findChild<QPushButton*>())
            cancel->click();
        return 0;
    });
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    EXPECT_EQ(scripted().asked, QStringList({"progress: Calculating the arrival times..."}));
    EXPECT_EQ(w->phones[300].reflectionTime, kept.phones[300].reflectionTime);
    EXPECT_EQ(w->phones[150].directWaveTime, kept.phones[150].directWaveTime);
    EXPECT_EQ(w->StatusText->text(), "Model not yet calculated");
    // The button stays on, so that the cancelled calculation can be started again.
    EXPECT_TRUE(w->CalcButton->isEnabled());
    EXPECT_FALSE(w->changed);
    // The delay is shared by the whole program, so it is set back for the tests that follow.
    setProgressDelay(500ms);
}

TEST_F(ModelTableTest, ClosingWithUnsavedChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("saved.txt");
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    typeIntoCell(0, 1, "25");
    ASSERT_TRUE(w->changed);

    // Cancel keeps the window and its edits.
    scripted().answer(int(Prompts::Cancel));
    // close() returns false when the window refuses, and the QPointer checked next would be null
    // if it had been destroyed all the same.
    EXPECT_FALSE(w->close());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->layers[1].thickness, 25);
    EXPECT_TRUE(scripted().asked.front().contains("Do you want to save changes to the model before closing?"));

    // "Save" and then a cancelled file dialog is a change of mind: nothing
    // closes, nothing is lost, and a quit stops too.
    scripted().clear();
    scripted().answer(int(Prompts::Save));
    scripted().answer(QString());
    EXPECT_FALSE(w->close());
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->changed);
    // Two entries: the prompt and the file dialog.
    EXPECT_EQ(scripted().asked.size(), 2);
    // The answers of the first attempt are used up, so the quit needs its own two.
    scripted().answer(int(Prompts::Save));
    scripted().answer(QString());
    EXPECT_TRUE(w->Event_CancelClose(true));
    // The stopped quit has written no preferences.
    EXPECT_FALSE(QFile::exists(prefsPath()));

    // A save that fails is reported and keeps the window.
    scripted().clear();
    scripted().answer(int(Prompts::Save));
    scripted().answer(dir.filePath("no/such/folder/model.txt"));
    EXPECT_FALSE(w->close());
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->changed);
    // Three entries this time: the prompt, the file dialog and the message about the failure.
    EXPECT_EQ(scripted().asked.size(), 3);

    // "Save" with a file writes it and lets the close go on.
    scripted().clear();
    scripted().answer(int(Prompts::Save));
    scripted().answer(path);
    EXPECT_TRUE(w->Event_CancelClose(true) == false);
    EXPECT_FALSE(w->changed);
    EXPECT_FALSE(w->isWindowModified());
    EXPECT_EQ(w->windowTitle(), "saved.txt[*]");
    // The file is read back without the window, so the 25 below comes from the disk and not from
    // the model still in memory.
    ModelFileResult back = readModelFile(path.toStdString(), 10);
    ASSERT_TRUE(back.accepted);
    EXPECT_EQ(back.model.layers[1].thickness, 25);
    // The quit went on, so the preferences were written.
    EXPECT_TRUE(QFile::exists(prefsPath()));

    // "Don't Save" closes the window.
    w->changed = true;
    scripted().clear();
    scripted().answer(int(Prompts::DontSave));
    EXPECT_TRUE(w->close());
    // The window's deletion is posted as an event. No event loop is running here to deliver it, so
    // it is sent by hand before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_EQ(ModelTable::existing(), nullptr);
}

TEST_F(ModelTableTest, ClosingTheLastWindowQuits)
{
    ASSERT_FALSE(w->changed);
    WindowRegistry::instance().clearExitRequest();
    // No other window is open, so this close counts as a quit and writes the preferences. With no
    // unsaved change it goes through without a prompt.
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(scripted().asked.isEmpty());
    EXPECT_TRUE(WindowRegistry::instance().exitRequested());
    EXPECT_EQ(WindowRegistry::instance().exitCode(), 0);
    // SetUp removed the file, so its existence shows that it was written by this close.
    EXPECT_TRUE(QFile::exists(prefsPath()));
    WindowRegistry::instance().clearExitRequest();
}

TEST_F(ModelTableTest, ClosingWhileOtherWindowsAreOpenOnlyHides)
{
    WindowRegistry::instance().clearExitRequest();
    w->show();
    // Any program window will do as the other one; it needs no link to the model.
    QPointer<ProgramWindow> other = new ProgramWindow(QSize(200, 100));
    other->show();
    w->changed = true;
    // The close is refused but the window is hidden. The model in it survives together with its
    // unsaved changes.
    EXPECT_FALSE(w->close());
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(scripted().asked.isEmpty());   // no save prompt while other windows stay

    // A hidden model window stays while the other window is open...
    w->checkClosedWindows();
    EXPECT_FALSE(WindowRegistry::instance().exitRequested());
    // ...and quits the program once it is the last one; the quit still asks
    // about the unsaved model.
    delete other.data();
    scripted().answer(int(Prompts::DontSave));
    w->checkClosedWindows();
    EXPECT_EQ(scripted().asked.size(), 1);
    EXPECT_TRUE(WindowRegistry::instance().exitRequested());
    EXPECT_TRUE(QFile::exists(prefsPath()));
    WindowRegistry::instance().clearExitRequest();
}

// Stand-ins for the Data, Plot, Fit and Cross-section windows: they log what
// the model table asks of them, with the unit factors in force at the time.
struct CallLog {
    // Must be set before units() is called, which reads through it without a check.
    ModelTable* model = nullptr;
    QStringList calls;
    void add(const QString& call) { calls << call; }
    // Gives distance, time and speed factor in that order; the default units read 1/0.001/1.
    QString units() const
    {
        return QStringLiteral("%1/%2/%3").arg(model->distanceUnit).arg(model->timeUnit).arg(model->speedUnit);
    }
};

// The list has one entry more than the count, because entry 0 is unused.
struct FakeFit : FitWindowLink {
    int lines = 0;
    int fittedLineCount() const override { return lines; }
    std::vector<FitLine> fitLines() const override { return std::vector<FitLine>(std::size_t(lines) + 1); }
};

// Writes each notification to the shared log, with the units where these matter for the test. The
// Fit window is handed out as it is set, and opening one succeeds only if fit is set.
struct FakeData : DataWindowStub {
    explicit FakeData(CallLog& l) : log(l) {}
    CallLog& log;
    FakeFit* fit = nullptr;
    bool start(ModelWindowLink&) override { log.add("data.start"); return true; }
    void updateWavesShown() override { log.add("data.updateWavesShown"); }
    void updateRMS() override { log.add("data.updateRMS"); }
    void distanceUnitChange() override { log.add("data.distanceUnitChange " + log.units()); }
    // Receives the old and the new time factor and logs them ahead of the units in force.
    void timeUnitsChange(double o, double n) override
    {
        log.add(QStringLiteral("data.timeUnitsChange %1 %2 ").arg(o).arg(n) + log.units());
    }
    bool unsaved = false;
    bool changed() const override { return unsaved; }
    FitWindowLink* fitWindow() const override { return fit; }
    bool openFitWindow() override { log.add("data.openFitWindow"); return fit != nullptr; }
    void OpenData(const QString& path) override { log.add("data.OpenData " + path); }
    // Takes itself out of the model window on closing, so that the tests can see the pointer go
    // null. The object itself belongs to the fixture and stays.
    void closeEvent(QCloseEvent*) override
    {
        log.add("data.close");
        log.model->myDataWindow = nullptr;
    }
};

struct FakePlot : QWidget, PlotWindowLink {
    explicit FakePlot(CallLog& l) : log(l) {}
    CallLog& log;
    // QWidget has a window() of its own that is not virtual; this one implements the function of
    // the link.
    QWidget* window() override { return this; }
    bool loadModelData(ModelWindowLink&) override { log.add("plot.loadModelData"); return true; }
    bool loadObservations(DataWindowLink&) override { log.add("plot.loadObservations"); return true; }
    void resetLines() override { log.add("plot.resetLines"); }
    void closeEvent(QCloseEvent*) override
    {
        log.add("plot.close");
        log.model->myPlotWindow = nullptr;
    }
};

// With builds false it reports that the model could not be loaded, which is the case of a section
// that cannot be drawn.
struct FakeSection : QWidget, SectionWindowLink {
    explicit FakeSection(CallLog& l) : log(l) {}
    CallLog& log;
    bool builds = true;
    QWidget* window() override { return this; }
    bool loadModelData(ModelWindowLink&) override
    {
        log.add("section.loadModelData " + log.units());
        return builds;
    }
};

class ModelTableWindowsTest : public ModelTableTest {
protected:
    void SetUp() override
    {
        // The base class makes the window, so this must come before anything is attached to it.
        ModelTableTest::SetUp();
        log.model = w;
        w->myDataWindow = &data;
        w->myPlotWindow = &plot;
        w->mySectionWindow = &section;
    }
    void TearDown() override
    {
        if (w) {
            w->myDataWindow = nullptr;
            w->myPlotWindow = nullptr;
            w->mySectionWindow = nullptr;
        }
        ModelTableTest::TearDown();
    }
    CallLog log;
    FakeData data{log};
    FakePlot plot{log};
    FakeSection section{log};
};

TEST_F(ModelTableWindowsTest, UpdateTimesHandsTheModelOver)
{
    // One pass: each window hears once; the Data window's rebuild reloads the
    // picks into the Plot and Fit windows itself.
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    // The comparison fixes the order as well as the calls: the lines of the Plot window are reset
    // last, after the Data window has started again.
    EXPECT_EQ(log.calls, QStringList({"plot.loadModelData", "section.loadModelData 1/0.001/1", "data.start",
                                      "plot.resetLines"}));
    EXPECT_EQ(w->StatusText->text(), "Model shown produced times and curves");
}

TEST_F(ModelTableWindowsTest, UnitSwitchesTellTheWindows)
{
    // Each window hears once, in the new units.
    w->changeToKilometers();
    EXPECT_EQ(log.calls, QStringList({"plot.loadModelData", "section.loadModelData 1000/0.001/1",
                                      "data.distanceUnitChange 1000/0.001/1"}));
    log.calls.clear();
    // The call log was emptied just before, so the list below holds this switch alone.
    w->changeToSeconds();
    // The Data window is told both factors, 0.001 before and 1 after, while the distance switch
    // gave it none.
    EXPECT_EQ(log.calls, QStringList({"plot.loadModelData", "section.loadModelData 1000/1/1",
                                      "data.timeUnitsChange 0.001 1 1000/1/1"}));
    log.calls.clear();
    w->changeToKps();
    // A change of the speed unit concerns only the section; the Plot and Data windows are not
    // called.
    EXPECT_EQ(log.calls, QStringList({"section.loadModelData 1000/1/1000"}));
    log.calls.clear();
    w->changeToKps();
    w->changeToKilometers();
    w->changeToSeconds();
    EXPECT_TRUE(log.calls.isEmpty());   // no switch to the unit in force tells anyone
}

TEST_F(ModelTableWindowsTest, ActivationEnablesModelFromPicksWhenTheFitHasLines)
{
    FakeFit fit;
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers the activation at once, so no real window has to come to the front.
    QApplication::sendEvent(w, &activate);
    EXPECT_FALSE(w->FromPlotButton->isEnabled());   // no Fit window
    data.fit = &fit;
    QApplication::sendEvent(w, &activate);
    EXPECT_FALSE(w->FromPlotButton->isEnabled());   // no line on its canvas
    fit.lines = 2;
    QApplication::sendEvent(w, &activate);
    EXPECT_TRUE(w->FromPlotButton->isEnabled());
    fit.lines = 0;
    QApplication::sendEvent(w, &activate);
    EXPECT_TRUE(w->FromPlotButton->isEnabled());   // activation never disables it
    data.fit = nullptr;
}

TEST_F(ModelTableWindowsTest, DontSaveClosesPlotThenDataAndSavesTheirBounds)
{
    // Given as x 30, y 40, width 300 and height 200, and saved as 40,30,200,300, which is top,
    // left, height, width.
    data.setGeometry(30, 40, 300, 200);
    // Without an open section the rectangle kept in sectionWinLimits is the one that gets written.
    w->mySectionWindow = nullptr;
    w->sectionWinLimits = {0, 5, 6, 250, 350};
    // A quit writes the preferences with the open Data window's bounds and
    // the closed cross-section window's kept rectangle.
    data.show();
    EXPECT_FALSE(w->Event_CancelClose(true));
    QString text = readPrefsText();
    EXPECT_TRUE(text.contains("dataWindow,40,30,200,300\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("SectionWindow,5,6,250,350\n")) << text.toStdString();

    w->changed = true;
    scripted().answer(int(Prompts::DontSave));
    EXPECT_FALSE(w->Event_CancelClose(true));
    // The log was not cleared after the first quit, so these two entries also show that a quit
    // without unsaved changes closed neither window.
    EXPECT_EQ(log.calls, QStringList({"plot.close", "data.close"}));
    EXPECT_EQ(w->myPlotWindow, nullptr);
    EXPECT_EQ(w->myDataWindow, nullptr);
}

TEST_F(ModelTableTest, PlotAndSectionWindowsComeFromTheirMakers)
{
    // The makers are shared by the whole program. They are put back at the end, because the ones
    // set here refer to local variables of this test.
    const WindowMakers saved = windowMakers();
    CallLog log;
    log.model = w;
    QPointer<FakePlot> plot;
    QPointer<FakeSection> section;
    windowMakers().plotWindow = [&]() -> PlotWindowLink* { return plot = new FakePlot(log); };
    windowMakers().sectionWindow = [&]() -> SectionWindowLink* {
        section = new FakeSection(log);
        // A marker in the log decides whether the next section can be built, so the test can
        // change its mind between two calls.
        section->builds = !log.calls.contains("section refuses");
        return section;
    };

    // A new Plot window takes the model, resets its lines and is kept;
    // asking again only shows it.
    PlotWindowLink* opened = w->OpenPlotWindow();
    EXPECT_EQ(opened, plot.data());
    EXPECT_EQ(w->myPlotWindow, plot.data());
    EXPECT_EQ(log.calls, QStringList({"plot.loadModelData", "plot.resetLines"}));
    log.calls.clear();
    // The second call returns the same window without loading the model into it again.
    EXPECT_EQ(w->OpenPlotWindow(), plot.data());
    EXPECT_TRUE(log.calls.isEmpty());

    // A section that cannot be built is not kept.
    log.calls = QStringList{"section refuses"};
    EXPECT_EQ(w->OpenSectionWindow(), nullptr);
    EXPECT_EQ(w->mySectionWindow, nullptr);
    // The model window holds no pointer to the refused section, so the test deletes it. Through
    // the QPointer this also works if it is already gone.
    delete section.data();
    log.calls.clear();
    SectionWindowLink* built = w->OpenSectionWindow();
    EXPECT_NE(built, nullptr);
    EXPECT_EQ(w->mySectionWindow, section.data());

    w->myPlotWindow = nullptr;
    w->mySectionWindow = nullptr;
    delete plot.data();
    delete section.data();
    windowMakers() = saved;
}

} // namespace

// A calculation makes its geophones in the memory of those it replaced the
// time before: the times are those of geophones made anew, whether the
// model has more layers than before, fewer, or none that carry a wave.
TEST_F(ModelTableTest, RecalculatedTimesAreThoseOfNewGeophones)
{
    const auto expectAsCalculatedAfresh = [this](const char* when) {
        const EarthModel& shown = w->earthModel();
        // The copy takes over the layers, the spread and, for each geophone, its position and
        // observed time. The calculated fields keep their initial values, so anything left over in
        // the window's geophones would show as a difference.
        EarthModel fresh;
        fresh.layers = shown.layers;
        fresh.numGeophone = shown.numGeophone;
        fresh.shotOffset = shown.shotOffset;
        fresh.spacing = shown.spacing;
        fresh.phones.resize(shown.phones.size());
        for (std::size_t g = 0; g < shown.phones.size(); ++g) {
            fresh.phones[g].x = shown.phones[g].x;
            fresh.phones[g].observedTime = shown.phones[g].observedTime;
        }
        calculateTimes(fresh);
        // The sizes must agree before the loop, which uses the same index for both lists.
        ASSERT_EQ(shown.phones.size(), fresh.phones.size()) << when;
        for (std::size_t g = 0; g < fresh.phones.size(); ++g) {
            const geophone &a = shown.phones[g], &b = fresh.phones[g];
            EXPECT_EQ(a.reflectionTime, b.reflectionTime) << when << ", geophone " << g;
            EXPECT_EQ(a.reflectionCoeff, b.reflectionCoeff) << when << ", geophone " << g;
            // The single numbers are compared as two lists in the same order, so one check covers
            // them and a failure prints both.
            EXPECT_EQ(std::vector<double>({a.x, a.observedTime, a.airwavetime, a.groundrolltime, a.directWaveTime,
                                           a.firstRefractionTime, a.airwaveCoeff, a.directWaveCoeff,
                                           a.firstRefractionCoeff, a.groundRollCoeff}),
                      std::vector<double>({b.x, b.observedTime, b.airwavetime, b.groundrolltime, b.directWaveTime,
                                           b.firstRefractionTime, b.airwaveCoeff, b.directWaveCoeff,
                                           b.firstRefractionCoeff, b.groundRollCoeff}))
                << when << ", geophone " << g;
        }
    };
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    expectAsCalculatedAfresh("four layers");
    // The button is off after the first calculation, so this click does nothing. The one after it
    // is enabled again by hand.
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    w->CalcButton->setEnabled(true);
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    expectAsCalculatedAfresh("four layers again");
    // Four layers become one. The next calculation therefore needs less room in each geophone than
    // the one before.
    for (int i = 0; i < 3; ++i) {
        w->layerTable->clearSelection();
        QTest::mouseClick(w->DeleteLayerButton, Qt::LeftButton);
    }
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    expectAsCalculatedAfresh("one layer");
    // A top layer without speed: no direct wave, no ground roll.
    typeIntoCell(0, 2, "0");
    w->CalcButton->setEnabled(true);
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    expectAsCalculatedAfresh("no speed");
    // One layer more than in the calculation before, so the lists in the geophones have to grow
    // again.
    QTest::mouseClick(w->AddLayerButton, Qt::LeftButton);
    QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    expectAsCalculatedAfresh("two layers");
}
