// The model window's menu commands: saving and reading model files, printing
// and copying the model, and the Window menu.

#include "core/modelfile.h"
#include "core/modeltext.h"
#include "core/numbers.h"
#include "dialogs/alertwindow.h"
#include "model/modeltable.h"
#include "platform/filetypes.h"
#include "platform/listprint.h"
#include "platform/pagesettings.h"
#include "platform/prompts.h"
#include "platform/qtext.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>

// ---------------------------------------------------------------- model files

bool ModelTable::_FileSaveModel_Action()
{
    const QString path = FileTypes::chooseFileToSave(QStringLiteral("Save Model"), QStringLiteral("mySondrixModel"));
    if (!path.isEmpty())
        SaveModel(path);
    // Handled or not, nothing further serves this command.
    return false;
}

bool ModelTable::_FileOpenModel_Action()
{
    return false;
}

bool ModelTable::OpenModel(const QString& path)
{
    // The file is read into a model of its own: a refused file leaves this
    // window's model, fields and list as they were.
    mOpenCancelled = false;
    ModelFileResult read = readModelFile(path.toStdString(), spacing);
    for (const std::string& m : read.messages)
        prompts().message(qs(m));
    if (!read.accepted)
        return false;
    EarthModel m = std::move(read.model);

    if (hasDippingLayer(m)) {
        const bool forward = askAlert(QString::fromLatin1(extractQuestion), QString::fromLatin1(extractForward),
                                      QString::fromLatin1(extractReversed), this);
        if (!reduceDippingModel(m, forward)) {
            prompts().message(QString::fromLatin1(reducedTooThickMessage));
            return false;
        }
    }

    // The new model is calculated, with everything the open windows make of
    // it, before this window takes it over: a calculation the user cancels
    // leaves the open model and every window as they were.
    ::updatePhones(m);
    CalcButton->setFocus();
    if (!calculateAndTakeOver(m, [&] {
            loading = true;
            setWindowTitle(QFileInfo(path).fileName() + QStringLiteral("[*]"));
            fitLayerRows();
            EditGeophoneSpace->setText(qs(Str(spacing / distanceUnit)));
            EditShotOffset->setText(qs(Str(shotOffset / distanceUnit)));
            EditNumGeophones->setText(qs(IntStr(numGeophone)));
            updateLayers();
            loading = false;
        })) {
        mOpenCancelled = true;
        return false;
    }
    changed = false;
    setModifiedMark(false);
    return true;
}

// ---------------------------------------------------------------- printing and copying

bool ModelTable::_FilePrint_Action()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!PrintSetup::instance().preparePrinter(printer))
        return false;
    const int r = PrintSetup::printResolution(printer);
    QPainter g;
    if (!g.begin(&printer)) {
        prompts().message(QStringLiteral("The model could not be printed."));
        return false;
    }
    printModel(g, printer, r);
    g.end();
    return true;
}

void ModelTable::printModel(QPainter& g, QPagedPaintDevice& pages, int resolution)
{
    const int pageWidth = g.device()->width();

    g.setFont(printFont(14, resolution, true));
    const int H1 = g.fontMetrics().height();
    const QString title = titleWithoutMark();
    const int titleWidth = g.fontMetrics().horizontalAdvance(title);
    g.drawText(QPoint(Int32(pageWidth / 2.0 - Int32(titleWidth / 2.0)), H1), title);

    g.setFont(printFont(12, resolution, false));
    const int H2 = g.fontMetrics().height();
    const int left = Int32(resolution * 15 / 72.0);
    g.drawText(QPoint(left, 2 * H1), qs(geophoneLine(numGeophone, spacing, distanceUnit)));
    g.drawText(QPoint(left, 2 * H1 + H2), qs(shotsLine(shotOffset, distanceUnit)));

    printListbox(*layerTable, &g, &pages, Int32(2 * H1 + H2 + 1.5 * H2), resolution);
}

int ModelTable::printListbox(const QTableWidget& list, QPainter* g, QPagedPaintDevice* pages, int y, int resolution)
{
    return ::printListbox(listContents(list), g, pages, y, resolution);
}

QString ModelTable::copyListBox(const QTableWidget& list)
{
    return qs(listText(listContents(list)));
}

void ModelTable::copyModel()
{
    const QString text = titleWithoutMark() + '\n' + qs(geophoneLine(numGeophone, spacing, distanceUnit)) + '\n'
                         + qs(shotsLine(shotOffset, distanceUnit)) + '\n' + copyListBox(*layerTable);
    QGuiApplication::clipboard()->setText(text);
}

bool ModelTable::_EditCopyModel_Action()
{
    copyModel();
    return true;
}

// ---------------------------------------------------------------- Window menu

bool ModelTable::_WindowPlot_Action()
{
    // A first window onto the model shows freshly computed times; a
    // calculation the user cancelled opens nothing.
    if (!myPlotWindow && !myDataWindow) {
        if (!calculate())
            return true;
        CalcButton->setEnabled(false);
    }
    OpenPlotWindow();
    return true;
}

bool ModelTable::_WindowData_Action()
{
    if (!myPlotWindow && !myDataWindow) {
        if (!calculate())
            return true;
        CalcButton->setEnabled(false);
    }
    OpenDataWindow();
    return true;
}

bool ModelTable::_WindowSection_Action()
{
    return OpenSectionWindow() != nullptr;
}

bool ModelTable::_WindowFit_Action()
{
    if (!myDataWindow)
        return true;
    return myDataWindow->openFitWindow();
}
