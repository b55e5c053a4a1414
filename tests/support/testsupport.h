#pragma once
// Helpers shared by every test program.

#include "platform/prompts.h"

#include <QString>

// The scripted prompts that the test main installed.
ScriptedPrompts& scripted();

// A path under the build folder's test-output directory (created on demand),
// for images, PDFs and files that a test leaves behind to be looked at.
QString testOutputPath(const QString& name);
