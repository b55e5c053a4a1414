/*
 * Checks that the model window lookup depends on the window existing, not on its being visible or
 * shown last.
 */
#include "links/windowlinks.h"
#include "model/modeltable.h"
#include "platform/programwindow.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

TEST(WindowServices, HiddenModelWindowBehindAnotherWindowIsFound)
{
    scripted().clear();
    delete ModelTable::existing();
    EXPECT_EQ(Utilities::findModelWindow(), nullptr);

    QPointer<ModelTable> model = ModelTable::instance();
    model->hide();
    auto* other = new ProgramWindow(QSize(200, 100));
    other->show();
    EXPECT_EQ(Utilities::findModelWindow(), model.data());

    other->close();
    delete model.data();
    // No event loop runs here, so deletions queued by deleteLater must be flushed by hand before
    // the last lookup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Utilities::findModelWindow(), nullptr);
    scripted().clear();
}
