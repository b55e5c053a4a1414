#pragma once
// What the program sets for its whole process before anything else runs.

// A write past the file-size limit (ulimit -f, a quota) fails with an error
// that the save reports, instead of ending the program with every unsaved
// window.
void setUpProcess();
