/*
 * Starts Qt and the model table, then runs events until something explicitly quits.
 */
#include "model/modeltable.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sondrix"));
    QApplication::setQuitOnLastWindowClosed(false);
    ModelTable::instance();
    return app.exec();
}
