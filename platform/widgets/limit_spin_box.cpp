#include "platform/widgets/limit_spin_box.h"

#include <algorithm>

LimitSpinBox::LimitSpinBox(QWidget* parent) : QSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

namespace {

// Text between the prefix and the suffix, without surrounding blanks.
QString numberPart(const QString& text, const QString& prefix, const QString& suffix)
{
    QString t = text;
    if (!prefix.isEmpty() && t.startsWith(prefix))
        t.remove(0, prefix.size());
    if (!suffix.isEmpty() && t.endsWith(suffix))
        t.chop(suffix.size());
    return t.trimmed();
}

bool isSignedDigits(const QString& t)
{
    int start = (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
    if (t.size() <= start)
        return false;
    for (int i = start; i < t.size(); ++i)
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

}  // namespace

bool LimitSpinBox::limitedNumber(const QString& text, int* value) const
{
    const QString t = numberPart(text, prefix(), suffix());
    if (!isSignedDigits(t))
        return false;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok) {
        // More digits than a 64-bit number holds: still beyond the limit of its sign.
        *value = t.startsWith(QLatin1Char('-')) ? minimum() : maximum();
        return true;
    }
    *value = static_cast<int>(std::clamp<qlonglong>(n, minimum(), maximum()));
    return true;
}

// Any integer is Acceptable, in range or not, and counts as the nearest limit at once: the
// start buttons take no focus, so a test can read the value before editing has finished.
QValidator::State LimitSpinBox::validate(QString& input, int& /*pos*/) const
{
    int value = 0;
    if (limitedNumber(input, &value))
        return QValidator::Acceptable;
    const QString t = numberPart(input, prefix(), suffix());
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+"))
        return QValidator::Intermediate;
    return QValidator::Invalid;
}

void LimitSpinBox::fixup(QString& input) const
{
    int value = 0;
    if (limitedNumber(input, &value))
        input = textFromValue(value);
}

int LimitSpinBox::valueFromText(const QString& text) const
{
    int v = 0;
    return limitedNumber(text, &v) ? v : value();
}
