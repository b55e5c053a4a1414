/*
 * Gives each command test a freshly made model window and the helpers to drive it. SetUp first
 * resets what outlives a test, such as queued answers, the exit request, the page settings and the
 * last folder, and then makes and shows the window. TearDown detaches the Data window and clears
 * changed before it deletes the window, then resets the answers and the exit request again.
 */
#pragma once
// The model window of the command tests: shown, with an empty preferences
// folder, a temporary folder for files and a stand-in for its Data window.

#include "core/modelfile.h"
#include "core/utilities.h"
#include "dialogs/alertwindow.h"
#include "dialogs/unixbutton.h"
#include "model/modeltable.h"
#include "platform/filetypes.h"
#include "platform/menu.h"
#include "platform/pagesettings.h"
#include "platform/prefsstore.h"
#include "platform/windowregistry.h"
#include "support/datawindowstub.h"
#include "support/filesizelimit.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stand in QString's;
// the macros name that namespace if Qt was built with one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

// A Data window stand-in: records the files it is asked to read.
struct StubData : DataWindowStub {
    QStringList calls;
    bool unsaved = false;
    bool changed() const override { return unsaved; }
    bool openFitWindow() override
    {
        calls << "openFitWindow";
        return true;
    }
    void OpenData(const QString& path) override { calls << "OpenData " + QFileInfo(path).fileName(); }
};

// Counts the page objects in the raw bytes. The look-ahead refuses an s or a word character after
// /Page, so the page tree's /Type /Pages is left out. A file that cannot be opened gives -1.
inline int pdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

inline const char* const dippingModel =
    "NumberGeophones,11\nShotOffset,10\nGeophoneSpacing,10\n"
    "Layer,1,20,500,5\nLayer,2,30,1500,-3\nLayer,3,9e10,3000,0\n";

class ModelCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        scripted().clear();
        WindowRegistry::instance().clearExitRequest();
        // This has to come before the window is made, because the window reads its preferences
        // when it opens.
        QFile::remove(QString::fromStdString(prefsFilePath()));
        PrintSetup::instance().PageSettings.clear();
        FileTypes::setLastFolder(QString());
        w = ModelTable::instance();
        ASSERT_NE(w, nullptr);
        w->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (w) {
            w->myDataWindow = nullptr;
            w->changed = false;
        }
        // If the test has already closed and destroyed the window, the QPointer is null and the
        // delete does nothing.
        delete w.data();
        scripted().clear();
        WindowRegistry::instance().clearExitRequest();
    }

    QString writeFile(const QString& name, const QString& text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return path;
    }
    static QString readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Chooses a menu item as the user would, with the model window in front.
    static bool choose(const char* item) { return Menu::instance().choose(QString::fromLatin1(item)); }
    static Menu& menu()
    {
        // The enabled states are refreshed first, so that isEnabled on the result answers for the
        // window as it is now.
        Menu::instance().enableMenuItems();
        return Menu::instance();
    }
    QStringList cells() const
    {
        QStringList out;
        for (int r = 0; r < w->layerTable->rowCount(); ++r)
            for (int c = 0; c < 3; ++c)
                out << w->cellText(r, c);
        return out;
    }

    QTemporaryDir dir;
    QPointer<ModelTable> w;
};
