#pragma once
// The character code of a key press as the program's key filters judge it:
// the typed character, or the code the key has on a classic keyboard for keys
// that type nothing (Home 1, Enter 3, End 4, Help 5, Backspace 8, Tab 9,
// Page Up 11, Page Down 12, Return 13, function keys 16, Escape 27, arrows 28
// to 31, forward Delete 127); 0 for a key that types nothing else (a modifier
// on its own).

#include <QString>

int classicKeyCode(int key, const QString& text);
