/*
 * Prepares the process before any test runs: environment first, then the application, fonts and
 * prompts. Tests reach the prompts through a global pointer that main fills.
 */
#include "support/testsupport.h"

#include "core/utilities.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {
// Does not own the object; null until main sets it, so scripted() must not be called earlier, such
// as from a static initializer.
ScriptedPrompts* g_scripted = nullptr;
}

ScriptedPrompts& scripted()
{
    return *g_scripted;
}

QString testOutputPath(const QString& name)
{
    QDir dir(QStringLiteral(SONDRIX_TEST_OUTPUT));
    // Creates the output directory itself, with any missing parents.
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(name);
}

void useSetUpFonts()
{
    QFont widgets = QApplication::font();
    widgets.setFamily(QStringLiteral("DejaVu Sans"));
    QApplication::setFont(widgets);
    Utilities::fontmono = "DejaVu Sans Mono";
    Utilities::fontserif = "DejaVu Serif";
    Utilities::fontsans = "DejaVu Sans";
}

int main(int argc, char** argv)
{
    // Read when QApplication is constructed, so it must be set before; a platform chosen by the
    // caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each test program gets a home folder of its own, so programs that ctest
    // runs side by side never share a preferences file.
    QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // Otherwise a test closing its last window could request that the application quit.
    QApplication::setQuitOnLastWindowClosed(false);
    for (const char* family : {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"})
        if (!QFontDatabase::hasFamily(QString::fromLatin1(family)))
            std::fprintf(stderr,
                         "The font \"%s\" is missing (scripts/setup.sh installs it): tests that measure text "
                         "or compare pictures may fail.\n",
                         family);
    useSetUpFonts();

    auto prompts = std::make_unique<ScriptedPrompts>();
    // Taken before the move, which leaves prompts null.
    g_scripted = prompts.get();
    setPrompts(std::move(prompts));

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
