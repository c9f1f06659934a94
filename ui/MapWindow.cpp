// The program's one window: the layout of the window, its start-up, and the open, save and preview commands.
#include "ui/MapWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <array>
#include <exception>
#include <stdexcept>
#include <string>

#include "core/FileIdentity.h"
#include "core/MatrixBuilder.h"
#include "core/ProgramFiles.h"
#include "platform/FileSystemPath.h"
#include "platform/GradientSource.h"
#include "platform/MapConversion.h"
#include "platform/MapImage.h"
#include "platform/widgets/MapSurface.h"
#include "platform/widgets/Toolkit.h"
#include "ui/WindowLayout.h"

namespace ui {

namespace {

// Sizes are in pixels of a 96 dpi screen; Qt scales them on denser screens.
constexpr int ClientWidth = 255;
constexpr int ClientHeight = 102;
const QColor WindowColour(0xC0, 0xC0, 0xC0);

// Nine pixels is the largest size of DejaVu Sans at which "Максимальная" fits a 73-pixel label.
constexpr int FontPixelSize = 9;

const QString PreviewName = QString::fromLatin1(core::PreviewName);
const QString MatrixExtension = QString::fromLatin1(core::MatrixExtension);
const QString GradientFileName = QString::fromLatin1(core::GradientFileName);

QWidget *CreateControl(const ControlEntry &entry, QWidget *parent)
{
    QWidget *control = nullptr;
    switch (entry.kind) {
    case ControlKind::MapSurface:
        control = new platform::MapSurface(parent);
        break;
    case ControlKind::Label: {
        auto *label = new QLabel(QCoreApplication::translate("MapWindow", entry.caption), parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(entry.wraps);
        control = label;
        break;
    }
    case ControlKind::TextBox:
        control = new QLineEdit(QString::fromUtf8(entry.defaultText), parent);
        break;
    case ControlKind::PictureButton: {
        auto *button = new QPushButton(parent);
        const QPixmap picture = entry.picture();
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
        control = button;
        break;
    }
    }
    control->setObjectName(QString::fromLatin1(entry.objectName));
    control->setGeometry(entry.geometry);
    return control;
}

// The control the table gives role, as the widget its kind makes.
template <typename Widget> Widget *Take(const std::array<QWidget *, RoleCount> &controls, Role role)
{
    auto *widget = qobject_cast<Widget *>(controls[static_cast<std::size_t>(role)]);
    if (widget == nullptr)
        throw std::logic_error(
            std::string("the control table has no widget of the right kind for ") + ControlOf(role).objectName);
    return widget;
}

} // namespace

MapWindow::MapWindow(platform::Toolkit &toolkit, QWidget *parent) : QWidget(parent), m_toolkit(toolkit)
{
    setObjectName(QString::fromLatin1(WindowObjectName));
    setWindowTitle(WindowTitle());
    // Minimise and close only; the fixed size leaves nothing to maximise or drag.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientWidth, ClientHeight);
    setFont(defaultFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, WindowColour);
    setPalette(colours);
    setAutoFillBackground(true);

    createControls();
    m_fields = std::make_unique<TextBoxFields>(
        TextBoxes{.width = *m_widthBox, .length = *m_lengthBox, .minimum = *m_minimumBox, .maximum = *m_maximumBox});

    connect(m_openButton, &QPushButton::clicked, this, &MapWindow::openMap);
    connect(m_saveButton, &QPushButton::clicked, this, &MapWindow::saveMatrix);
    connect(m_previewButton, &QPushButton::clicked, this, &MapWindow::preview);
    m_titleTimer.setParent(this);
    m_titleTimer.setObjectName(QStringLiteral("savedTitleTimer"));
    m_titleTimer.setSingleShot(true);
    m_titleTimer.setInterval(SavedTitleMilliseconds);
    connect(&m_titleTimer, &QTimer::timeout, this, [this] { setWindowTitle(WindowTitle()); });
    showTips();

    // The surface takes the focus first, so that no text box shows a caret when the window opens.
    m_mapSurface->setFocus();
}

// Creates every control of the table and chains the focusable ones in their Tab order.
void MapWindow::createControls()
{
    std::array<QWidget *, RoleCount> controls{};
    std::array<QWidget *, RoleCount> tabChain{};
    std::size_t tabLength = 0;
    for (const ControlEntry &entry : WindowControls()) {
        QWidget *control = CreateControl(entry, this);
        controls[static_cast<std::size_t>(entry.role)] = control;
        if (entry.tabPosition != NotOnTabChain) {
            tabChain[static_cast<std::size_t>(entry.tabPosition)] = control;
            ++tabLength;
        }
    }
    for (std::size_t i = 0; i + 1 < tabLength; ++i)
        setTabOrder(tabChain[i], tabChain[i + 1]);

    m_mapSurface = Take<platform::MapSurface>(controls, Role::MapSurface);
    m_maximumBox = Take<QLineEdit>(controls, Role::MaximumBox);
    m_minimumBox = Take<QLineEdit>(controls, Role::MinimumBox);
    m_widthBox = Take<QLineEdit>(controls, Role::WidthBox);
    m_lengthBox = Take<QLineEdit>(controls, Role::LengthBox);
    m_openButton = Take<QPushButton>(controls, Role::OpenButton);
    m_saveButton = Take<QPushButton>(controls, Role::SaveButton);
    m_previewButton = Take<QPushButton>(controls, Role::PreviewButton);
}

MapWindow::~MapWindow() = default;

QFont MapWindow::defaultFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(FontPixelSize);
    return font;
}

bool MapWindow::start()
{
    try {
        // Loading the gradient makes the program folder first: a data folder that cannot be made says so.
        m_session.gradient =
            platform::GradientSource::ofFolder(platform::FileSystemPath(m_toolkit.programFolder())).load();
        core::ResetMatrix(m_session.matrix);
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

QString MapWindow::programPath(const QString &fileName) const
{
    return m_toolkit.programFolder() + QLatin1Char('/') + fileName;
}

std::filesystem::path MapWindow::programFile(const QString &fileName) const
{
    return platform::FileSystemPath(programPath(fileName));
}

// Each button says what it does; the two that write name where the matrix goes, in full, and the
// save button the file it wrote last.
void MapWindow::showTips()
{
    m_openButton->setToolTip(OpenTip());
    QString saveTip = SaveTip(m_toolkit.programFolder());
    if (!m_lastSaved.isEmpty())
        saveTip += QStringLiteral("\n\n") + LastSavedTip(m_lastSaved);
    m_saveButton->setToolTip(saveTip);
    m_previewButton->setToolTip(PreviewTip(programPath(PreviewName + MatrixExtension)));
}

// Tells where a save went without a box to dismiss: the title names the file for a few seconds,
// where the eye already is after typing the name, and the save button's tooltip keeps the full
// path for later. The window has no room for a status line.
void MapWindow::showSaved(const QString &path)
{
    m_lastSaved = QDir::cleanPath(path);
    showTips();
    setWindowTitle(SavedTitle(QFileInfo(path).fileName()));
    m_titleTimer.start();
}

// The open button: choose a map picture and show it on the map surface. A file that
// is no picture the reader can read ends the command quietly, the surface showing what it showed
// before; anything else (out of memory, an internal fault) is reported as the other commands
// report their errors, and the window goes on.
void MapWindow::openMap()
{
    try {
        m_mapDialog.setFilter(MapFilter());
        m_mapDialog.setFilterIndex(0);
        // After Cancel the dialog still holds the last file chosen, which is read again.
        m_toolkit.showOpen(m_mapDialog, this);
        showHeldMap();
    } catch (const std::exception &error) {
        m_toolkit.reportError(error, this);
    }
}

void MapWindow::openMapFile(const QString &path)
{
    try {
        m_mapDialog.setFileName(platform::ChosenFilePath(path));
        showHeldMap();
    } catch (const std::exception &error) {
        m_toolkit.reportError(error, this);
    }
}

// Loads the file the dialog holds onto the map surface. A file that is no picture the reader can
// read (missing, unreadable, of no known format, cut short, claiming too many pixels) is ignored;
// whatever else the load throws, std::bad_alloc above all, goes on to the caller.
void MapWindow::showHeldMap()
{
    try {
        m_mapSurface->load(m_mapDialog.fileName());
    } catch (const platform::PictureError &) {
        // The surface keeps what it showed, and the dialog keeps the name: nothing to tell.
    }
}

// Writes the matrix to path, unless path is, under any name (a link among them), a file the
// window reads: the gradient or the map opened. Such a name is an error reported like any other,
// and nothing is written.
void MapWindow::writeMatrix(const std::filesystem::path &path) const
{
    const core::ReadFile inputs[] = {
        {programFile(GradientFileName), core::GradientInUseRole},
        {m_mapDialog.fileName().isEmpty() ? std::filesystem::path() : platform::FileSystemPath(m_mapDialog.fileName()),
            core::MapOpenedRole},
    };
    core::RefuseOutputOverInput(path, inputs);
    core::WriteMatrixFile(m_session.matrix, path);
}

// The save button: build the matrix, ask for a name, write <program folder>/<name>.mtx.
// The build comes first, so its rewritten texts stand even when the name is then cancelled.
void MapWindow::saveMatrix()
{
    try {
        platform::ConvertMap(m_mapSurface->image(), *m_fields, m_session.gradient, m_session.matrix);
        const platform::InputAnswer answer = m_toolkit.inputBox(
            NamePrompt() + QLatin1Char('\n') + FolderLine(m_toolkit.programFolder()), NameTitle(), this);
        if (!answer.accepted)
            return;
        const QString path = programPath(answer.text + MatrixExtension);
        writeMatrix(platform::FileSystemPath(path));
        showSaved(path);
    } catch (const std::exception &error) {
        m_toolkit.reportError(error, this);
    }
}

// The preview button: build the matrix, write temp.mtx, then tell the user to start
// the viewer by hand.
void MapWindow::preview()
{
    try {
        platform::ConvertMap(m_mapSurface->image(), *m_fields, m_session.gradient, m_session.matrix);
        writeMatrix(programFile(PreviewName + MatrixExtension));
    } catch (const std::exception &error) {
        m_toolkit.reportError(error, this);
        return;
    }
    m_toolkit.showMessage(PreviewMessage(), this);
}

} // namespace ui
