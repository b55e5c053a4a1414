// "Model from Picks": the layers above the half-space rebuilt from the lines
// of the Fit window, one line per layer, top down.

#include "core/fitreport.h"
#include "model/modeltable.h"
#include "platform/prompts.h"
#include "platform/qtext.h"

#include <QLabel>
#include <QPushButton>

// Slot 0 of `layers` is a placeholder, so n is both the index of the half-space and the number of
// rows in the table. Three layers give n = 3 and need at least three entries in `lines`; the
// rebuild is then asked for n - 1 = 2 layers, and the half-space keeps its velocity.
void ModelTable::FromPlotButton_Action()
{
    if (!myDataWindow) {
        prompts().message(QStringLiteral("Need to have a data window open"));
        return;
    }
    const FitWindowLink* fit = myDataWindow->fitWindow();
    if (!fit) {
        prompts().message(QStringLiteral("Need to have a Fit Window open"));
        return;
    }
    const std::vector<FitLine> lines = fit->fitLines();
    const int n = static_cast<int>(layers.size()) - 1;
    const int m = static_cast<int>(lines.size()) - 1;
    if (n > m + 1) {
        prompts().message(QStringLiteral("Need to have fit lines in the Fit Window"));
        return;
    }

    const ModelFromLines result = modelFromLines(lines, n - 1, distanceUnit, timeUnit);
    for (std::size_t i = 1; i < result.layers.size(); ++i) {
        layers[i].thickness = result.layers[i].thickness;
        layers[i].velocity = result.layers[i].velocity;
    }
    if (!result.succeeded)
        StatusText->setText(qs(result.status));
    updateLayers();
    if (result.succeeded)
        StatusText->setText(qs(result.status));
    // The button stays off until Event_Activate() or enableFromPlotButton() turns it on again,
    // while Calc comes on because the times shown belong to the layers before this change.
    FromPlotButton->setEnabled(false);
    CalcButton->setEnabled(true);
    changed = true;
    setModifiedMark(true);
}
