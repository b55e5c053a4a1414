#include "app/openfile.h"

#include "core/modelfile.h"
#include "model/modeltable.h"
#include "platform/prompts.h"
#include "dialogs/alertwindow.h"
#include "platform/filetypes.h"
#include "core/utilities.h"
#include "platform/windowregistry.h"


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
    const QString path = prompts().openFile(QStringLiteral("Open"), FileTypes::pApplicationText.filter());
    if (path.isEmpty())
        return true;

    const int t = Utilities::fileType(path.toStdString());
    if (t < 0) {
        prompts().message(QString::fromLatin1(unreadableFileMessage));
        return true;
    }
    if (t == Utilities::fileNeither) {
        // Nothing in it to load: say so rather than do nothing.
        prompts().message(QString::fromLatin1(missingPartsMessage));
        return true;
    }

    const bool hasModel = t == Utilities::fileModel || t == Utilities::fileBoth;
    const bool hasData = t == Utilities::fileData || t == Utilities::fileBoth;
    ModelTable* current = WindowRegistry::instance().find<ModelTable>();
    if (hasModel && current && current->changed) {
        if (!mayOverwrite(QStringLiteral("model")))
            return false;
    } else if (hasData && current && current->myDataWindow && current->myDataWindow->changed()) {
        if (!mayOverwrite(QStringLiteral("data")))
            return false;
    }

    ModelTable* target = current ? current : ModelTable::instance();
    if (hasModel)
        target->OpenModel(path);
    if (hasData) {
        target->OpenDataWindow();
        if (target->myDataWindow)
            target->myDataWindow->OpenData(path);
    }
    return true;
}
