// The README and the user guide say what the Plot and Cross section windows
// really show: the section fills its window with a scale per axis, and the
// plot's title appears only in its pictures and prints.

#include "canvas/sectioncanvas.h"
#include "datawindowfixture.h"
#include "plot/plotwindow.h"
#include "section/sectionwindow.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// A guide page or the README as plain words: tags, entities and line breaks
// gone, runs of blanks made one.
QString wordsOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QString text = QString::fromUtf8(f.readAll());
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.remove(QLatin1Char('*'));
    return text.simplified();
}

const QString helpPages = QDir::cleanPath(QStringLiteral(SONDRIX_HELP_PAGES));

class GuideTest : public DataWindowTest {
protected:
    void TearDown() override
    {
        if (m && m->myPlotWindow)
            delete m->myPlotWindow->window();
        if (m && m->mySectionWindow)
            delete m->mySectionWindow->window();
        DataWindowTest::TearDown();
    }
};

} // namespace

TEST_F(GuideTest, ThePlotAndCrossSectionWindowsAreDescribedAsTheyShow)
{
    const QString readme = wordsOf(helpPages + QStringLiteral("/../README.md"));
    const QString sectionPage = wordsOf(helpPages + QStringLiteral("/003-Sondrix/050-Cross-Section.htm"));
    const QString plotPage = wordsOf(helpPages + QStringLiteral("/003-Sondrix/030-Plot-Window.htm"));

    // The section: a model 20 m deep over a 110 m spread fills the window,
    // each axis with a scale of its own that follows the window's size.
    m->addLayer();
    m->calculateTimes();
    QApplication::setActiveWindow(m);
    choose("WindowSection");
    QApplication::processEvents();
    auto* section = dynamic_cast<SectionWindow*>(m->mySectionWindow);
    ASSERT_NE(section, nullptr);
    const SectionCanvas& c = *section->mySectionCanvas;
    EXPECT_GT(std::abs(c.scale_x / c.scale_y - 1), 0.1);
    const double scaleX = c.scale_x, scaleY = c.scale_y;
    section->resize(section->width() + 200, section->height());
    QApplication::processEvents();
    EXPECT_NE(c.scale_x, scaleX);
    EXPECT_EQ(c.scale_y, scaleY);
    for (const QString& text : {readme, sectionPage}) {
        EXPECT_EQ(text.count(QStringLiteral("drawn to scale")), text.count(QStringLiteral("not drawn to scale")));
        EXPECT_TRUE(text.contains(QStringLiteral("not drawn to scale"))) << text.left(80).toStdString();
    }

    // The plot: its title is not on the screen, only in its pictures.
    QApplication::setActiveWindow(m);
    choose("WindowPlot");
    QApplication::processEvents();
    auto* plot = dynamic_cast<PlotWindow*>(m->myPlotWindow);
    ASSERT_NE(plot, nullptr);
    SectionCanvas& canvas = *plot->myPlotCanvas;
    const QImage shown = plot->grab().toImage();
    const QImage picture = canvas.MakePicture();
    canvas.Graph_Title = QStringLiteral("A title of another length altogether");
    canvas.Refresh();
    EXPECT_EQ(plot->grab().toImage(), shown);
    EXPECT_NE(canvas.MakePicture(), picture);
    for (const QString& text : {readme, plotPage}) {
        EXPECT_FALSE(text.contains(QStringLiteral("title under the plot"), Qt::CaseInsensitive));
        EXPECT_TRUE(text.contains(QStringLiteral("does not show it"))) << text.left(80).toStdString();
    }
}
