/*
 * Checks the message box wrapper: the box must be visible and modal, show the text as plain text
 * with the caption as title, map the flag to an icon and offer one button. ShowMessageBox returns
 * only after the box has closed. The tests therefore install an observer with
 * SetMessageBoxObserver that inspects the box from inside its modal loop and then closes it. The
 * observer is cleared after each call so it never fires for a later box.
 */
#include "platform/widgets/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTranslator>

namespace {

// Everything the observer copies out of the box, kept after the box itself is gone.
struct Seen {
    MessageBoxRequest request;
    QString title, text, buttonText;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool visible = false, modal = false;
    int labelHeight = 0;
};

// Shows a box, looks at it from inside its modal loop and closes it.
Seen showAndLook(const QString& text, const QString& caption, unsigned flags)
{
    Seen seen;
    SetMessageBoxObserver([&seen](const MessageBoxRequest& request, QMessageBox* box) {
        seen.request = request;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.icon = box->icon();
        seen.buttons = static_cast<int>(box->buttons().size());
        if (!box->buttons().isEmpty())
            seen.buttonText = box->buttons().first()->text();
        seen.visible = box->isVisible();
        // Either the modal flag or any window modality counts as modal.
        seen.modal = box->isModal() || box->windowModality() != Qt::NonModal;
        // The label holding the text is found by its object name; its size-hint height shows how
        // many lines the text takes.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            seen.labelHeight = label->sizeHint().height();
        // Accepting ends the modal loop so ShowMessageBox can return.
        box->accept();
    });
    ShowMessageBox(text, caption, flags);
    SetMessageBoxObserver(nullptr);
    return seen;
}

TEST(MessageBox, ShowsPlainTextCaptionIconAndOneButton)
{
    // The text carries a carriage return, tags and an ampersand; it must come back unchanged, with
    // no HTML read into it.
    const QString text = QString::fromUtf8("Velocidad máxima: 1234 Kbps\r<b>no</b> es HTML & ya");
    const Seen seen = showAndLook(text, QStringLiteral("Test de velocidad finalizado"), kMbIconInformation);
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.request.text, text);
    EXPECT_EQ(seen.request.flags, kMbIconInformation);
    EXPECT_EQ(seen.text, text);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.title, QStringLiteral("Test de velocidad finalizado"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons, 1);

    // The error flag must map to the critical icon.
    EXPECT_EQ(showAndLook(QStringLiteral("x"), QStringLiteral("Error"), kMbIconError).icon, QMessageBox::Critical);
}

TEST(MessageBox, CarriageReturnBreaksTheLine)
{
    const Seen one = showAndLook(QStringLiteral("primera segunda"), QStringLiteral("c"), kMbIconError);
    const Seen two = showAndLook(QStringLiteral("primera\rsegunda"), QStringLiteral("c"), kMbIconError);
    ASSERT_GT(one.labelHeight, 0);
    // A carriage return must start a second line, so the label must be at least half again as tall
    // as the one-line version.
    EXPECT_GT(two.labelHeight, one.labelHeight * 3 / 2);
}

TEST(MessageBox, ButtonReadsAceptarWithTheSpanishTranslation)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The translation is one of the program's dependencies (qt6-translations-l10n).
    ASSERT_TRUE(QFile::exists(dir + QStringLiteral("/qtbase_es.qm"))) << "missing in " << dir.toStdString();
    QTranslator spanish;
    // The button's text comes from the platform library's own Spanish translation. Ampersands are
    // stripped before comparing, since they mark shortcut keys.
    ASSERT_TRUE(spanish.load(QStringLiteral("qtbase_es"), dir));
    QCoreApplication::installTranslator(&spanish);
    const Seen seen = showAndLook(QStringLiteral("x"), QStringLiteral("y"), kMbIconInformation);
    // The translator is removed right after, so later tests see untranslated text.
    QCoreApplication::removeTranslator(&spanish);
    EXPECT_EQ(QString(seen.buttonText).remove(QLatin1Char('&')), QStringLiteral("Aceptar"));
}

TEST(MessageBox, ObserverMayCloseTheBoxLater)
{
    QPointer<QMessageBox> kept;
    bool closedLater = false;
    SetMessageBoxObserver([&](const MessageBoxRequest&, QMessageBox* box) {
        kept = box;
        // The box is closed from a timer after the observer has returned, so the modal loop must
        // keep running on its own. The QPointer reads null if the box was destroyed in the
        // meantime.
        QTimer::singleShot(20, [&] {
            ASSERT_TRUE(kept && kept->isVisible());
            closedLater = true;
            kept->accept();
        });
    });
    ShowMessageBox(QStringLiteral("espera"), QStringLiteral("c"), kMbIconInformation);
    SetMessageBoxObserver(nullptr);
    // ShowMessageBox returned only after the timer had fired and closed the box.
    EXPECT_TRUE(closedLater);
}

}  // namespace
