#include "app/app.h"
#include "app/processsetup.h"
#include "model/modeltable.h"
#include "platform/filetypes.h"
#include "platform/prompts.h"
#include "platform/windowregistry.h"

#include <QApplication>

int main(int argc, char** argv)
{
    setUpProcess();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(programName());
    // The program ends through its own closing and quitting rules, not when
    // Qt sees no visible window.
    QApplication::setQuitOnLastWindowClosed(false);

    FileTypes::registerTypes();
    // The application object builds the shared menu bar and binds its
    // handlers; its defaults must be in place before the model window reads
    // the preferences file.
    App& app = App::instance();
    app.Event_Open();

    ModelTable::instance();

    WindowRegistry& registry = WindowRegistry::instance();
    if (registry.exitRequested())
        return registry.exitCode();
    registry.setEventLoopRunning(true);
    const int code = qapp.exec();
    registry.setEventLoopRunning(false);
    return code;
}
