// Form1: the layout of the window, its start-up, and the open, save and preview commands.
#include "ui/Form1.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <exception>

#include "core/MatrixBuilder.h"
#include "platform/widgets/MapSurface.h"
#include "platform/widgets/Toolkit.h"
#include "ui/ButtonPictures.h"

namespace ui {

namespace {

// Sizes are in pixels of a 96 dpi screen; Qt scales them on denser screens.
constexpr int ClientWidth = 255;
constexpr int ClientHeight = 102;
const QColor WindowColour(0xC0, 0xC0, 0xC0);

// Nine pixels is the largest size of DejaVu Sans at which "Максимальная" fits a 73-pixel label.
constexpr int FontPixelSize = 9;

const QString MapFilter = QStringLiteral("Графическая ч-б карта (*.bmp)|*.bmp");
const QString NamePrompt = QStringLiteral("Введите имя матрицы");
const QString NameTitle = QStringLiteral("Сохраняем матрицу в каталог с программой");
const QString PreviewMessage = QStringLiteral("Runtime error 111 / Запустите файл preview.exe вручную");
const QString PreviewName = QStringLiteral("temp");
const QString MatrixExtension = QStringLiteral(".mtx");
const QString GradientFileName = QStringLiteral("gradient.pix");

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &caption, const QRect &geometry, bool wraps)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(wraps);
    return label;
}

QLineEdit *MakeTextBox(QWidget *parent, const char *name, const char *text, const QRect &geometry)
{
    auto *box = new QLineEdit(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    return box;
}

QPushButton *MakePictureButton(QWidget *parent, const char *name, const QPixmap &picture, const QRect &geometry)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    return button;
}

} // namespace

Form1::Form1(platform::Toolkit &toolkit, QWidget *parent)
    : QWidget(parent), m_toolkit(toolkit)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Hillwright v1.0"));
    // Minimise and close only; the fixed size leaves nothing to maximise or drag.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientWidth, ClientHeight);
    setFont(defaultFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, WindowColour);
    setPalette(colours);
    setAutoFillBackground(true);

    // Created in the tab order, so that Tab leads from Text4 back round to P1.
    m_p1 = new platform::MapSurface(this);
    m_p1->setObjectName(QStringLiteral("P1"));
    m_p1->move(8, 8);
    m_text1 = MakeTextBox(this, "Text1", core::DefaultMinimumText, QRect(168, 32, 49, 19));
    m_text2 = MakeTextBox(this, "Text2", core::DefaultWidthText, QRect(168, 56, 49, 19));
    m_text3 = MakeTextBox(this, "Text3", core::DefaultLengthText, QRect(168, 80, 49, 19));
    m_command1 = MakePictureButton(this, "Command1", OpenFolderPicture(), QRect(224, 8, 25, 25));
    m_command2 = MakePictureButton(this, "Command2", FloppyDiskPicture(), QRect(224, 40, 25, 25));
    m_command3 = MakePictureButton(this, "Command3", HeadPicture(), QRect(224, 72, 25, 25));
    m_text4 = MakeTextBox(this, "Text4", core::DefaultMaximumText, QRect(168, 8, 49, 19));

    QWidget *tabOrder[] = {m_p1, m_text1, m_text2, m_text3, m_command1, m_command2, m_command3, m_text4};
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);

    m_label1 = MakeLabel(this, "Label1", QStringLiteral("Максимальная высота:"), QRect(88, 8, 73, 25), true);
    m_label4 = MakeLabel(this, "Label4", QStringLiteral("Минимальная высота"), QRect(88, 32, 73, 25), true);
    m_label2 = MakeLabel(this, "Label2", QStringLiteral("Ширина:"), QRect(88, 64, 73, 17), false);
    m_label3 = MakeLabel(this, "Label3", QStringLiteral("Длина:"), QRect(88, 80, 73, 17), false);

    m_fields = std::make_unique<TextBoxFields>(*m_text2, *m_text3, *m_text1, *m_text4);

    connect(m_command1, &QPushButton::clicked, this, &Form1::openMap);
    connect(m_command2, &QPushButton::clicked, this, &Form1::saveMatrix);
    connect(m_command3, &QPushButton::clicked, this, &Form1::preview);

    m_p1->setFocus();
}

Form1::~Form1() = default;

QFont Form1::defaultFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(FontPixelSize);
    return font;
}

bool Form1::start()
{
    try {
        core::LoadGradient(m_module.gradient, programFile(GradientFileName));
        core::ResetMatrix(m_module.matrix);
    } catch (const std::exception &error) {
        m_toolkit.reportError(error, nullptr);
        return false;
    }
    const QScreen *where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (where != nullptr)
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), where->availableGeometry()));
    show();
    return true;
}

std::filesystem::path Form1::programFile(const QString &fileName) const
{
    return platform::FileSystemPath(m_toolkit.programFolder() + QLatin1Char('/') + fileName);
}

// Command1: choose a map picture and show it on P1. Whatever fails ends the command quietly,
// with the surface showing what it showed before.
void Form1::openMap()
{
    try {
        m_cd1.setFilter(MapFilter);
        m_cd1.setFilterIndex(0);
        // After Cancel the dialog still holds the last file chosen, which is read again.
        m_toolkit.showOpen(m_cd1, this);
        m_p1->load(m_cd1.fileName());
    } catch (...) {
    }
}

// Command2: build the matrix, ask for a name, write <program folder>/<name>.mtx. The build
// comes first, so its rewritten texts stand even when the name is then cancelled.
void Form1::saveMatrix()
{
    try {
        core::BuildMatrix(*m_fields, *m_p1, m_module.gradient, m_module.matrix);
        const platform::InputAnswer answer = m_toolkit.inputBox(NamePrompt, NameTitle, this);
        if (!answer.accepted)
            return;
        core::WriteMatrixFile(m_module.matrix, programFile(answer.text + MatrixExtension));
    } catch (const std::exception &error) {
        m_toolkit.reportError(error, this);
    }
}

// Command3: build the matrix, write temp.mtx, then tell the user to start the viewer by hand.
void Form1::preview()
{
    try {
        core::BuildMatrix(*m_fields, *m_p1, m_module.gradient, m_module.matrix);
        core::WriteMatrixFile(m_module.matrix, programFile(PreviewName + MatrixExtension));
    } catch (const std::exception &error) {
        m_toolkit.reportError(error, this);
        return;
    }
    m_toolkit.messageBox(PreviewMessage, this);
}

} // namespace ui
