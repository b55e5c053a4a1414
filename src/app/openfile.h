#pragma once
// File > Open: asks for a file, classifies it as a model, data or both,
// protects unsaved work, and hands it to the model window and its Data
// window.

// The application's File > Open command.  False when the user declined to
// overwrite unsaved work, true otherwise.
bool openFileCommand();
