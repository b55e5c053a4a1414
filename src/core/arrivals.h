#pragma once
// The arrival types the model window's check boxes select: which of them the
// Data window lists and the Plot window draws.

struct ArrivalsShown {
    bool airwave = false;
    bool groundRoll = false;
    bool direct = false;
    bool firstRefraction = false;
    bool reflections = false;
};
