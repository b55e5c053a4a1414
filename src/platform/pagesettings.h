#pragma once
// The page-setup text that the print commands share: a QPageLayout written
// as one line of text and read back unchanged.

#include <QPageLayout>
#include <QString>
#include <optional>

QString pageLayoutToText(const QPageLayout& layout);
// The layout a text describes, or nothing when the text is not one of ours.
std::optional<QPageLayout> pageLayoutFromText(const QString& text);
