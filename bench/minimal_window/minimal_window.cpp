// minimal_window: the yardstick for the window's start-up. A plain Qt Widgets window of the
// same size and about the same controls (four labels, four line edits, three buttons), centred
// and shown, with nothing behind it. With --quit-when-shown it ends once its first frame is
// painted, exactly as hillwright does with the same switch.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QWidget>

namespace {

// Leaves the event loop right after the watched window's first paint.
class QuitWhenShown final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const bool quitWhenShown = application.arguments().contains(QStringLiteral("--quit-when-shown"));

    QuitWhenShown quitter;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.setFixedSize(255, 102);

    const char *labels[] = {"Min", "Width", "Length", "Max"};
    const char *texts[] = {"0", "1000", "1000", "300"};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(QString::fromLatin1(labels[i]), &window);
        label->setGeometry(88 + (i % 2) * 84, 4 + (i / 2) * 48, 80, 16);
        auto *edit = new QLineEdit(QString::fromLatin1(texts[i]), &window);
        edit->setGeometry(88 + (i % 2) * 84, 22 + (i / 2) * 48, 80, 22);
    }
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QStringLiteral("Go"), &window);
        button->setGeometry(4 + i * 26, 76, 24, 22);
    }
    if (quitWhenShown)
        window.installEventFilter(&quitter);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), screen->availableGeometry()));
    window.show();
    return QApplication::exec();
}
