/*
 * Drives the Preferences dialog and the About window with scripted answers and simulated clicks
 * and keys, and checks what reaches the shared settings, the preferences file and the window
 * registry. All of these outlive a single window, so the fixture puts them back to a known state
 * before and after each test. A test normally shows the model window first, because closing either
 * dialog with no model window requests the program's exit; two tests leave it out to check just
 * that. Settings are read when a dialog is made, so a test sets them before it asks for the
 * instance.
 */
#include "core/utilities.h"
#include "dialogs/aboutwindow.h"
#include "dialogs/prefswindow.h"
#include "dialogs/unixbutton.h"
#include "model/modeltable.h"
#include "platform/prefsstore.h"
#include "platform/windowregistry.h"
#include "platform/windowservices.h"
#include "support/datawindowstub.h"
#include "support/filesizelimit.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// A stand-in for the Data window: what the Preferences dialog's OK asks of
// every open one.
class DataWindowStandIn : public DataWindowStub {
    Q_OBJECT
public:
    DataWindowStandIn() { WindowRegistry::instance().add(this); }
    // Keeps the value the setting has at the moment of the call, not merely that a call came. A
    // dialog that told the windows before it stored the setting would leave false here instead of
    // true.
    void changeErrorsView() override { shownWith << Utilities::useErrorBars; }
    QList<bool> shownWith;
};

namespace {

// Gives the whole preferences file, or an empty string when it cannot be opened, so the tests read
// "empty" as "nothing was written". A file that exists but holds nothing looks the same.
QString prefsText()
{
    QFile f(QString::fromStdString(prefsFilePath()));
    // Opened without the Text flag, which would turn "\r\n" into "\n" on reading; the full-disk
    // test compares the line ends too.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

class PrefsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted().clear();
        QFile::remove(QString::fromStdString(prefsFilePath()));
        Utilities::significantDigits = 3;
        Utilities::useErrorBars = false;
        // Held in seconds, while the dialog shows and takes milliseconds: 0.015 appears as "15".
        Utilities::pulseLength = 0.015;
        WindowRegistry::instance().clearExitRequest();
    }
    void TearDown() override
    {
        // A test may end with the dialog open, either on purpose or because an ASSERT left it
        // early.
        if (PrefsWindow* p = PrefsWindow::existing())
            p->close();
        // No model window stays open for the tests that follow.
        delete ModelTable::existing();
        // No event loop runs between tests, so a delete that closing a window has posted is
        // carried out here. Otherwise the old window could live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Cleared only after the windows are gone, as closing them may itself have raised the
        // request.
        WindowRegistry::instance().clearExitRequest();
        Utilities::significantDigits = 3;
        Utilities::useErrorBars = false;
        Utilities::pulseLength = 0.015;
        QFile::remove(QString::fromStdString(prefsFilePath()));
        scripted().clear();
    }
    // The model window, shown, so that closing a dialog leaves the program
    // running.
    ModelTable* model()
    {
        ModelTable* m = ModelTable::instance();
        m->show();
        return m;
    }
};

} // namespace

TEST_F(PrefsDialogTest, ShowsTheCurrentSettings)
{
    model();
    PrefsWindow* p = PrefsWindow::instance();
    p->Show();
    EXPECT_EQ(p->windowTitle(), "Preferences");
    EXPECT_EQ(p->size(), QSize(378, 176));
    EXPECT_EQ(p->digitsMenu->currentText(), "3");
    EXPECT_EQ(p->PulseLengthEF->text(), "15");
    EXPECT_FALSE(p->UncertaintyCheckbox->isChecked());
    EXPECT_EQ(p->digitsLabel->text(), "Significant Digits to Display:");
    EXPECT_EQ(p->pulseLengthLabel->text(), "ms pulse length");
    // Lets pending layout and paint events run before the picture is taken.
    QTest::qWait(1);
    ASSERT_TRUE(p->grab().save(testOutputPath("preferences.png")));
    // Every text fits its control.
    for (QLabel* l : {p->digitsLabel, p->pulseLengthLabel})
        EXPECT_LE(l->sizeHint().width(), l->width()) << l->text().toStdString();
    EXPECT_LE(p->UncertaintyCheckbox->sizeHint().width(), p->UncertaintyCheckbox->width());
    // Measures the longer word in the OK button's font and asks for 8 pixels more than the text
    // itself needs.
    EXPECT_LE(p->OKButton->fontMetrics().horizontalAdvance("Cancel") + 8, p->CancelButton->width());

    // A setting outside the pop-up's items shows the nearest one.
    p->close();
    // Changed while no dialog is open, since an open one keeps what it shows. 0.0125 s must come
    // out as "12.5", so the field may not round to whole milliseconds.
    Utilities::significantDigits = 7;
    Utilities::pulseLength = 0.0125;
    Utilities::useErrorBars = true;
    p = PrefsWindow::instance();
    EXPECT_EQ(p->digitsMenu->currentText(), "4");
    EXPECT_EQ(p->PulseLengthEF->text(), "12.5");
    EXPECT_TRUE(p->UncertaintyCheckbox->isChecked());
}

TEST_F(PrefsDialogTest, OkAppliesTheSettingsAndWritesThePreferencesFile)
{
    model();
    DataWindowStandIn data;
    PrefsWindow* p = PrefsWindow::instance();
    p->Show();
    // Index 1 is the entry for 2 digits, as the check after OK shows.
    p->digitsMenu->setCurrentIndex(1);
    QTest::mouseClick(p->UncertaintyCheckbox, Qt::LeftButton);
    // Selecting first makes the typed "20" replace the "15" instead of joining it.
    p->PulseLengthEF->selectAll();
    QTest::keyClicks(p->PulseLengthEF, "20");
    QTest::mouseClick(p->OKButton, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(Utilities::significantDigits, 2);
    EXPECT_TRUE(Utilities::useErrorBars);
    // 20 ms typed, divided by 1000, is stored as 0.02 s.
    EXPECT_DOUBLE_EQ(Utilities::pulseLength, 0.02);
    EXPECT_EQ(data.shownWith, QList<bool>({true})); // told after the setting changed
    EXPECT_EQ(PrefsWindow::existing(), nullptr);
    EXPECT_FALSE(WindowRegistry::instance().exitRequested());
    EXPECT_TRUE(scripted().asked.isEmpty()) << scripted().asked.join("; ").toStdString();

    const QString text = prefsText();
    EXPECT_TRUE(text.startsWith("SigDigits,2\nUseErrorBars,true\npulseLength,0.02\n")) << text.toStdString();
    // Ten line ends: the three settings checked above and seven further lines.
    EXPECT_EQ(text.count('\n'), 10);

    // OK without a change still rewrites the file and still tells the Data
    // window, which keeps its table as it is.
    QFile::remove(QString::fromStdString(prefsFilePath()));
    // The file was removed just before, so finding it again below proves a new write and not a
    // leftover of the first OK.
    p = PrefsWindow::instance();
    p->Show();
    QTest::keyClick(p->PulseLengthEF, Qt::Key_Return); // Return presses OK
    EXPECT_EQ(PrefsWindow::existing(), nullptr);
    EXPECT_TRUE(prefsText().startsWith("SigDigits,2\nUseErrorBars,true\npulseLength,0.02\n"));
    // The second entry comes from the second OK, although the error bar setting was already true.
    EXPECT_EQ(data.shownWith, QList<bool>({true, true}));
}

TEST_F(PrefsDialogTest, CancelAndTheCloseControlChangeAndWriteNothing)
{
    model();
    DataWindowStandIn data;
    // Three ways out, each with a fresh dialog: 0 clicks Cancel, 1 presses Escape, 2 closes the
    // window as its close control does.
    for (int way = 0; way < 3; ++way) {
        PrefsWindow* p = PrefsWindow::instance();
        p->Show();
        // Each of the three controls is moved off its starting value, so a setting that leaked
        // through would show in the checks below.
        p->digitsMenu->setCurrentIndex(0);
        p->UncertaintyCheckbox->setChecked(true);
        p->PulseLengthEF->setText("40");
        if (way == 0)
            QTest::mouseClick(p->CancelButton, Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(p, Qt::Key_Escape);
        else
            p->close();
        // Holds at once after closing, without the deferred deletes being flushed first.
        EXPECT_EQ(PrefsWindow::existing(), nullptr) << way;
        EXPECT_EQ(Utilities::significantDigits, 3) << way;
        EXPECT_FALSE(Utilities::useErrorBars) << way;
        EXPECT_DOUBLE_EQ(Utilities::pulseLength, 0.015) << way;
        EXPECT_TRUE(prefsText().isEmpty()) << way; // no file written
        EXPECT_TRUE(data.shownWith.isEmpty()) << way;
        EXPECT_FALSE(WindowRegistry::instance().exitRequested()) << way;
    }
}

TEST_F(PrefsDialogTest, OnlyAPositivePulseLengthTheFileCanHoldIsTaken)
{
    model();
    PrefsWindow* p = PrefsWindow::instance();
    p->Show();
    // Chosen once, before the loop. While a pulse length is refused this choice must not be
    // applied either, and it must still stand when a good value is accepted at the end.
    p->digitsMenu->setCurrentIndex(1);
    // Beyond plain non-numbers, "12ms" has text after the number, "1e999" is past the range of a
    // double (about 1.8e308), and "1e10" is a valid positive number, 1e7 seconds, that is still
    // refused.
    for (const char* bad : {"-abc", "abc", "", "0", "-5", "12ms", "1e999", "1e10"}) {
        SCOPED_TRACE(bad);
        // Reset on each pass, so that exactly one beep belongs to each refused value.
        scripted().beeps = 0;
        p->PulseLengthEF->setText(bad);
        QTest::mouseClick(p->OKButton, Qt::LeftButton);
        // Refused: a beep, the old value shown again, nothing applied or
        // written, and the dialog still open for another try.
        EXPECT_EQ(scripted().beeps, 1);
        EXPECT_EQ(p->PulseLengthEF->text(), "15");
        EXPECT_DOUBLE_EQ(Utilities::pulseLength, 0.015);
        EXPECT_EQ(Utilities::significantDigits, 3);
        EXPECT_EQ(PrefsWindow::existing(), p);
        EXPECT_TRUE(prefsText().isEmpty());
    }
    p->PulseLengthEF->setText("2.5");
    QTest::mouseClick(p->OKButton, Qt::LeftButton);
    // 2.5 ms is 0.0025 s, and the digits chosen before the refusals are applied together with it.
    EXPECT_DOUBLE_EQ(Utilities::pulseLength, 0.0025);
    EXPECT_EQ(Utilities::significantDigits, 2);
    EXPECT_EQ(PrefsWindow::existing(), nullptr);
}

TEST_F(PrefsDialogTest, OpensCentredOverItsWindowAndTabsFromTheTopDown)
{
    ModelTable* m = model();
    m->move(60, 50);
    QApplication::setActiveWindow(m);
    // Makes the model window the front one for the registry as well as for Qt before the dialog is
    // made and placed.
    WindowRegistry::instance().bringToFront(m);
    PrefsWindow* p = PrefsWindow::instance();
    p->Show();
    // (within the frame that the dialog only gets when it is shown)
    EXPECT_LE((p->frameGeometry().center() - m->frameGeometry().center()).manhattanLength(), 4);
    QApplication::setActiveWindow(p);
    // Qt reports a focus widget only in the active window, so the Tab presses below would have no
    // target without this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    p->digitsMenu->setFocus();
    // The list ends with the control that had the focus at the start, so the step from OK back
    // round to the pop-up is checked too.
    for (QWidget* next : std::initializer_list<QWidget*>{p->UncertaintyCheckbox, p->PulseLengthEF, p->CancelButton,
                                                         p->OKButton, p->digitsMenu}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    EXPECT_TRUE(p->grab().save(testOutputPath("preferences.png")));
    QTest::mouseClick(p->CancelButton, Qt::LeftButton);
}

TEST_F(PrefsDialogTest, ChoosingPreferencesAgainKeepsTheEdits)
{
    model();
    PrefsWindow* p = PrefsWindow::instance();
    p->Show();
    p->PulseLengthEF->setText("33");
    Utilities::pulseLength = 0.05; // changed elsewhere meanwhile
    // While the dialog is open, asking for it again returns the same object, and showing it again
    // does not reload the fields.
    EXPECT_EQ(PrefsWindow::instance(), p);
    p->Show();
    EXPECT_EQ(p->PulseLengthEF->text(), "33");
    QTest::mouseClick(p->CancelButton, Qt::LeftButton);
    // A fresh dialog shows the settings as they are now.
    EXPECT_EQ(PrefsWindow::instance()->PulseLengthEF->text(), "50");
}

TEST_F(PrefsDialogTest, ClosingWithNoModelWindowQuits)
{
    if (ModelTable* m = ModelTable::existing()) {
        m->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(Utilities::findModelWindow(), nullptr);
    // Closing the model window above may have raised the request already; cleared here, it can
    // only come from the dialog.
    WindowRegistry::instance().clearExitRequest();
    PrefsWindow* p = PrefsWindow::instance();
    p->Show();
    QTest::mouseClick(p->CancelButton, Qt::LeftButton);
    EXPECT_TRUE(WindowRegistry::instance().exitRequested());
}

// ---- About ----

TEST_F(PrefsDialogTest, AboutShowsTheVersionAndClosesOnAPress)
{
    model();
    bool closedByPress = false;
    // Plays the user's part while showAboutWindow() runs: it is handed the dialog, checks and
    // presses it, and returns the dialog's result as the answer.
    scripted().answerDialog([&](QDialog& d) {
        d.show();
        auto* about = qobject_cast<AboutWindow*>(&d);
        // An ASSERT cannot be used here, because it returns without a value and this lambda
        // returns an int. Hence the check and the separate early return.
        EXPECT_NE(about, nullptr);
        if (!about)
            return 0;
        EXPECT_EQ(d.windowTitle(), "About Sondrix");
        // Centred over the window in front.
        // (within the frame that the window only gets when it is shown)
        EXPECT_LE((d.frameGeometry().center() - ModelTable::existing()->frameGeometry().center()).manhattanLength(), 4);
        EXPECT_EQ(d.size(), QSize(432, 125));
        EXPECT_EQ(about->versionText->text(), longVersionText());
        EXPECT_TRUE(about->versionText->font().bold());
        EXPECT_EQ(about->versionText->font().pixelSize(), 16);
        EXPECT_TRUE(about->creditText->text().startsWith("Sondrix, 2024"));
        QTest::qWait(1);
        EXPECT_TRUE(d.grab().save(testOutputPath("about.png")));
        // One press on the credit closes the window (no release needed).
        QTest::mousePress(about->creditText, Qt::LeftButton, {}, QPoint(100, 20));
        // Tells something only because the dialog was shown at the top of the callback; a window
        // never shown would count as closed too.
        closedByPress = !d.isVisible();
        return d.result();
    });
    showAboutWindow();
    // Stays false if the callback never ran, so this also proves that the dialog was reached.
    EXPECT_TRUE(closedByPress);
    EXPECT_EQ(scripted().asked, QStringList({"dialog: AboutWindow"}));
    EXPECT_TRUE(longVersionText().startsWith("Sondrix "));
    // The model window is shown: the program goes on.
    EXPECT_FALSE(WindowRegistry::instance().exitRequested());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Closed without a press (the script only answers): still closed after.
    scripted().answer(0);
    showAboutWindow();
    EXPECT_FALSE(WindowRegistry::instance().exitRequested());
}

TEST_F(PrefsDialogTest, AboutClosingWithNoModelWindowQuits)
{
    if (ModelTable* m = ModelTable::existing()) {
        m->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(Utilities::findModelWindow(), nullptr);
    WindowRegistry::instance().clearExitRequest();
    showAboutWindow();
    EXPECT_TRUE(WindowRegistry::instance().exitRequested());
}

#include "prefswindow_test.moc"

TEST_F(PrefsDialogTest, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    model();
    const QString path = QString::fromStdString(prefsFilePath());
    {
        QDir().mkpath(QFileInfo(path).path());
        // The inner scope closes the file, and with that flushes it, before the dialog tries to
        // save.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Unlike what a save writes: "\r\n" line ends and two lines only. Even a partial rewrite
        // would therefore differ from this text.
        f.write("SigDigits,4\r\npulseLength,0.03\r\n");
    }
    PrefsWindow* p = PrefsWindow::instance();
    p->Show();
    p->digitsMenu->setCurrentIndex(1);
    {
        // Limited to this scope, so that only the save runs under it and the checks afterwards
        // work normally.
        FileSizeLimit full;
        // Without a working limit the save would succeed and the test would prove nothing about
        // failure.
        ASSERT_TRUE(full.active());
        QTest::mouseClick(p->OKButton, Qt::LeftButton);
    }
    EXPECT_EQ(scripted().asked, QStringList({"message: The preferences could not be saved."}));
    EXPECT_EQ(prefsText(), "SigDigits,4\r\npulseLength,0.03\r\n");
    // The wildcard and the Hidden flag also catch a half-written file left beside the real one
    // under a longer name.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList({"SondrixPrefs*"}, QDir::Files | QDir::Hidden),
              QStringList({"SondrixPrefs"}));
}
