// The status line label that elides by whole fields.
#include "viewer/ElidingLabel.h"

#include <QPainter>
#include <QStyle>

namespace viewer {

// Shows as many leading fields of its text as the current width holds. The text itself is never
// shortened: each paint works out the shown part afresh, so widening the label brings the fields
// back. The Ignored policy keeps a long text from dictating the width.
ElidingLabel::ElidingLabel(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString ElidingLabel::shownText(int width) const
{
    const QFontMetrics metrics = fontMetrics();
    QString full = text();
    if (metrics.horizontalAdvance(full) <= width)
        return full;
    const QString ellipsis = QStringLiteral("…");
    const QStringList fields = full.split(FieldSeparator);
    QString shown;
    for (const QString &field : fields) {
        const QString longer = shown.isEmpty() ? field : shown + FieldSeparator + field;
        // Measured with the separator and "…" already added, so the line returned below fits. The
        // first field that does not fit ends the search, even if a later one is shorter.
        if (metrics.horizontalAdvance(longer + FieldSeparator + ellipsis) > width)
            break;
        shown = longer;
    }
    if (shown.isEmpty())
        return metrics.elidedText(fields.value(0), Qt::ElideRight, width);
    return shown + FieldSeparator + ellipsis;
}

QSize ElidingLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("Width …")), QLabel::minimumSizeHint().height()};
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    style()->drawItemText(
        &painter, area, int(alignment()), palette(), isEnabled(), shownText(area.width()), foregroundRole());
}

} // namespace viewer
