#include "app/openfile.h"

#include "core/modelfile.h"
#include "core/utilities.h"
#include "dialogs/alertwindow.h"
#include "links/windowlinks.h"
#include "model/modeltable.h"
#include "platform/filetypes.h"
#include "platform/prompts.h"

namespace {

// Asks whether unsaved work may be overwritten; true for "Yes".
bool mayOverwrite(const QString& what)
{
    return askAlert(QStringLiteral("This will overwrite currently unsaved ") + what + QStringLiteral(".  Continue?"),
                    QStringLiteral("Yes"), QStringLiteral("No"));
}

} // namespace

bool openFileCommand()
{
    const QString path = FileTypes::chooseFileToOpen(QStringLiteral("Open"));
    if (path.isEmpty())
        return true;

    std::string problem;
    const int t = Utilities::fileType(path.toStdString(), &problem);
    if (t < 0) {
        prompts().message(QString::fromStdString(problem));
        return true;
    }
    if (t == Utilities::fileNeither) {
        // Nothing in it to load: say so rather than do nothing.
        prompts().message(QString::fromLatin1(missingPartsMessage));
        return true;
    }

    const bool hasModel = t == Utilities::fileModel || t == Utilities::fileBoth;
    const bool hasData = t == Utilities::fileData || t == Utilities::fileBoth;
    ModelWindowLink* current = Utilities::findModelWindow();
    if (hasModel && current && current->modelChanged()) {
        if (!mayOverwrite(QStringLiteral("model")))
            return false;
    } else if (hasData && current && current->dataWindow() && current->dataWindow()->changed()) {
        if (!mayOverwrite(QStringLiteral("data")))
            return false;
    }

    ModelWindowLink* target = current ? current : ModelTable::instance();
    // A model part the reader refused still lets the data load against the
    // model there is; one whose loading the user cancelled ends the open.
    if (hasModel && !target->OpenModel(path) && target->openModelCancelled())
        return true;
    if (hasData) {
        target->OpenDataWindow();
        if (DataWindowLink* data = target->dataWindow())
            data->OpenData(path);
    }
    return true;
}
