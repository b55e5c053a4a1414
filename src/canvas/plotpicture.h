#pragma once
// Edit > Copy and File > Save As... of the plotting windows: the plot's
// picture (SectionCanvas::MakePicture) onto the clipboard or into a picture
// file.

#include <QString>

class SectionCanvas;

// The message of both commands when no picture of the plot can be made.
inline const QString noPictureMessage =
    QStringLiteral("Problem making a picture of the plot.  Please report this error");

// Puts the plot's picture on the clipboard.  Without a picture the user is
// told and the clipboard keeps what it held.  Always true (handled).
bool copyPlotPicture(SectionCanvas& canvas);

// Writes the plot's picture to a file the user chooses: PNG, or another
// format the platform writes when the name ends in its extension (a name
// without one gets ".png").  True when the picture was written, and after
// telling the user that no picture could be made; false when the user
// cancelled or the file could not be written (the user is told).
bool savePlotPicture(SectionCanvas& canvas, const QString& suggestedName);
