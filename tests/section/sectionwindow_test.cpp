// The Cross-section window against a stand-in model window: what it draws,
// its commands, and what it hands back when it closes.

#include "canvas/plotpicture.h"
#include "canvas/sectioncanvas.h"
#include "core/modelsamples.h"
#include "core/crosssection.h"
#include "core/fitreport.h"
#include "platform/menu.h"
#include "platform/pagesettings.h"
#include "platform/windowplacing.h"
#include "platform/windowregistry.h"
#include "section/sectionwindow.h"
#include "support/datawindowstub.h"
#include "support/modelwindowstub.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The model window as the cross-section sees it, with the section it keeps
// and the rectangle it was handed.
class ModelStub : public ModelWindowStub {
public:
    ModelStub() { setModel({{0, 8000, 0}}); }

    // Layers as (thickness, velocity, dip) from the top, the last one the
    // half-space; ten geophones 10 m apart, 10 m from each shot.
    void setModel(const std::vector<std::tuple<double, double, double>>& layers) { model = layeredModel(layers); }

    SectionWindowLink* sectionWindow() const override { return section; }
    void forgetWindow(QWidget* w) override
    {
        ModelWindowStub::forgetWindow(w);
        if (section && section->window() == w)
            section = nullptr;
    }
    void keepWindowLimits(DependentWindow kind, const Utilities::WindowLimits& limits) override
    {
        calls << "keepWindowLimits";
        if (kind == DependentWindow::Section)
            kept = limits;
    }

    SectionWindowLink* section = nullptr;
    Utilities::WindowLimits kept{};
};

class SectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted().clear();
        PrintSetup::instance().PageSettings.clear();
        model = std::make_unique<ModelStub>();
    }
    void TearDown() override
    {
        delete window.data();
        model.reset();
        PrintSetup::instance().PageSettings.clear();
        scripted().clear();
    }

    // A window bound to the stand-in by its first build, in front.
    SectionWindow* open()
    {
        window = new SectionWindow;
        EXPECT_TRUE(window->loadModelData(*model));
        model->section = window;
        QApplication::setActiveWindow(window);
        return window;
    }

    // The window as it is on the screen, kept for looking at.
    QImage shot(const QString& name) const
    {
        const QImage image = window->grab().toImage();
        image.save(testOutputPath(name));
        return image;
    }

    SectionCanvas& canvas() const { return *window->mySectionCanvas; }

    // The colour on the screen at a data point of the canvas.
    QRgb colourAt(const QImage& image, double x, double y) const
    {
        const QPoint at = canvas().mapTo(window.data(), QPoint(canvas().XS(x), canvas().YS(y)));
        return image.pixel(at) & 0xFFFFFF;
    }

    static QRgb layerRgb(int i)
    {
        return QColor::fromHsvF(float(layerHue(i)), 0.9f, 0.9f).rgb() & 0xFFFFFF;
    }

    std::unique_ptr<ModelStub> model;
    QPointer<SectionWindow> window;
};

} // namespace

TEST_F(SectionWindowTest, DrawsTheDefaultModel)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Cross section");
    EXPECT_EQ(window->clientSize(), QSize(300, 300));
    EXPECT_EQ(window->myModelWindow.get(), model.get());
    const SectionCanvas& c = canvas();
    EXPECT_TRUE(c.fixXlimits && c.fixYlimits && c.ShowAxisLabels);
    EXPECT_DOUBLE_EQ(c.x_Max, 110);
    EXPECT_DOUBLE_EQ(c.y_Min, -11);
    EXPECT_EQ(c.X_Label, "Distance (m)");
    EXPECT_EQ(c.Y_Label, "Depth (m)");
    EXPECT_EQ(c.pointCount(), 12u);
    ASSERT_EQ(c.myPolygons.size(), 2u);
    const PolygonThing& halfSpace = *c.myPolygons[1];
    EXPECT_EQ(halfSpace.label, "8000 m/s");
    EXPECT_EQ(halfSpace.myColor, layerRgb(1));
    EXPECT_NE(dynamic_cast<const PolygonThing1*>(&halfSpace), nullptr);

    const QImage image = shot("section-default.png");
    EXPECT_EQ(colourAt(image, 30, -8), layerRgb(1));
    // Inside the plot rectangle, on the screen too.
    EXPECT_EQ(halfSpace.x[1], c.XS(0));
    EXPECT_EQ(halfSpace.y[3], c.YS(-11));
}

TEST_F(SectionWindowTest, DrawsThreeDippingLayers)
{
    model->setModel({{10, 500, 2}, {20, 1500, -3}, {0, 3000, 0}});
    open();
    // A larger window, as a user would look at it: the canvas grows by as
    // much as the window.
    EXPECT_EQ(canvas().size(), QSize(281, 280));
    window->setClientGeometry(100, 100, 420, 560);
    QApplication::processEvents();
    const SectionCanvas& c = canvas();
    EXPECT_EQ(c.size(), QSize(281 + 260, 280 + 120));
    ASSERT_EQ(c.myPolygons.size(), 4u);
    const QStringList labels = {"500 m/s", "1500 m/s", "3000 m/s"};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(QString::fromStdString(c.myPolygons[i]->label), labels[i - 1]);
        EXPECT_EQ(c.myPolygons[i]->myColor, layerRgb(i));
        ASSERT_TRUE(c.myPolygons[i]->myFigure);
    }
    const QImage image = shot("section-dipping.png");
    EXPECT_EQ(colourAt(image, 100, -2), layerRgb(1));
    EXPECT_EQ(colourAt(image, 100, -20), layerRgb(2));
    EXPECT_EQ(colourAt(image, 100, -38), layerRgb(3));
    // The first layer thins towards the far end: at 105 m, 7 m down lies
    // the second layer.
    EXPECT_EQ(colourAt(image, 105, -7), layerRgb(2));
    // Every polygon stays inside the plot rectangle (1 pixel for the border).
    for (std::size_t i = 1; i < c.myPolygons.size(); ++i)
        for (std::size_t k = 1; k < c.myPolygons[i]->x.size(); ++k) {
            EXPECT_GE(c.myPolygons[i]->x[k], c.x_bottom);
            EXPECT_LE(c.myPolygons[i]->x[k], c.x_top);
            EXPECT_GE(c.myPolygons[i]->y[k], c.y_top);
            EXPECT_LE(c.myPolygons[i]->y[k], c.y_bottom);
        }
}

TEST_F(SectionWindowTest, SteepDipStaysInsideThePlot)
{
    model->setModel({{10, 500, 30}, {0, 3000, 0}});
    open();
    window->setClientGeometry(100, 100, 420, 560);
    QApplication::processEvents();
    const SectionCanvas& c = canvas();
    for (std::size_t i = 1; i < c.myPolygons.size(); ++i)
        for (std::size_t k = 1; k < c.myPolygons[i]->y.size(); ++k) {
            EXPECT_GE(c.myPolygons[i]->y[k], c.y_top);
            EXPECT_LE(c.myPolygons[i]->y[k], c.y_bottom);
        }
    const QImage image = shot("section-steep.png");
    // The half-space reaches the surface where the first base rises through it.
    EXPECT_EQ(colourAt(image, 100, -1), layerRgb(2));
    EXPECT_EQ(colourAt(image, 5, -1), layerRgb(1));
}

TEST_F(SectionWindowTest, UnitsRebuildWithKilometreTitlesAndLabels)
{
    model->setModel({{10, 500, 0}, {0, 3000, 0}});
    open();
    model->units = {1000, 0.001, 1000};
    EXPECT_TRUE(window->loadModelData(*model));
    const SectionCanvas& c = canvas();
    EXPECT_EQ(c.X_Label, "Distance (km)");
    EXPECT_EQ(c.Y_Label, "Depth (km)");
    EXPECT_DOUBLE_EQ(c.x_Max, 0.11);
    ASSERT_EQ(c.myPolygons.size(), 3u);
    EXPECT_EQ(c.myPolygons[1]->label, "0.500 km/s");
    EXPECT_EQ(c.myPolygons[2]->label, "3.00 km/s");
    shot("section-km.png");

    // A layer fewer: exactly one polygon per layer again.
    model->setModel({{0, 3000, 0}});
    EXPECT_TRUE(window->loadModelData(*model));
    EXPECT_EQ(c.myPolygons.size(), 2u);
}

TEST_F(SectionWindowTest, FirstBuildThatFailsClosesTheWindow)
{
    model->model.numGeophone = 30;  // more than it has records for
    window = new SectionWindow;
    ASSERT_TRUE(WindowRegistry::instance().contains(window));
    EXPECT_FALSE(window->loadModelData(*model));
    EXPECT_EQ(scripted().asked, QStringList{"message: The cross-section of this model could not be drawn."});
    EXPECT_FALSE(WindowRegistry::instance().contains(window));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // It asked nothing of the model window, not even on closing.
    EXPECT_TRUE(model->calls.isEmpty());
}

TEST_F(SectionWindowTest, LaterBuildThatFailsKeepsThePicture)
{
    model->setModel({{10, 500, 0}, {0, 3000, 0}});
    open();
    const auto first = canvas().myPolygons;
    model->model.numGeophone = 30;
    EXPECT_FALSE(window->loadModelData(*model));
    EXPECT_TRUE(scripted().asked.isEmpty());
    EXPECT_EQ(canvas().myPolygons, first);
    EXPECT_EQ(canvas().pointCount(), 12u);
    EXPECT_EQ(window->myModelWindow.get(), model.get());
}

TEST_F(SectionWindowTest, MenusFollowTheWindow)
{
    open();
    Menu& menu = Menu::instance();
    menu.setText("FileSaveModel", "&Save Model...");
    menu.enableMenuItems();
    EXPECT_EQ(menu.text("FileSaveModel"), "Save As...");
    for (const char* item : {"EditCopy", "FilePrint", "WindowModel", "WindowData", "WindowPlot", "FileSaveModel",
                             "Unitskms", "Unitskilometers", "Unitsmetersm", "Unitsms"})
        EXPECT_TRUE(menu.isEnabled(item)) << item;
    EXPECT_FALSE(menu.isEnabled("WindowSection"));
    EXPECT_FALSE(menu.isEnabled("WindowFit"));

    DataWindowStub data;
    model->data = &data;
    menu.enableMenuItems();
    EXPECT_TRUE(menu.isEnabled("WindowFit"));
    model->data = nullptr;
}

TEST_F(SectionWindowTest, UnitsAndWindowCommandsGoToTheModelWindow)
{
    open();
    struct Case {
        const char* item;
        const char* call;
        bool handled;
    };
    for (const Case& c : {Case{"Unitskilometers", "changeToKilometers", true},
                          Case{"Unitsmetersm", "changeToMeters", true}, Case{"Unitskms", "changeToKps", true},
                          Case{"Unitsms", "changeToMps", true}, Case{"WindowData", "OpenDataWindow", true},
                          Case{"WindowPlot", "OpenPlotWindow", false}}) {
        model->calls.clear();
        EXPECT_EQ(window->menuAction(c.item), c.handled) << c.item;
        EXPECT_EQ(model->calls, QStringList{c.call}) << c.item;
    }

    // Window > Fit: nothing without a Data window, its Fit window with one.
    EXPECT_TRUE(window->_WindowFit_Action());
    struct FitData : DataWindowStub {
        int asked = 0;
        bool openFitWindow() override
        {
            ++asked;
            return false;
        }
    } data;
    model->data = &data;
    EXPECT_FALSE(window->_WindowFit_Action());
    EXPECT_EQ(data.asked, 1);
    model->data = nullptr;

    // Window > Model shows the hidden model window.
    model->hide();
    EXPECT_TRUE(window->_WindowModel_Action());
    EXPECT_TRUE(model->isVisible());
}

TEST_F(SectionWindowTest, PrintsOnePage)
{
    model->setModel({{10, 500, 2}, {20, 1500, -3}, {0, 3000, 0}});
    open();
    const QString pdf = testOutputPath("section-print.pdf");
    QFile::remove(pdf);

    // The page setup comes first; cancelling it prints nothing.
    scripted().answer(false);
    EXPECT_FALSE(window->_FilePrint_Action());
    EXPECT_FALSE(QFile::exists(pdf));

    scripted().clear();
    scripted().answer(true);
    scripted().answer(pdf);
    EXPECT_TRUE(window->_FilePrint_Action());
    EXPECT_EQ(scripted().asked, QStringList({"pagesetup", "print"}));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    // The screen layout is back.
    EXPECT_EQ(canvas().myPolygons[1]->x[1], canvas().XS(0));

    // With a stored page setup only the print dialog.
    scripted().clear();
    scripted().answer(QString());
    EXPECT_FALSE(window->_FilePrint_Action());
    EXPECT_EQ(scripted().asked, QStringList{"print"});
}

TEST_F(SectionWindowTest, SaveAsWritesAPictureOfThePlot)
{
    open();
    QTemporaryDir dir;
    const QImage expected = canvas().MakePicture();

    // Cancelled: nothing written.
    EXPECT_FALSE(window->_FileSaveModel_Action());
    EXPECT_EQ(scripted().asked, QStringList{"saveas: Save As | Cross section.png"});

    scripted().clear();
    scripted().answer(dir.filePath("section"));
    EXPECT_TRUE(window->_FileSaveModel_Action());
    const QImage png(dir.filePath("section.png"));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(QImageReader(dir.filePath("section.png")).format(), "png");
    EXPECT_EQ(png.size(), expected.size());
    EXPECT_EQ(png.width(), canvas().width());

    // Another format by its extension.
    scripted().answer(dir.filePath("section.bmp"));
    EXPECT_TRUE(window->_FileSaveModel_Action());
    EXPECT_EQ(QImageReader(dir.filePath("section.bmp")).format(), "bmp");

    // A folder that does not exist: the user is told.
    scripted().clear();
    scripted().answer(dir.filePath("missing/section.png"));
    EXPECT_FALSE(window->_FileSaveModel_Action());
    EXPECT_EQ(scripted().asked.last(), "message: The picture could not be saved to \"section.png\": there is no such folder.");
}

TEST_F(SectionWindowTest, CopyPutsThePictureOnTheClipboard)
{
    open();
    QApplication::clipboard()->setText("before");
    EXPECT_TRUE(window->_EditCopy_Action());
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), canvas().MakePicture().size());
    EXPECT_TRUE(scripted().asked.isEmpty());
}

TEST_F(SectionWindowTest, WithoutAPictureCopyAndSaveAsSaySo)
{
    open();
    canvas().resize(0, 0);  // nothing to make a picture of
    QApplication::clipboard()->setText("before");
    EXPECT_TRUE(window->_EditCopy_Action());
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_TRUE(window->_FileSaveModel_Action());
    EXPECT_EQ(scripted().asked, QStringList({"message: " + noPictureMessage, "message: " + noPictureMessage}));
}

TEST_F(SectionWindowTest, ClosingHandsTheRectangleBack)
{
    open();
    window->setClientGeometry(120, 140, 333, 444);
    const Utilities::WindowLimits limits = windowLimitsOf(*window);
    model->calls.clear();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(model->calls, QStringList({"forgetWindow", "keepWindowLimits", "checkClosedWindows"}));
    EXPECT_EQ(model->section, nullptr);
    EXPECT_EQ(model->kept, limits);
    EXPECT_EQ(model->kept[3], 333);
    EXPECT_EQ(model->kept[4], 444);
}
