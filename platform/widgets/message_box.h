#pragma once

#include <QString>
#include <functional>

class QMessageBox;

constexpr unsigned kMbIconError = 0x10;        // error icon
constexpr unsigned kMbIconInformation = 0x40;  // information icon

// Modal box with one OK button (Qt's translated text), the text shown exactly as given as
// plain text (single "\r" line breaks), the caption as window title and the icon chosen by
// the flag. Returns when the box is closed.
void ShowMessageBox(const QString& text, const QString& caption, unsigned flags);

struct MessageBoxRequest {
    QString text;
    QString caption;
    unsigned flags;
};

// Test hook: when set, called inside the box's modal loop right after the box is shown; the
// observer records the request and may close the box now (box->accept()) or keep the
// pointer and close it later.
using MessageBoxObserver = std::function<void(const MessageBoxRequest&, QMessageBox* box)>;
void SetMessageBoxObserver(MessageBoxObserver observer);
