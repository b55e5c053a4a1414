#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sondrix"));
    QWidget w;
    w.setWindowTitle(QStringLiteral("Model Table"));
    w.show();
    return app.exec();
}
