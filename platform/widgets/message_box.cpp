#include "platform/widgets/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

MessageBoxObserver& observer()
{
    static MessageBoxObserver instance;
    return instance;
}

QMessageBox::Icon iconFor(unsigned flags)
{
    if (flags & kMbIconError)
        return QMessageBox::Critical;
    if (flags & kMbIconInformation)
        return QMessageBox::Information;
    return QMessageBox::NoIcon;
}

}  // namespace

void ShowMessageBox(const QString& text, const QString& caption, unsigned flags)
{
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(iconFor(flags));
    box.setWindowTitle(caption);
    // Plain text: rich-text detection would turn a lone "\r" into a blank.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);

    if (MessageBoxObserver hook = observer()) {
        const MessageBoxRequest request{text, caption, flags};
        QMessageBox* shown = &box;
        // A zero timer fires only once exec() has shown the box and entered its loop.
        QTimer::singleShot(0, &box, [hook, request, shown] { hook(request, shown); });
    }
    box.exec();
}

void SetMessageBoxObserver(MessageBoxObserver hook)
{
    observer() = std::move(hook);
}
