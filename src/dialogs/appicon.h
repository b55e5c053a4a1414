#pragma once
// The program's icon, 64 by 64 pixels (the alert window shows it).

#include <QImage>

QImage AppIcon();
