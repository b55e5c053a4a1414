// The process as the program starts it: a save past the file-size limit
// fails and is reported like any other failed save, instead of ending the
// program with every unsaved window.

#include "app/processsetup.h"
#include "model/modeltable.h"
#include "platform/prefsstore.h"
#include "support/testsupport.h"

#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>

TEST(ProcessSetup, ASavePastTheFileSizeLimitIsReportedAndTheProgramGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ModelTable* m = ModelTable::instance();
    ASSERT_NE(m, nullptr);
    scripted().clear();
    const QString path = dir.filePath("model.txt");
    GTEST_FLAG_SET(death_test_style, "fast");
    // The child starts with the signal's default action, as a program does,
    // and then sets itself up as the program's main does.
    const auto saveInAFullDisk = [&] {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        setUpProcess();
        rlimit small{16, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &small);
        const bool modelSaved = m->SaveModel(path);
        const bool reported =
            scripted().asked == QStringList{"message: The model could not be saved to \"model.txt\": the file would be larger than the system allows."};
        const bool prefsSaved = writePrefs(prefsDefaults());
        std::_Exit(!modelSaved && reported && !prefsSaved ? 0 : 1);
    };
    EXPECT_EXIT(saveInAFullDisk(), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(QFile::exists(path));
    delete m;
}
