#pragma once
// The page setup that every print command shares, kept as one line of text
// (a QPageLayout written and read back unchanged), and the preparation of a
// printer from it.

#include <QPageLayout>
#include <QString>
#include <optional>

class QPrinter;

QString pageLayoutToText(const QPageLayout& layout);
// The layout a text describes, or nothing when the text is not one of ours.
std::optional<QPageLayout> pageLayoutFromText(const QString& text);

class PrintSetup {
public:
    static PrintSetup& instance();

    // The page setup of every print command (a serialised QPageLayout);
    // empty until the first page setup of the run is confirmed.  The
    // application object shows it as App.PageSettings.
    QString PageSettings;

    // File > Page Setup: the dialog, always starting from the default setup;
    // a confirmed setup is kept.  True when it was confirmed.
    bool pageSetup();

    // Print preparation shared by every print command: the page-setup dialog
    // when no page setup is stored yet (its cancel ends the command), else
    // the stored one; then the print dialog.  maxResolution limits the
    // printer's resolution (dots per inch); -1 keeps the highest.  False when
    // the user cancelled: nothing is to be printed.
    bool preparePrinter(QPrinter& printer, int maxResolution = -1);
    // The resolution to draw at: the printer's, or 72 when it reports none.
    static int printResolution(const QPrinter& printer);

private:
    PrintSetup() = default;
};
