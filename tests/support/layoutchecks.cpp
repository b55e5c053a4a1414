/*
 * Compares the controls' geometries with the window's size and each other; they must share the
 * window's coordinates.
 */
#include "support/layoutchecks.h"

#include <QWidget>

QStringList overlapsAndOverhangs(const QWidget& window, const QList<QWidget*>& controls)
{
    QStringList faults;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QRect a = controls[i]->geometry();
        // QRect::right() is left + width - 1: in a window 100 wide, 100 passes and 101 is a fault.
        if (a.left() < -1 || a.top() < -1 || a.right() > window.width() || a.bottom() > window.height())
            faults << controls[i]->objectName() + QStringLiteral(" outside");
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            if (a.intersects(controls[j]->geometry()))
                faults << controls[i]->objectName() + QStringLiteral(" over ") + controls[j]->objectName();
    }
    return faults;
}
