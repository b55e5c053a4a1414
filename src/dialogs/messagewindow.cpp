/*
 * Shows a read-only text in one shared window and prints it on request. The Close button and
 * reject only hide the window, so its text stays for another showing, while a close event also
 * drops the instance and the next instance() builds a new one. Printing has PrintSetup prepare a
 * printer, then lays the text out afresh in fixed-size pages, independent of the wrapping on
 * screen.
 */
#include "dialogs/messagewindow.h"

#include "dialogs/unixbutton.h"
#include "platform/anchorlayout.h"
#include "platform/pagesettings.h"
#include "platform/prompts.h"
#include "platform/windowplacing.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QTextDocument>

namespace {
QPointer<MessageWindow>& shared()
{
    static QPointer<MessageWindow> window;
    return window;
}
} // namespace

MessageWindow& MessageWindow::instance()
{
    if (!shared())
        shared() = new MessageWindow;
    return *shared();
}

MessageWindow::MessageWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                           | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("MessageWindow"));
    setWindowTitle(QStringLiteral("Message"));
    setModal(true);
    resize(368, 276);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    auto* layout = new AnchorLayout(this, QSize(368, 276));

    MessageEF = new QPlainTextEdit(this);
    MessageEF->setObjectName(QStringLiteral("MessageEF"));
    MessageEF->setReadOnly(true);
    MessageEF->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MessageEF->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lines wrap at the widget's width, so there is nothing to scroll sideways.
    MessageEF->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f = MessageEF->font();
    f.setPixelSize(12);
    MessageEF->setFont(f);
    QPalette pal = MessageEF->palette();
    // Both colours are set together; with only one fixed, a dark desktop theme could leave the
    // text unreadable.
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    MessageEF->setPalette(pal);
    layout->place(MessageEF, -1, 0, 370, 206, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    OKButton = new UnixButton(QStringLiteral("Close"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    layout->place(OKButton, 279, 236, 69, 20, Qt::RightEdge | Qt::BottomEdge);

    PrintButton = new UnixButton(QStringLiteral("Print"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    layout->place(PrintButton, 139, 236, 69, 20, Qt::RightEdge | Qt::BottomEdge);

    setTabOrder(MessageEF, OKButton);
    setTabOrder(OKButton, PrintButton);

    connect(OKButton, &QPushButton::clicked, this, &MessageWindow::OKButton_Action);
    connect(PrintButton, &QPushButton::clicked, this, [this] { PrintButton_Action(); });
}

void MessageWindow::ShowModal()
{
    ShowModalWithin(nullptr);
}

void MessageWindow::ShowModalWithin(QWidget* parent)
{
    centreOver(*this, parent ? parent->window() : nullptr);
    prompts().runDialog(*this);
}

void MessageWindow::OKButton_Action()
{
    hide();
}

void MessageWindow::reject()
{
    hide();
}

bool MessageWindow::PrintButton_Action()
{
    QPrinter printer(QPrinter::HighResolution);
    // A failed preparation ends quietly; the message below is for a print run that yields no
    // pages.
    if (!PrintSetup::instance().preparePrinter(printer, 72))
        return false;
    if (printText(printer, MessageEF->toPlainText()) == 0) {
        prompts().message(QStringLiteral("The report could not be printed."));
        return false;
    }
    return true;
}

int MessageWindow::printText(QPrinter& printer, const QString& text)
{
    // Sizes are points; a printer that kept another resolution is scaled.
    const double scale = PrintSetup::printResolution(printer) / 72.0;
    // The block is 7.5 by 10 inches. At 144 dots per inch the scale is 2, which makes it 1080 by
    // 1440 device units.
    const QSizeF block(540 * scale, 720 * scale);

    QTextDocument doc;
    // The document's default margin would otherwise narrow the block on every side.
    doc.setDocumentMargin(0);
    // Set so that the 12 point font is measured at the printer's resolution; with screen metrics,
    // the text would not match the scaled block.
    doc.documentLayout()->setPaintDevice(&printer);
    QFont f;
    f.setPointSizeF(12);
    doc.setDefaultFont(f);
    doc.setPlainText(text);
    // A page-sized document moves a line that would cross the bottom of a
    // block to the next one.
    doc.setPageSize(block);

    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const int pages = doc.pageCount();
    for (int page = 0; page < pages; ++page) {
        // begin() has already opened the first page, so a new one is requested only from the
        // second on.
        if (page > 0 && !printer.newPage())
            return 0;
        painter.save();
        // Pages lie one below another in the document. At scale 1, page index 2 covers y 1440 to
        // 2160, and moving up by 1440 brings it to the top of the sheet. The rectangle drawn next
        // is in document coordinates and limits the output to that page.
        painter.translate(0, -page * block.height());
        doc.drawContents(&painter, QRectF(0, page * block.height(), block.width(), block.height()));
        painter.restore();
    }
    painter.end();
    return pages;
}

void MessageWindow::closeEvent(QCloseEvent* event)
{
    if (isVisible())
        hide();
    event->accept();
    // Cleared now because deletion waits for the event loop; the comparison leaves a newer shared
    // window alone.
    if (shared() == this)
        shared() = nullptr;
    deleteLater();
}
