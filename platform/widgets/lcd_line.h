#pragma once

#include <QString>
#include <QWidget>

// One line of 5 x 7 dot-matrix characters, black dots on white, without a frame.
class LcdLine : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    static constexpr int kMaxLength = 255;
    static constexpr int kGlyphColumns = 5;
    static constexpr int kGlyphRows = 7;

    explicit LcdLine(QWidget* parent = nullptr);

    QString text() const { return text_; }
    // Longer texts are cut to kMaxLength characters.
    void setText(const QString& text);

    // Digits of other scripts, other blanks and the Arabic decimal separator, which the
    // user's number format may give, are drawn as their plain counterparts.
    static bool hasGlyph(QChar c);
    // Row bits of a glyph, top row first, bit 4 the leftmost dot; false without a glyph.
    static bool glyphRows(QChar c, unsigned char rows[kGlyphRows]);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
