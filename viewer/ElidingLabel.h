// A status line label that, when narrow, drops whole fields from its end and shows "…" instead,
// so that no number is ever shown cut.
#pragma once

#include <QLabel>
#include <QString>

namespace viewer {

class ElidingLabel final : public QLabel {
public:
    // Fields of the text are separated by FieldSeparator.
    static inline const QString FieldSeparator = QStringLiteral("   ");

    explicit ElidingLabel(QWidget *parent = nullptr);

    // Returns the text as it is shown at width pixels: all of it when it fits, else the leading
    // fields that fit followed by "…", else the first field elided by the font.
    QString shownText(int width) const;
    QString shownText() const { return shownText(contentsRect().width()); }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace viewer
