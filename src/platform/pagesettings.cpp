/*
 * Turns a page layout into a line of eleven fields and back, and uses that line as the page setup
 * the print commands share. Both dialog paths store PageSettings only after the user confirms.
 * preparePrinter() parses it again for each print, and text that does not parse counts as no setup
 * at all, which brings the page-setup dialog back.
 */
#include "platform/pagesettings.h"

#include "platform/prompts.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPrinter>
#include <QSizeF>
#include <QStringList>

namespace {
const QString kTag = QStringLiteral("QPageLayout1");

QString num(double v)
{
    return QString::number(v, 'g', 15);
}
} // namespace

// Fields, separated by ";": tag, page size id, page name, width and height in
// points, orientation, units, and the four margins in those units.
QString pageLayoutToText(const QPageLayout& layout)
{
    const QPageSize size = layout.pageSize();
    // An invalid page size is written as -1 by -1, the value of a default QSizeF.
    const QSizeF points = size.definitionSize().isValid() ? size.size(QPageSize::Point) : QSizeF();
    const QMarginsF m = layout.margins();
    // A ";" in the page name would add a twelfth field and make the reader refuse the line, hence
    // the comma put in its place.
    QStringList fields{kTag,
                       QString::number(int(size.id())),
                       QString(size.name()).replace(';', ','),
                       num(points.width()),
                       num(points.height()),
                       QString::number(int(layout.orientation())),
                       QString::number(int(layout.units())),
                       num(m.left()),
                       num(m.top()),
                       num(m.right()),
                       num(m.bottom())};
    return fields.join(';');
}

std::optional<QPageLayout> pageLayoutFromText(const QString& text)
{
    const QStringList f = text.split(';');
    if (f.size() != 11 || f[0] != kTag)
        return std::nullopt;
    bool ok[10];
    const int id = f[1].toInt(&ok[0]);
    const double w = f[3].toDouble(&ok[1]);
    const double h = f[4].toDouble(&ok[2]);
    const int orientation = f[5].toInt(&ok[3]);
    const int units = f[6].toInt(&ok[4]);
    const QMarginsF margins(f[7].toDouble(&ok[5]), f[8].toDouble(&ok[6]), f[9].toDouble(&ok[7]),
                            f[10].toDouble(&ok[8]));
    for (int i = 0; i < 9; ++i)
        if (!ok[i])
            return std::nullopt;
    // The numbers must be in range before they are cast to enums below.
    if (id < 0 || id > int(QPageSize::LastPageSize) || orientation < 0 || orientation > 1 || units < 0
        || units > int(QPageLayout::Cicero))
        return std::nullopt;
    QPageSize size;
    // A standard id alone fixes the size, and the stored points are ignored. A custom size needs
    // both positive; otherwise size stays invalid and is refused.
    if (id != int(QPageSize::Custom))
        size = QPageSize(QPageSize::PageSizeId(id));
    else if (w > 0 && h > 0)
        size = QPageSize(QSizeF(w, h), QPageSize::Point, f[2]);
    if (!size.isValid())
        return std::nullopt;
    QPageLayout layout(size, QPageLayout::Orientation(orientation), margins, QPageLayout::Unit(units));
    if (!layout.isValid())
        return std::nullopt;
    return layout;
}

PrintSetup& PrintSetup::instance()
{
    static PrintSetup setup;
    return setup;
}

bool PrintSetup::pageSetup()
{
    QPrinter printer(QPrinter::HighResolution);
    QPageLayout layout = printer.pageLayout();
    if (!prompts().pageSetup(layout))
        return false;
    PageSettings = pageLayoutToText(layout);
    return true;
}

bool PrintSetup::preparePrinter(QPrinter& printer, int maxResolution)
{
    // Zero or less leaves the printer's own resolution alone.
    if (maxResolution > 0)
        printer.setResolution(maxResolution);
    std::optional<QPageLayout> stored = pageLayoutFromText(PageSettings);
    if (!stored) {
        // No page setup yet this run (or an unreadable one): ask for it first.
        QPageLayout layout = printer.pageLayout();
        if (!prompts().pageSetup(layout))
            return false;
        printer.setPageLayout(layout);
        // Stored before the print dialog opens, so cancelling that dialog still keeps the
        // confirmed page setup for the next print.
        PageSettings = pageLayoutToText(layout);
    } else {
        printer.setPageLayout(*stored);
    }
    if (maxResolution > 0)
        printer.setResolution(maxResolution);
    if (!prompts().printDialog(printer))
        return false;
    // The dialog may have chosen another printer or output; the limit stays.
    if (maxResolution > 0)
        printer.setResolution(maxResolution);
    return true;
}

int PrintSetup::printResolution(const QPrinter& printer)
{
    const int dpi = printer.resolution();
    // At 72 dots per inch one dot is one point.
    return dpi >= 1 ? dpi : 72;
}
