// The windows at 10, 96 and 1000 geophones, every arrival shown and a pick in
// every pick column, as the screen, a copied picture and a printed page show
// them, compared pixel for pixel with pictures kept in tests/app/golden/.
//
// SONDRIX_WRITE_GOLDEN=1 in the environment writes the pictures there
// instead of comparing (only for a deliberate change of the look).

#include "canvas/canvasscrollbar.h"
#include "canvas/sectioncanvas.h"
#include "datawindowfixture.h"
#include "plot/plotwindow.h"
#include "section/sectionwindow.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

QString goldenPath(const QString& name)
{
    return QDir(QStringLiteral(SONDRIX_GOLDEN_PICTURES)).filePath(name + QStringLiteral(".png"));
}

bool writingGolden()
{
    return qEnvironmentVariableIntValue("SONDRIX_WRITE_GOLDEN") == 1;
}

// The pixels that differ, as the failure message gives them; the picture is
// also left in the test output, beside a map of the differences.
QString differences(const QImage& actual, const QImage& expected, const QString& name)
{
    actual.save(testOutputPath(name + QStringLiteral("_actual.png")));
    if (expected.isNull())
        return QStringLiteral("no golden picture %1").arg(goldenPath(name));
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, golden %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    QImage map(actual.size(), QImage::Format_RGB32);
    map.fill(Qt::white);
    int count = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                map.setPixel(x, y, qRgb(255, 0, 0));
                if (count++ == 0)
                    first = QPoint(x, y);
            }
    if (count == 0)
        return {};
    map.save(testOutputPath(name + QStringLiteral("_differences.png")));
    return QStringLiteral("%1 pixels differ, the first at (%2, %3)").arg(count).arg(first.x()).arg(first.y());
}

void expectLooksAsBefore(const QImage& picture, const QString& name)
{
    // Every picture is opaque: compared without alpha, kept at the highest
    // compression.
    const QImage actual = picture.convertToFormat(QImage::Format_RGB32);
    if (writingGolden()) {
        ASSERT_TRUE(actual.save(goldenPath(name), "PNG", 0)) << name.toStdString();
        return;
    }
    const QImage expected = QImage(goldenPath(name)).convertToFormat(QImage::Format_RGB32);
    const QString diff = differences(actual, expected, name);
    EXPECT_TRUE(diff.isEmpty()) << name.toStdString() << ": " << diff.toStdString();
}

class PlotPicturesTest : public DataWindowTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Utilities::pulseLength = 0.015;
        Menu::instance().setText(QStringLiteral("ViewDataPoints"), QStringLiteral("&Hide Data Points"));
        DataWindowTest::SetUp();
    }
    void TearDown() override
    {
        if (m) {
            if (m->myPlotWindow)
                delete m->myPlotWindow->window();
            if (m->mySectionWindow)
                delete m->mySectionWindow->window();
        }
        DataWindowTest::TearDown();
    }

    PlotWindow* plot() const { return dynamic_cast<PlotWindow*>(m->myPlotWindow); }
    SectionWindow* section() const { return dynamic_cast<SectionWindow*>(m->mySectionWindow); }

    // n geophones under a stack of layers (more for a longer spread), every
    // arrival shown, a pick 1 ms after the model's time in every pick
    // column, and the Data, Plot and Cross section windows open.
    void openSpread(int geophones)
    {
        const int layers = geophones >= 1000 ? 20 : (geophones >= 96 ? 5 : 3);
        m->EditNumGeophones->setText(QString::number(geophones));
        for (int i = 1; i < layers; ++i)
            m->addLayer();
        for (QCheckBox* box : {m->AirwaveCB, m->GroundRollCB, m->DirectWaveCB, m->FirstRefractCB, m->ReflectionCB})
            box->setChecked(true);
        m->calculateTimes();
        ASSERT_NE(openFromMenu(), nullptr);
        PickTable& table = data()->table();
        for (int group = 1; group <= table.groupCount(); ++group)
            for (int row = 0; row < table.rowCount(); ++row)
                table.setTime(row, table.pickColumn(group),
                              m->phones[static_cast<std::size_t>(row) + 1].reflectionTime[group] + 0.001);
        QApplication::setActiveWindow(m);
        choose("WindowPlot");
        QApplication::setActiveWindow(m);
        choose("WindowSection");
        m->calculateTimes();
        QApplication::processEvents();
        ASSERT_NE(plot(), nullptr);
        ASSERT_NE(section(), nullptr);
    }

    // The plot on a letter page at 100 dots per inch.
    static QImage printedPage(SectionCanvas& canvas)
    {
        QImage page(850, 1100, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        QPainter g(&page);
        EXPECT_TRUE(canvas.PrintPicture(g, 0, page.width(), 100));
        g.end();
        return page;
    }
};

} // namespace

TEST_P(PlotPicturesTest, ScreenPictureAndPageLookAsBefore)
{
    const int n = GetParam();
    openSpread(n);
    if (HasFatalFailure())
        return;
    const QString at = QString::number(n);
    SectionCanvas& canvas = *plot()->myPlotCanvas;
    expectLooksAsBefore(plot()->grab().toImage(), QStringLiteral("plot_screen_") + at);
    expectLooksAsBefore(canvas.MakePicture(), QStringLiteral("plot_picture_") + at);
    expectLooksAsBefore(printedPage(canvas), QStringLiteral("plot_page_") + at);
    // The screen again after printing, which lays the traces out at the
    // page's scale and back.
    expectLooksAsBefore(plot()->grab().toImage(), QStringLiteral("plot_screen_") + at);
    expectLooksAsBefore(data()->grab().toImage(), QStringLiteral("data_screen_") + at);
    expectLooksAsBefore(section()->grab().toImage(), QStringLiteral("section_screen_") + at);

    // Zoomed into the middle of the plot (the zoom key of the plot held
    // while a box is dragged), then scrolled down a page.
    const QPoint from(canvas.width() / 3, canvas.height() / 3), to(canvas.width() / 2, canvas.height() / 2);
    const Qt::KeyboardModifiers zoomKey = canvas.ZoomKey == "Shift"     ? Qt::ShiftModifier
                                          : canvas.ZoomKey == "Command" ? Qt::ControlModifier
                                                                        : Qt::AltModifier;
    QTest::mousePress(&canvas, Qt::LeftButton, zoomKey, from);
    QTest::mouseMove(&canvas, to);
    QTest::mouseRelease(&canvas, Qt::LeftButton, zoomKey, to);
    QApplication::processEvents();
    ASSERT_FALSE(canvas.unzoomed);
    expectLooksAsBefore(plot()->grab().toImage(), QStringLiteral("plot_zoomed_") + at);
    plot()->VertScrollBar->setValue(plot()->VertScrollBar->value() + plot()->VertScrollBar->pageStep());
    QApplication::processEvents();
    expectLooksAsBefore(plot()->grab().toImage(), QStringLiteral("plot_scrolled_") + at);

    // A plot tall enough to give every one of the traces pixel rows of its own.
    canvas.unzoomTo(canvas.width(), canvas.height());
    plot()->setClientGeometry(20, 20, 1150, 600);
    QApplication::processEvents();
    expectLooksAsBefore(plot()->grab().toImage(), QStringLiteral("plot_tall_") + at);
}

INSTANTIATE_TEST_SUITE_P(Spreads, PlotPicturesTest, ::testing::Values(10, 96, 1000));
