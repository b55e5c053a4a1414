#pragma once
// Texts from the plain C++ parts of the program (UTF-8 std::string) as Qt
// strings for the windows.

#include <QString>
#include <string>

inline QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}
