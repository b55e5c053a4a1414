/*
 * Exercises the question box and the report window as a user would meet them, with queued answers
 * or callbacks standing in for the user while a dialog is modal. Both windows are single shared
 * objects: hiding one keeps its texts, while close() ends it and the next instance() call builds a
 * fresh one. That state, the answer queue and the stored page settings outlast a test, so the
 * fixture resets them around each one. Answers must be queued before the call that asks for them,
 * and they are taken in order.
 */
#include "dialogs/alertwindow.h"

#include "dialogs/messagewindow.h"
#include "dialogs/unixbutton.h"
#include "platform/pagesettings.h"
#include "platform/programwindow.h"
#include "platform/windowregistry.h"
#include "support/testsupport.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A deferred delete normally waits for the event loop, which these tests do not run. The null
// receiver makes this cover the pending deletes of every object in the thread.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class AlertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted().clear();
        // With page settings left from an earlier test, the first print would no longer ask for
        // the page setup.
        PrintSetup::instance().PageSettings.clear();
    }
    void TearDown() override
    {
        scripted().clear();
        PrintSetup::instance().PageSettings.clear();
        // Closing discards changed captions and hidden buttons, so the next test starts from the
        // defaults. The flush comes last because closing is what posts the deletes.
        AlertWindow::instance().close();
        MessageWindow::instance().close();
        flushDeletes();
    }
};

// Pages of a PDF: pdfinfo when installed, else the page objects.
int pdfPages(const QString& path)
{
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (!pdfinfo.isEmpty()) {
        QProcess p;
        p.start(pdfinfo, {path});
        p.waitForFinished();
        const QRegularExpressionMatch m =
            QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromLocal8Bit(p.readAllStandardOutput()));
        if (m.hasMatch())
            return m.captured(1).toInt();
    }
    // Reached when pdfinfo is not installed or printed no page count. A file that cannot be opened
    // gives -1, which matches no expected count.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The lookahead leaves out /Type /Pages, the node that groups the pages, so a one-page file
    // counts 1 and not 2. Latin-1 maps every byte to one character, so binary data in the file
    // cannot break the decoding.
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression(R"(/Type\s*/Page(?!s))")));
}

} // namespace

TEST_F(AlertTest, QuestionAnswersReachOkAndCaptionsStayUntilTheCallerCloses)
{
    AlertWindow& a = AlertWindow::instance();
    EXPECT_EQ(&a, &AlertWindow::instance());
    EXPECT_EQ(a.StaticText1->text(), "Label:");
    EXPECT_EQ(a.OKButton->text(), "OK");
    EXPECT_EQ(a.cancelButton->text(), "Cancel");
    EXPECT_FALSE(a.ok);
    // Titled with the program's name, as the message boxes are.
    EXPECT_EQ(a.windowTitle(), "Sondrix");
    EXPECT_EQ(programName(), "Sondrix");

    a.StaticText1->setText("Save changes to the model?");
    a.OKButton->setText("Yes");
    a.cancelButton->setText("No");
    scripted().answer(true);
    a.ShowModal();
    EXPECT_TRUE(a.ok);
    EXPECT_FALSE(a.isVisible());
    scripted().answer(false);
    a.ShowModal();
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(scripted().asked, QStringList({"alert: Save changes to the model? [Yes/No]",
                                             "alert: Save changes to the model? [Yes/No]"}));
    // The buttons only hid it: same window, same texts.
    EXPECT_EQ(&AlertWindow::instance(), &a);
    EXPECT_EQ(a.OKButton->text(), "Yes");

    // The closed window is still allocated until flushDeletes(), so the fresh one cannot be given
    // the same address and the comparison means something. After the flush the reference a is
    // dangling and must not be used; the QPointer shows that the object is gone.
    QPointer<AlertWindow> old(&a);
    a.close();
    AlertWindow& fresh = AlertWindow::instance();
    EXPECT_NE(&fresh, old.data());
    EXPECT_EQ(fresh.OKButton->text(), "OK");
    EXPECT_EQ(fresh.cancelButton->text(), "Cancel");
    EXPECT_EQ(fresh.StaticText1->text(), "Label:");
    EXPECT_FALSE(fresh.ok);
    flushDeletes();
    EXPECT_TRUE(old.isNull());
}

TEST_F(AlertTest, AlertAndMessageOpenCentredOverTheirWindow)
{
    QPointer<ProgramWindow> owner = new ProgramWindow(QSize(500, 300));
    owner->setGeometry(120, 90, 500, 300);
    owner->show();
    QPoint alertCentre, messageCentre, frontCentre;
    // The centre is read inside the callback, while the dialog is open over its owner. The
    // comparisons wait until all three dialogs have run.
    scripted().answerDialog([&](QDialog& d) {
        alertCentre = d.frameGeometry().center();
        return 0;
    });
    askAlert("Question?", "Yes", "No", owner);
    scripted().answerDialog([&](QDialog& d) {
        messageCentre = d.frameGeometry().center();
        return 0;
    });
    MessageWindow::instance().ShowModalWithin(owner);
    // Without a window given: the one in front.
    WindowRegistry::instance().bringToFront(owner);
    scripted().answerDialog([&](QDialog& d) {
        frontCentre = d.frameGeometry().center();
        return 0;
    });
    AlertWindow::instance().ShowModal();
    EXPECT_EQ(alertCentre, owner->frameGeometry().center());
    EXPECT_EQ(messageCentre, owner->frameGeometry().center());
    EXPECT_EQ(frontCentre, owner->frameGeometry().center());
    AlertWindow::instance().close();
    MessageWindow::instance().close();
    delete owner.data();
    flushDeletes();
}

TEST_F(AlertTest, ReturnAndEscapeActAsTheTwoButtons)
{
    AlertWindow& a = AlertWindow::instance();
    struct Case {
        Qt::Key key;
        bool ok;
    } cases[] = {{Qt::Key_Return, true}, {Qt::Key_Escape, false}, {Qt::Key_Enter, true}};
    for (const Case& c : cases) {
        // Starting from the opposite of the expected answer makes a key that does nothing fail:
        // for Return, ok starts false and must turn true.
        a.ok = !c.ok;
        scripted().answerDialog([&](QDialog& d) {
            // The callback takes the place of the modal loop, so the dialog is shown here to
            // receive the key. The 0 returned below does not decide the answer, since ok must
            // still be true after Return.
            d.show();
            QTest::keyClick(&d, c.key);
            EXPECT_FALSE(d.isVisible());
            return 0;
        });
        a.ShowModal();
        EXPECT_EQ(a.ok, c.ok) << c.key;
    }
}

TEST_F(AlertTest, NoticeShowsOneButtonAndTakesNoAnswer)
{
    AlertWindow& a = AlertWindow::instance();
    a.StaticText1->setText("There are no data points to fit.");
    a.cancelButton->setVisible(false);
    // A notice must leave this answer in the queue, which is why one is still counted after
    // ShowModal(). The question further down then takes it and ends with ok false.
    scripted().answer(false);   // meant for a later question
    a.ShowModal();
    EXPECT_EQ(scripted().asked, QStringList{"alert: There are no data points to fit. [OK]"});
    EXPECT_EQ(scripted().answers.size(), 1u);
    a.cancelButton->setVisible(true);
    a.close();

    AlertWindow& next = AlertWindow::instance();
    EXPECT_FALSE(next.cancelButton->isHidden());
    next.StaticText1->setText("Replace the model?");
    next.ShowModal();
    EXPECT_FALSE(next.ok);
    EXPECT_EQ(scripted().asked.last(), "alert: Replace the model? [OK/Cancel]");
}

TEST_F(AlertTest, HiddenAlertAndMessageWindowsNeverKeepTheProgramOpen)
{
    WindowRegistry& r = WindowRegistry::instance();
    // Windows that earlier tests closed may still await deletion and would spoil the count. If
    // others are really open, the counts of 1 and 0 below cannot hold, so the test is skipped.
    flushDeletes();
    if (r.count() != 0)
        GTEST_SKIP() << "other windows are open";
    r.clearExitRequest();

    auto* window = new ProgramWindow(QSize(200, 100));
    AlertWindow& a = AlertWindow::instance();
    scripted().answer(true);
    a.ShowModal();
    MessageWindow& m = MessageWindow::instance();
    m.MessageEF->setPlainText("report");
    m.ShowModal();
    m.OKButton->click();

    EXPECT_EQ(r.count(), 1);
    EXPECT_FALSE(r.contains(&a));
    EXPECT_FALSE(r.contains(&m));
    // Both dialogs still exist, hidden, at this point; the count must drop to 0 and the exit
    // request be raised in spite of them.
    window->close();
    EXPECT_EQ(r.count(), 0);
    EXPECT_TRUE(r.exitRequested()) << "the last program window closed";
    r.clearExitRequest();
}

TEST_F(AlertTest, AlertLayoutKeepsButtonsAtTheBottomRight)
{
    AlertWindow& a = AlertWindow::instance();
    a.StaticText1->setText("This file holds a model whose layers dip. Use the layer depths at the forward "
                           "shot or at the reversed shot?");
    a.OKButton->setText("Forward");
    a.cancelButton->setText("Reversed");
    a.show();
    QTest::qWait(20);
    EXPECT_EQ(a.size(), QSize(423, 165));
    // In a window of 423 by 165 the OK button ends at 291 + 91 = 382 and 125 + 20 = 145, so 41
    // pixels stay free at the right and 20 below. Growing the window by 100 and 50 must move it by
    // just that, to 391 and 175.
    EXPECT_EQ(a.OKButton->geometry(), QRect(291, 125, 91, 20));
    EXPECT_EQ(a.cancelButton->geometry(), QRect(163, 125, 97, 20));
    EXPECT_EQ(a.iconImage->geometry(), QRect(20, 14, 64, 64));
    ASSERT_FALSE(a.iconImage->pixmap().isNull());
    a.grab().save(testOutputPath("alertwindow.png"));

    a.resize(523, 215);
    QTest::qWait(20);
    EXPECT_EQ(a.OKButton->geometry(), QRect(391, 175, 91, 20));
    // The text takes up the growth instead: it ends at 218 + 285 = 503, 20 pixels from the right
    // edge, and at 14 + 149 = 163, 12 above the button.
    EXPECT_EQ(a.StaticText1->geometry(), QRect(218, 14, 285, 149));
    a.hide();
}

TEST_F(AlertTest, MessageWindowCloseHidesAndKeepsTheText)
{
    MessageWindow& m = MessageWindow::instance();
    EXPECT_EQ(m.windowTitle(), "Message");
    EXPECT_TRUE(m.MessageEF->isReadOnly());
    EXPECT_EQ(m.OKButton->text(), "Close");
    m.MessageEF->setPlainText("Reflector 1: 1500 m/s");
    scripted().answerDialog([](QDialog& d) {
        d.show();
        static_cast<MessageWindow&>(d).OKButton->click();
        EXPECT_FALSE(d.isVisible());
        return 0;
    });
    m.ShowModal();
    EXPECT_EQ(scripted().asked, QStringList{"dialog: MessageWindow"});
    EXPECT_EQ(&MessageWindow::instance(), &m);
    EXPECT_EQ(m.MessageEF->toPlainText(), "Reflector 1: 1500 m/s");

    // Unlike the button, close() gives up the window, so the text is gone from the next instance.
    m.close();
    EXPECT_TRUE(MessageWindow::instance().MessageEF->toPlainText().isEmpty());
}

TEST_F(AlertTest, MessageWindowResizesTheTextAreaAndKeepsButtonsAtTheBottomRight)
{
    MessageWindow& m = MessageWindow::instance();
    QString report;
    for (int i = 1; i <= 12; ++i)
        report += QString("Reflector %1   velocity %2 m/s   two-way time %3 s\n").arg(i).arg(1500 + 100 * i).arg(0.01 * i);
    m.MessageEF->setPlainText(report);
    m.show();
    QTest::qWait(20);
    EXPECT_EQ(m.MessageEF->geometry(), QRect(-1, 0, 370, 206));
    EXPECT_EQ(m.OKButton->geometry(), QRect(279, 236, 69, 20));
    EXPECT_EQ(m.PrintButton->geometry(), QRect(139, 236, 69, 20));
    m.grab().save(testOutputPath("messagewindow.png"));
    m.resize(468, 376);
    QTest::qWait(20);
    // The text area runs from -1 to 469 in a window 468 wide, one pixel past each side. It ends at
    // 306, leaving 30 pixels above the buttons.
    EXPECT_EQ(m.MessageEF->geometry(), QRect(-1, 0, 470, 306));
    EXPECT_EQ(m.OKButton->geometry(), QRect(379, 336, 69, 20));
    m.hide();
}

TEST_F(AlertTest, MessageWindowPrintsLongReportsOnSeveralPages)
{
    MessageWindow& m = MessageWindow::instance();
    PrintSetup& app = PrintSetup::instance();

    // First print: page setup cancelled, nothing printed, nothing stored.
    m.MessageEF->setPlainText("short");
    scripted().answer(false);
    EXPECT_FALSE(m.PrintButton_Action());
    EXPECT_EQ(scripted().asked, QStringList{"pagesetup"});
    EXPECT_TRUE(app.PageSettings.isEmpty());

    // A report that fits prints one page and no blank one after it.
    const QString shortPdf = testOutputPath("message-short.pdf");
    // A PDF left by an earlier run would otherwise pass the page check even if nothing were
    // printed.
    QFile::remove(shortPdf);
    scripted().clear();
    // The queue order follows the dialogs: the page setup takes true, then the print dialog takes
    // the path to write to.
    scripted().answer(true);
    scripted().answer(shortPdf);
    m.PrintButton->click();
    EXPECT_EQ(scripted().asked, QStringList({"pagesetup", "print"}));
    EXPECT_EQ(pdfPages(shortPdf), 1);

    // 200 lines of 12-point text need several 720-point blocks; the page
    // setup is not asked again.
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines << QString("Line %1 of the fit report").arg(i);
    m.MessageEF->setPlainText(lines.join('\n'));
    const QString longPdf = testOutputPath("message-long.pdf");
    QFile::remove(longPdf);
    scripted().clear();
    scripted().answer(longPdf);
    EXPECT_TRUE(m.PrintButton_Action());
    EXPECT_EQ(scripted().asked, QStringList{"print"});
    const int pages = pdfPages(longPdf);
    // The count depends on the font's line height, so a range is tested. With 720 points a page,
    // 200 lines fill at least 3 pages once a line is taller than about 7.2 points, and stay within
    // 6 up to about 21.6.
    EXPECT_GE(pages, 3);
    EXPECT_LE(pages, 6);

    // Cancelling the print dialog prints nothing.
    scripted().clear();
    // The queue is empty, and the print dialog takes that as a cancel.
    EXPECT_FALSE(m.PrintButton_Action());
}

TEST(UnixButton, ClicksLikeAPushButton)
{
    UnixButton b("Go");
    int clicks = 0;
    // Counting the signals, rather than noting that one came, also catches a button that reports a
    // single press and release twice.
    QObject::connect(&b, &QPushButton::clicked, [&] { ++clicks; });
    b.show();
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b.text(), "Go");
}
