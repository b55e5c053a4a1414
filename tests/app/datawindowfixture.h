#pragma once
// A model window with its Data window, driven as the user drives them.

#include "app/app.h"
#include "core/numbers.h"
#include "core/utilities.h"
#include "data/datawindow.h"
#include "data/picktablemodel.h"
#include "model/modeltable.h"
#include "platform/menu.h"
#include "platform/prefsstore.h"
#include "platform/windowregistry.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

inline QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

class DataWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object wires the window makers, as in the program:
        // without it Window > Data opens nothing.
        App::instance();
        scripted().clear();
        WindowRegistry::instance().clearExitRequest();
        Utilities::useErrorBars = false;
        Utilities::significantDigits = 3;
        // The model window opens in the default units and places.
        QFile::remove(QString::fromStdString(prefsFilePath()));
        m = ModelTable::instance();
        ASSERT_NE(m, nullptr);
        m->show();
        m->activateWindow();
        QApplication::setActiveWindow(m);
    }
    void TearDown() override
    {
        if (data())
            delete data();
        delete m.data();
        Utilities::useErrorBars = false;
        WindowRegistry::instance().clearExitRequest();
        scripted().clear();
    }

    // A menu item chosen as the user does: the menus are enabled for the
    // front window first, then the item's action is triggered.
    static void choose(const char* name)
    {
        Menu::instance().enableMenuItems();
        QAction* item = Menu::instance().item(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isEnabled()) << name;
        item->trigger();
    }

    DataWindow* data() const { return m ? dynamic_cast<DataWindow*>(m->myDataWindow) : nullptr; }

    // Window > Data, as the user chooses it with the model window in front.
    DataWindow* openFromMenu()
    {
        QApplication::setActiveWindow(m);
        choose("WindowData");
        QApplication::processEvents();
        return data();
    }

    // A model with three reflectors shown, its times calculated.
    void threeReflectors()
    {
        m->addLayer();
        m->addLayer();
        m->addLayer();
        m->ReflectionCB->setChecked(true);
        m->calculateTimes();
    }

    // Every arrival type ticked in the model window.
    void showEveryArrival()
    {
        for (QCheckBox* box : {m->AirwaveCB, m->GroundRollCB, m->DirectWaveCB, m->FirstRefractCB, m->ReflectionCB})
            box->setChecked(true);
    }
    // A pick 1 ms after the model's time in every pick column of the Data
    // window.
    void pickEveryColumn()
    {
        PickTable& table = data()->table();
        for (int group = 1; group <= table.groupCount(); ++group)
            for (int row = 0; row < table.rowCount(); ++row)
                table.setTime(row, table.pickColumn(group),
                              m->phones[static_cast<std::size_t>(row) + 1].reflectionTime[group] + 0.001);
    }

    QString cell(int row, int column) const { return qs(data()->table().cell(row, column)); }
    QString heading(int column) const { return qs(data()->table().heading(column)); }
    QStringList headings() const
    {
        QStringList h;
        for (int c = 0; c < data()->table().columnCount(); ++c)
            h << heading(c);
        return h;
    }
    // What the view shows in a cell.
    QString shown(int row, int column) const
    {
        QAbstractItemModel* model = data()->TimesListBox->model();
        return model->data(model->index(row, column)).toString();
    }

    QLineEdit* editor() const { return cellEditor(*data()->TimesListBox); }
    // Return ends the edit (the view stores the text once events run).
    void pressReturn()
    {
        QTest::keyClick(editor(), Qt::Key_Return);
        QApplication::processEvents();
    }
    QPair<int, int> current() const
    {
        const QModelIndex i = data()->TimesListBox->currentIndex();
        return {i.row(), i.column()};
    }
    // Opens a cell as a double click would and types into it; Return ends it.
    void typeInto(int row, int column, const QString& text, bool finish = true)
    {
        data()->editCell(row, column);
        QLineEdit* e = editor();
        ASSERT_NE(e, nullptr) << row << "," << column;
        QTest::keyClicks(e, text);
        if (finish)
            QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    }

    QPointer<ModelTable> m;
};

