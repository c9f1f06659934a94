// The viewer window: menus, drag and drop, messages and the status line around the height view.
#include "viewer/ViewerWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <new>
#include <vector>

#include "core/BmpFiles.h"
#include "core/ColourValues.h"
#include "core/ElevationFormats.h"
#include "core/Errors.h"
#include "core/FileIdentity.h"
#include "core/GradientTable.h"
#include "core/MapPainting.h"
#include "core/MatrixExport.h"
#include "core/ProgramFiles.h"
#include "platform/ErrorWording.h"
#include "platform/ExportFiles.h"
#include "platform/FileSystemPath.h"
#include "platform/MapImage.h"
#include "platform/widgets/QtToolkit.h"
#include "viewer/ElevationSource.h"
#include "viewer/ElidingLabel.h"
#include "viewer/HeightView.h"
#include "viewer/MatrixDocument.h"
#include "viewer/SculptPanel.h"
#include "viewer/SculptRecovery.h"
#include "viewer/SculptTool.h"
#include "viewer/ViewerOptions.h"

namespace viewer {

namespace {

// The frame the viewer prefers, and what a window frame (title bar and borders) takes around it.
constexpr QSize PreferredSize(900, 780);
constexpr QSize FrameAllowance(16, 48);

// The exaggeration slider is logarithmic: position p of SliderSteps is
// MinimumExaggeration * (Maximum / Minimum)^(p / SliderSteps).
constexpr int SliderSteps = 1000;

// Equal slider distances multiply the factor equally. With limits of 0.1 and 50 the middle
// position, 500, gives 0.1 * 500^0.5, about 2.24. The division must be done in double: in integers
// it would be 0 for each position below SliderSteps.
double exaggerationAt(int position)
{
    return render::MinimumExaggeration *
        std::pow(render::MaximumExaggeration / render::MinimumExaggeration, position / double(SliderSteps));
}

// The inverse of exaggerationAt, rounded to a whole position, so the way there and back is not
// exact: 1.0 gives 371, and 371 gives about 1.003. The argument must be above 0 for the logarithm.
int positionOf(double exaggeration)
{
    return static_cast<int>(std::lround(SliderSteps * std::log(exaggeration / render::MinimumExaggeration) /
        std::log(render::MaximumExaggeration / render::MinimumExaggeration)));
}

// Links to anything but local files are passed over, and an empty string means there is none. The
// drag and the drop handlers both ask here, so what is accepted on entry is also what can be
// opened.
QString firstLocalFile(const QMimeData *mime)
{
    if (mime == nullptr)
        return {};
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

} // namespace

// The minimum is applied last and therefore wins over a small screen. An available area of
// 1920x1040 at the origin gives the full 900x780, placed at 510,130; one of 800x600 leaves 784x552
// after the frame, unless the minimum asks for more.
QRect FirstGeometry(const QRect &available, QSize minimum)
{
    const QSize size = PreferredSize.boundedTo(available.size() - FrameAllowance).expandedTo(minimum);
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available);
}

// The window makes and owns its toolkit here; the null second argument makes the private
// constructor use the owned one.
ViewerWindow::ViewerWindow(QWidget *parent)
    : ViewerWindow(std::make_unique<platform::QtToolkit>(platform::ProgramFolder(), platform::DesktopProgram::Viewer),
          nullptr, parent)
{
}

// The toolkit stays the caller's and is held by reference, so it must outlive the window.
ViewerWindow::ViewerWindow(platform::Toolkit &toolkit, QWidget *parent) : ViewerWindow(nullptr, &toolkit, parent) {}

// One of the two toolkits must be given. The parameter ownToolkit is empty after the move, which
// is why m_toolkit is bound through the member m_ownToolkit; members are initialised in the order
// of their declaration, so m_ownToolkit has to be declared before m_toolkit.
ViewerWindow::ViewerWindow(std::unique_ptr<platform::Toolkit> ownToolkit, platform::Toolkit *toolkit, QWidget *parent)
    : QMainWindow(parent),
      m_ownToolkit(std::move(ownToolkit)),
      m_toolkit(toolkit != nullptr ? *toolkit : *m_ownToolkit),
      m_document(new MatrixDocument(this)),
      m_mapSource(new MapSource(this))
{
    // The document reads each path through the map source, which is how map pictures and elevation
    // data reach it as matrices. Set before any file is opened.
    m_document->setReader([this](const std::filesystem::path &path) { return m_mapSource->read(path); });
    // The window stays responsive while elevation data is read; the document reads the result.
    m_mapSource->setImportInBackground(true);
    // Queued, so that the reload, which calls back into the source through the reader, runs from
    // the event loop and not inside the source's own signal.
    connect(m_mapSource, &MapSource::importFinished, m_document, &MatrixDocument::reload, Qt::QueuedConnection);
    // The order of these calls matters. The sculpting tool needs the view, the menus connect to
    // the tool and the map source, and the tool bar takes over actions the menus made. The status
    // bar must exist before showMatrix below writes into its labels.
    createCentralWidget();
    m_sculpt = new SculptTool(*m_document, *m_view, this);
    m_recovery = new SculptRecovery(this);
    connect(m_recovery, &SculptRecovery::failureChanged, this, &ViewerWindow::showRecoveryFailure);
    createMenus();
    createToolBar();
    m_sculptPanel = new SculptPanel(*this, *m_sculpt);
    createStatusBar();
    connect(m_sculpt, &SculptTool::historyChanged, this, &ViewerWindow::showStrokes);

    connect(m_document, &MatrixDocument::matrixChanged, this, &ViewerWindow::showMatrix);
    connect(m_document, &MatrixDocument::errorChanged, this, &ViewerWindow::showError);
    connect(m_view, &HeightView::cellHovered, this, &ViewerWindow::showCursor);
    // Queued: the source announces a change from inside the document's read, before the
    // document holds the new matrix.
    connect(m_mapSource, &MapSource::cellsChanged, this, &ViewerWindow::showMapCells, Qt::QueuedConnection);

    setAcceptDrops(true);
    // The signals connected above tell only of later changes, so the starting state is put on
    // screen by hand.
    showMatrix();
    updateTitle();
    // Small enough for a laptop's half screen, large enough that every control stays usable.
    setMinimumSize(MinimumSize);
    // Without a primary screen there is no area to fit into, and the preferred size is taken as it
    // is.
    if (const QScreen *where = QGuiApplication::primaryScreen())
        setGeometry(FirstGeometry(where->availableGeometry(), MinimumSize));
    else
        resize(PreferredSize);
}

// The message, the view and the empty state share one column. The view and the empty state both
// stretch, and showEmptyState shows one of them at a time, so whichever is visible fills the space
// under the message.
void ViewerWindow::createCentralWidget()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_message = new QLabel(central);
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText); // a file's name (<img src=...>) is never markup
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setStyleSheet(QStringLiteral("QLabel { background: #7a2e2e; color: white; padding: 6px 10px; }"));
    m_message->hide();
    m_view = new HeightView(central);
    // While strokes are unsaved the file on disk is not followed; the bar says so, across the top
    // of the view rather than above it, so that the terrain does not move under the brush.
    m_followBar = new QWidget(m_view);
    // The style sheet's selector goes by this object name, which keeps the background on the bar
    // and off the button inside it. Renaming one without the other loses the colour.
    m_followBar->setObjectName(QStringLiteral("followBar"));
    m_followBar->setStyleSheet(QStringLiteral("#followBar { background: #3d4f63; } QLabel { color: white; }"));
    auto *followLayout = new QHBoxLayout(m_followBar);
    followLayout->setContentsMargins(10, 3, 6, 3);
    m_followText = new QLabel(m_followBar);
    m_followText->setWordWrap(true);
    followLayout->addWidget(m_followText, 1);
    auto *follow = new QPushButton(tr("Discard strokes and follow again"), m_followBar);
    follow->setToolTip(tr("Forget every stroke and show the file as it is on disk"));
    connect(follow, &QPushButton::clicked, this, &ViewerWindow::discardStrokes);
    followLayout->addWidget(follow);
    // Asks Qt to paint the style sheet's background on this plain widget.
    m_followBar->setAttribute(Qt::WA_StyledBackground);
    m_followBar->hide();
    // Under it, as long as the copy kept against a crash cannot be written: said once, never in
    // the way of a stroke, gone with the next copy written.
    m_recoveryWarning = new QLabel(m_view);
    m_recoveryWarning->setObjectName(QStringLiteral("recoveryWarning"));
    m_recoveryWarning->setWordWrap(true);
    // A folder's name is never markup; the mouse goes through it to the brush.
    m_recoveryWarning->setTextFormat(Qt::PlainText);
    m_recoveryWarning->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_recoveryWarning->setStyleSheet(
        QStringLiteral("#recoveryWarning { background: #7a2e2e; color: white; padding: 3px 10px; }"));
    m_recoveryWarning->hide();
    auto *overView = new QVBoxLayout(m_view);
    overView->setContentsMargins(0, 0, 0, 0);
    overView->setSpacing(0);
    overView->addWidget(m_followBar);
    overView->addWidget(m_recoveryWarning);
    // The stretch takes the rest of the height, so both bars stay at the top edge of the view.
    overView->addStretch(1);
    // Calm, in the view's place, while the file followed does not exist yet.
    m_emptyState = new QLabel(central);
    m_emptyState->setObjectName(QStringLiteral("emptyState"));
    m_emptyState->setAlignment(Qt::AlignCenter);
    m_emptyState->setWordWrap(true);
    // Rich text, unlike the message above, so whatever showEmptyState puts in, the file's path
    // above all, has to be escaped there.
    m_emptyState->setTextFormat(Qt::RichText);
    m_emptyState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_emptyState->setMargin(24);
    m_emptyState->setBackgroundRole(QPalette::Base);
    m_emptyState->setAutoFillBackground(true);
    m_emptyState->hide();
    layout->addWidget(m_message);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_emptyState, 1);
    setCentralWidget(central);
}

// Actions whose state changes later are kept in members. Those that need a matrix start disabled
// and are enabled by showMatrix, and undo and redo follow showStrokes.
void ViewerWindow::createMenus()
{
    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    QAction *openAction = fileMenu->addAction(tr("&Open..."), this, &ViewerWindow::chooseFile);
    openAction->setShortcut(QKeySequence::Open);
    QAction *reloadAction = fileMenu->addAction(tr("&Reload"), this, &ViewerWindow::reloadFile);
    reloadAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_saveAction = fileMenu->addAction(tr("&Save"), this, [this] { save(); });
    m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_saveAction->setToolTip(tr("Write the heights shown, strokes included, into the .mtx file open"));
    m_saveAction->setEnabled(false);
    QAction *cancelAction = fileMenu->addAction(tr("&Cancel reading"), m_mapSource, &MapSource::cancelImport);
    cancelAction->setShortcut(QKeySequence(Qt::Key_Escape));
    // A disabled action does not take its shortcut, so Escape is left for other uses, such as
    // leaving sculpting, except while an import runs.
    cancelAction->setEnabled(false);
    connect(m_mapSource, &MapSource::importingChanged, cancelAction, &QAction::setEnabled);
    m_saveMatrixAction = fileMenu->addAction(tr("Save &matrix as..."), this, &ViewerWindow::chooseMatrixToSave);
    m_saveMatrixAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_saveMatrixAction->setToolTip(tr("Write the heights of the map shown as a .mtx file, as convert would"));
    m_saveMatrixAction->setEnabled(false);
    m_saveMapAction = fileMenu->addAction(tr("Save m&ap as..."), this, &ViewerWindow::chooseMapToPaint);
    m_saveMapAction->setToolTip(tr("Paint the heights shown, strokes included, into a map with the gradient, "
                                   "as hillwright-cli paint would"));
    m_saveMapAction->setEnabled(false);
    QAction *saveImageAction = fileMenu->addAction(tr("&Export image..."), this, &ViewerWindow::chooseImageToSave);
    saveImageAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    fileMenu->addSeparator();
    QAction *quitAction = fileMenu->addAction(tr("&Quit"), this, &QWidget::close);
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *editMenu = menuBar()->addMenu(tr("&Edit"));
    // Undo and redo go straight to the tool. The window learns of the outcome through
    // historyChanged, which leads to showStrokes and so to the names and states of these two
    // actions.
    m_undoAction = editMenu->addAction(tr("&Undo"), m_sculpt, &SculptTool::undo);
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_undoAction->setEnabled(false);
    m_redoAction = editMenu->addAction(tr("&Redo"), m_sculpt, &SculptTool::redo);
    m_redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_redoAction->setEnabled(false);

    QMenu *viewMenu = menuBar()->addMenu(tr("&View"));
    m_threeDAction = viewMenu->addAction(tr("&3D view"));
    m_threeDAction->setCheckable(true);
    m_threeDAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_3));
    // Connected to toggled and not to triggered, so that the menu, the tool bar, the shortcut and
    // setThreeDView all pass through here. The slider and the box are made later, in
    // createToolBar, so the action must not be toggled before that has run.
    connect(m_threeDAction, &QAction::toggled, this, [this](bool on) {
        m_view->setMode(on ? HeightView::Mode::ThreeD : HeightView::Mode::Relief);
        m_exaggerationSlider->setEnabled(on);
        m_exaggerationBox->setEnabled(on);
        m_wireframeAction->setEnabled(on);
    });
    m_wireframeAction = viewMenu->addAction(tr("&Wireframe"));
    m_wireframeAction->setCheckable(true);
    m_wireframeAction->setShortcut(QKeySequence(Qt::Key_W));
    m_wireframeAction->setEnabled(false);
    connect(m_wireframeAction, &QAction::toggled, m_view, &HeightView::setWireframe);
    m_unmatchedAction = viewMenu->addAction(tr("&Unmatched colours"));
    m_unmatchedAction->setCheckable(true);
    m_unmatchedAction->setShortcut(QKeySequence(Qt::Key_U));
    m_unmatchedAction->setToolTip(tr("Mark the map's cells whose colour the gradient lacks (in the relief)"));
    m_unmatchedAction->setEnabled(false);
    connect(m_unmatchedAction, &QAction::toggled, m_view, &HeightView::setMarksShown);
    QAction *resetAction = viewMenu->addAction(tr("&Reset view"), m_view, &HeightView::resetView);
    resetAction->setShortcut(QKeySequence(Qt::Key_Home));
    // Home resets the view only while the view or a child of it has the focus; in a spin box the
    // key keeps moving the caret. The context works through the widgets that hold the action,
    // hence the addAction on the view as well.
    resetAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_view->addAction(resetAction);
}

void ViewerWindow::createToolBar()
{
    QToolBar *toolBar = addToolBar(tr("View"));
    toolBar->setMovable(false);
    toolBar->addAction(m_threeDAction);
    toolBar->addAction(m_wireframeAction);
    toolBar->addSeparator();
    toolBar->addWidget(new QLabel(tr("Exaggeration "), toolBar));
    m_exaggerationSlider = new QSlider(Qt::Horizontal, toolBar);
    m_exaggerationSlider->setRange(0, SliderSteps);
    // Set before the signals are connected below. The position for 1.0 is a rounded one, and a
    // connected slider would send its 1.003 on to the view.
    m_exaggerationSlider->setValue(positionOf(1.0));
    m_exaggerationSlider->setMinimumWidth(100);
    m_exaggerationSlider->setMaximumWidth(220);
    m_exaggerationSlider->setEnabled(false);
    m_exaggerationSlider->setToolTip(tr("Heights of the 3D view over their true scale, 0.1x to 50x"));
    toolBar->addWidget(m_exaggerationSlider);
    m_exaggerationBox = new QDoubleSpinBox(toolBar);
    m_exaggerationBox->setRange(render::MinimumExaggeration, render::MaximumExaggeration);
    m_exaggerationBox->setDecimals(2);
    m_exaggerationBox->setSingleStep(0.1);
    m_exaggerationBox->setSuffix(QStringLiteral(" \u00d7"));
    m_exaggerationBox->setValue(1.0);
    // A typed number is reported when it is finished, with Enter or on leaving the box, and not
    // after each key: typing 12 does not pass through 1 on the way.
    m_exaggerationBox->setKeyboardTracking(false);
    m_exaggerationBox->setEnabled(false);
    m_exaggerationBox->setToolTip(m_exaggerationSlider->toolTip());
    toolBar->addWidget(m_exaggerationBox);
    // The slider reports a position and the box a factor. Both end in showExaggeration, which
    // brings the other control into line.
    connect(m_exaggerationSlider, &QSlider::valueChanged, this,
        [this](int position) { showExaggeration(exaggerationAt(position)); });
    connect(m_exaggerationBox, &QDoubleSpinBox::valueChanged, this, &ViewerWindow::showExaggeration);

    addToolBarBreak();
    QToolBar *lightBar = addToolBar(tr("Light"));
    lightBar->setMovable(false);
    lightBar->addWidget(new QLabel(tr("Light from "), lightBar));
    m_lightAzimuthBox = new QSpinBox(lightBar);
    // 360 would be the same direction as 0, so the range stops at 359, and wrapping lets the steps
    // continue past north.
    m_lightAzimuthBox->setRange(0, 359);
    m_lightAzimuthBox->setWrapping(true);
    m_lightAzimuthBox->setSingleStep(15);
    m_lightAzimuthBox->setSuffix(QStringLiteral("\u00b0"));
    m_lightAzimuthBox->setToolTip(tr("Compass direction the light comes from: 0 north, 90 east"));
    lightBar->addWidget(m_lightAzimuthBox);
    lightBar->addWidget(new QLabel(tr("  at "), lightBar));
    m_lightAltitudeBox = new QSpinBox(lightBar);
    // The limits belong to the renderer; the casts bring them to the whole degrees the box works
    // in.
    m_lightAltitudeBox->setRange(static_cast<int>(render::TerrainLight::MinimumAltitude),
        static_cast<int>(render::TerrainLight::MaximumAltitude));
    m_lightAltitudeBox->setSingleStep(5);
    m_lightAltitudeBox->setSuffix(QStringLiteral("\u00b0"));
    m_lightAltitudeBox->setToolTip(tr("Height of the light above the horizon"));
    lightBar->addWidget(m_lightAltitudeBox);
    lightBar->addWidget(new QLabel(tr(" above the horizon"), lightBar));
    // The boxes take their first values from the view, so that they show the light it really draws
    // with. They are connected only afterwards, so the rounded numbers are not written back at the
    // start.
    const render::TerrainLight light = m_view->light();
    m_lightAzimuthBox->setValue(static_cast<int>(std::lround(light.azimuth)));
    m_lightAltitudeBox->setValue(static_cast<int>(std::lround(light.altitude)));
    connect(m_lightAzimuthBox, &QSpinBox::valueChanged, this, &ViewerWindow::showLight);
    connect(m_lightAltitudeBox, &QSpinBox::valueChanged, this, &ViewerWindow::showLight);
}

// The matrix text takes all spare width, while the cursor text sits at the right with a minimum
// width, so that short readings do not keep moving the border between the two.
void ViewerWindow::createStatusBar()
{
    m_matrixStatus = new ElidingLabel(this);
    m_cursorStatus = new QLabel(this);
    m_cursorStatus->setMinimumWidth(140);
    m_cursorStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->addWidget(m_matrixStatus, 1);
    statusBar()->addPermanentWidget(m_cursorStatus);
}

// Defined here, where the toolkit's type is complete, as destroying m_ownToolkit requires.
ViewerWindow::~ViewerWindow() = default;

// False means the user chose to stay with the unsaved strokes, or that saving them did not
// succeed. True means the window has moved on to the path, not that the file could be read:
// trouble with reading arrives through errorChanged and showError.
bool ViewerWindow::openFile(const QString &path, std::vector<std::filesystem::path> moreSources)
{
    // Asked before anything is changed, so a refusal leaves the old document and its sources
    // untouched.
    if (!mayLeaveStrokes(tr("Open")))
        return false;
    QStringList alsoRead;
    for (const std::filesystem::path &source : moreSources)
        alsoRead << platform::QtPath(source);
    // The names in alsoRead are collected first because the move empties the list. The sources
    // must be in place before open, since the document reads through the map source.
    m_mapSource->setMoreSources(std::move(moreSources));
    m_document->open(path, alsoRead);
    // The recovery is told of the new path before it is asked for a copy and before later strokes
    // are kept under it.
    m_recovery->setDocument(m_document->path());
    offerRecovery();
    updateTitle();
    return true;
}

// Settles what happens to a copy left by an earlier run. When its cells equal those of the matrix
// loaded, nothing was lost and no question is asked.
void ViewerWindow::offerRecovery()
{
    const std::optional<core::HeightMatrix> kept = m_recovery->keptFor(m_document->path());
    if (!kept)
        return;
    if (m_document->hasMatrix() && kept->Cells != m_document->matrix().Cells &&
        m_toolkit.askYesNo(tr("Recover strokes"),
            tr("The viewer ended without saving strokes on %1. Bring them back?")
                .arg(QDir::toNativeSeparators(m_document->path())),
            this)) {
        m_sculpt->restore(*kept);
        // Returns without removing the copy: the strokes brought back are still unsaved.
        return;
    }
    m_recovery->remove();
}

// The gate before strokes can be lost: opening, reloading and closing all pass it, and go on only
// when it returns true. Without unsaved strokes it asks nothing.
bool ViewerWindow::mayLeaveStrokes(const QString &title)
{
    if (!m_sculpt->modified())
        return true;
    switch (m_toolkit.askSaveDiscardCancel(
        title, tr("The strokes on %1 are not saved. Save them?").arg(QFileInfo(m_document->path()).fileName()), this)) {
    case platform::Toolkit::SaveChoice::Save:
        // The result is handed on, so a failed write or a cancelled file dialog stops the caller
        // and the strokes stay.
        return save();
    case platform::Toolkit::SaveChoice::Discard:
        // Without this the strokes just discarded would be offered again the next time the file is
        // opened.
        m_recovery->remove();
        m_sculpt->history().clear();
        return true;
    case platform::Toolkit::SaveChoice::Cancel:
        break;
    }
    return false;
}

void ViewerWindow::reloadFile()
{
    if (!mayLeaveStrokes(tr("Reload")))
        return;
    // Must come before the reload, whose read goes through the source and would otherwise meet the
    // import it still holds.
    m_mapSource->forgetImport(); // elevation data imported again, changed or not
    m_document->reload();
}

// Unlike reloadFile this asks nothing. The history is emptied before the file is read again, and
// the closing showStrokes brings the bar, the title, the menu texts and the following back into
// line with a tool that has no strokes.
void ViewerWindow::discardStrokes()
{
    m_recovery->remove();
    m_sculpt->history().clear();
    m_document->reload();
    showStrokes();
}

// isHidden looks at the bar's own flag. isVisible would also be false while the window itself is
// not on screen, and the text would then seem to be missing.
QString ViewerWindow::followBarText() const
{
    return m_followBar->isHidden() ? QString() : m_followText->text();
}

// An empty text means the trouble is over and takes the warning away. Otherwise the reason is put
// on a line of its own under the advice.
void ViewerWindow::showRecoveryFailure(const QString &failure)
{
    if (failure.isEmpty()) {
        m_recoveryWarning->hide();
        m_recoveryWarning->clear();
        return;
    }
    m_recoveryWarning->setText(
        tr("The copy of the unsaved strokes kept against a crash cannot be written: save them to keep them safe.\n%1")
            .arg(failure));
    m_recoveryWarning->show();
}

QString ViewerWindow::recoveryWarning() const
{
    return m_recoveryWarning->isHidden() ? QString() : m_recoveryWarning->text();
}

// Returns true only once the heights are written; mayLeaveStrokes relies on this before it lets
// strokes go. An open matrix file is written in place, anything else goes through a file dialog
// into a new matrix.
bool ViewerWindow::save()
{
    if (!m_document->hasMatrix())
        return false;
    const QString title = tr("Save");
    try {
        // No converted map and no elevation data means that the document's path is itself a matrix
        // file, the one case where writing over the file shown is meant.
        if (m_mapSource->map() == nullptr && !m_mapSource->showsElevation()) {
            core::WriteMatrixFile(m_document->matrix(), platform::FileSystemPath(m_document->path()));
        } else {
            // A map or elevation data is never written over: the heights go into a matrix file of
            // their own, which is the file shown from now on.
            const QFileInfo followed(m_document->path());
            // Only the last ending is replaced in the suggested name: region.v2.tif becomes
            // region.v2.mtx in the same folder.
            const QString path = chooseOutput(title,
                followed.absolutePath() + QLatin1Char('/') + followed.completeBaseName() +
                    QString::fromLatin1(core::MatrixExtension),
                tr("Height matrices (*.mtx)"), QString::fromLatin1(core::MatrixExtension));
            if (path.isEmpty())
                return false;
            // Written before the window turns to the new file. If this throws, the handlers below
            // leave the map, its strokes and the recovery copy as they were.
            saveMatrix(path);
            // The copy was kept for the map's path, so it is removed before setDocument below
            // names the new file.
            m_recovery->remove();
            // Opening the new file brings a matrixChanged, which showMatrix would otherwise take
            // for a fresh load and drop the strokes. The flag carries the undo history across the
            // change of file.
            m_keepStrokes = true;
            m_mapSource->setMoreSources({}); // the matrix alone from now on, not a mosaic's sources
            m_document->open(path);
            m_keepStrokes = false;
            m_recovery->setDocument(m_document->path());
            updateTitle();
        }
    } catch (const core::Error &error) {
        m_toolkit.showWarning(title, platform::ErrorReportText(platform::DesktopProgram::Viewer, error), this);
        return false;
    } catch (const std::bad_alloc &) {
        m_toolkit.showWarning(title, tr("Cannot write %1: out of memory").arg(m_document->path()), this);
        return false;
    }
    // The history is marked and not cleared, in contrast to discarding. From here the file and the
    // view agree again, so the copy goes, following resumes and showStrokes takes away the bar and
    // the star.
    m_sculpt->history().markSaved();
    m_recovery->remove();
    m_document->setFollowing(true);
    showStrokes();
    return true;
}

// Elevation data without strokes is written by running the import itself. In the other cases the
// map is painted from the matrix shown, so strokes, which the import knows nothing of, are
// included.
void ViewerWindow::chooseMapToPaint()
{
    if (m_mapSource->showsElevation() && !m_sculpt->modified()) {
        chooseMapToSave(); // the import's own map, as hillwright-cli import makes it
        return;
    }
    const QString title = tr("Save map as");
    const QFileInfo followed(m_document->path());
    const QString path = chooseOutput(title,
        followed.absolutePath() + QLatin1Char('/') + followed.completeBaseName() + QStringLiteral(".bmp"),
        tr("Map pictures (*.bmp)"), QStringLiteral(".bmp"));
    if (path.isEmpty())
        return;
    try {
        const core::HeightMatrix &matrix = m_document->matrix();
        // The highest and lowest heights serve twice: as the limits the painter works between, and
        // in the closing message as the values to convert with. Heights from 12 to 340 give a
        // maximum of "340" and a minimum of "12".
        const core::HeightStatistics stats = core::StatisticsOf(matrix, core::ExportArea::Extent);
        // The texts convert then needs to give the heights back: the extent's highest and lowest.
        core::TextFields fields;
        fields.maximum = std::to_string(stats.highest);
        fields.minimum = std::to_string(stats.lowest);
        fields.width = std::to_string(matrix.Width);
        fields.length = std::to_string(matrix.Length);
        core::GradientTable gradient;
        // The gradient is the one the map source uses, so the painting and a later conversion in
        // this window go by the same colours. A missing gradient is asked to be a failure, not to
        // be replaced.
        core::LoadGradient(gradient, m_mapSource->gradientInUse(), core::MissingGradient::Fail);
        const core::PaintedMap painted = core::PaintMatrix(matrix, fields, gradient, core::PaintMode::Nearest);
        // The painter decides the form: an indexed result has its own palette, the other carries a
        // colour for each cell.
        const std::vector<unsigned char> bytes = painted.indexed
            ? core::EncodeIndexedBmp(painted.width, painted.height, painted.palette, painted.indices)
            : core::EncodeTrueColourBmp(painted.width, painted.height, painted.colours);
        core::WriteFileWhole(platform::FileSystemPath(path), bytes);
        // Tells the user what converting back takes and how exact it will be: the largest change
        // of a height and the number of cells changed.
        m_toolkit.showMessage(tr("%1 painted with the gradient. Convert it with maximum %2 and minimum %3 to get "
                                 "the heights back within %4 (the 256 levels move %5 cells).")
                                  .arg(QDir::toNativeSeparators(path))
                                  .arg(stats.highest)
                                  .arg(stats.lowest)
                                  .arg(painted.largestMove)
                                  .arg(painted.movedCells),
            this);
    } catch (const core::Error &error) {
        m_toolkit.showWarning(title, platform::ErrorReportText(platform::DesktopProgram::Viewer, error), this);
    } catch (const std::bad_alloc &) {
        m_toolkit.showWarning(title, tr("Cannot write %1: out of memory").arg(path), this);
    }
}

// The one place that brings the window into line with the stroke history. It runs on each
// historyChanged and is called directly after saving and discarding, and it may be called again at
// any time, as it works everything out from the tool's present state.
void ViewerWindow::showStrokes()
{
    const bool modified = m_sculpt->modified();
    if (!modified)
        m_document->setFollowing(true); // the heights are the file's again
    const QString undoName = m_sculpt->undoName();
    const QString redoName = m_sculpt->redoName();
    // An empty name means there is nothing to undo. Otherwise the name becomes part of the menu
    // text, so a stroke called Raise reads as Undo Raise.
    m_undoAction->setEnabled(!undoName.isEmpty());
    m_undoAction->setText(undoName.isEmpty() ? tr("&Undo") : tr("&Undo %1").arg(undoName));
    m_redoAction->setEnabled(!redoName.isEmpty());
    m_redoAction->setText(redoName.isEmpty() ? tr("&Redo") : tr("&Redo %1").arg(redoName));
    if (modified) {
        m_followText->setText(tr("Sculpted: changes of %1 on disk are not shown while the strokes are unsaved.")
                                  .arg(QFileInfo(m_document->path()).fileName()));
        // The whole matrix with the strokes applied is handed over, not the strokes themselves, so
        // offerRecovery can restore it without replaying anything.
        m_recovery->keep(m_document->matrix());
    } else {
        // Also reached when undoing leads back to the saved state, where there is nothing left to
        // recover.
        m_recovery->remove();
    }
    m_followBar->setVisible(modified);
    updateTitle();
}

// Ignoring the event is what keeps the window open after Cancel or a save that did not succeed.
void ViewerWindow::closeEvent(QCloseEvent *event)
{
    if (!mayLeaveStrokes(tr("Close"))) {
        event->ignore();
        return;
    }
    // An orderly end leaves no copy behind, so one found at the next start means that the viewer
    // did not end this way.
    m_recovery->remove();
    event->accept();
}

// Throws core::Error when the path is one of the files the present view was read from, the further
// sources of a mosaic included. chooseOutput calls it for an early message, and the save methods
// call it again because they take a path from any caller.
void ViewerWindow::refuseOverInput(const QString &path) const
{
    core::RefuseOutputOverInput(
        platform::FileSystemPath(path), m_mapSource->filesRead(platform::FileSystemPath(m_document->path())));
}

// Errors are left to the caller. The in-place branch of save writes without this method, because
// the check would refuse the document's own file.
void ViewerWindow::saveMatrix(const QString &path) const
{
    refuseOverInput(path);
    core::WriteMatrixFile(m_document->matrix(), platform::FileSystemPath(path));
}

// Returns the path to write, or an empty string when the user cancels, declines to replace a file,
// or picks a file this view reads. In the last case the warning has already been shown, so callers
// just return. Nothing is written here.
QString ViewerWindow::chooseOutput(
    const QString &title, const QString &start, const QString &filter, const QString &extension)
{
    platform::FileDialog dialog;
    dialog.setTitle(title);
    // The filter is a description and a pattern parted by a bar, as in "Height matrices
    // (*.mtx)|*.mtx".
    dialog.setFilter(filter + QLatin1Char('|') + QLatin1Char('*') + extension);
    dialog.setFileName(start);
    // The dialog asks nothing about an existing file: a file this view reads is refused with a
    // message first, and only another existing file is then a question.
    if (!m_toolkit.showSave(dialog, this))
        return {};
    QString path = dialog.fileName();
    // The ending is added before the checks, so that they test the name that will really be
    // written: region becomes region.mtx. A name with any ending of its own, such as region.v2, is
    // kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += extension;
    try {
        refuseOverInput(path);
    } catch (const core::Error &error) {
        m_toolkit.showWarning(title, platform::ErrorReportText(platform::DesktopProgram::Viewer, error), this);
        return {};
    }
    if (QFileInfo::exists(path) &&
        !m_toolkit.askYesNo(
            title, tr("%1 already exists. Do you want to replace it?").arg(QDir::toNativeSeparators(path)), this))
        return {};
    return path;
}

// Runs the import again from the source files into the path. The matrix shown plays no part, which
// is why chooseMapToPaint comes this way only without unsaved strokes.
void ViewerWindow::saveMap(const QString &path) const
{
    refuseOverInput(path);
    RunImport(m_mapSource->importSources(platform::FileSystemPath(m_document->path())), m_mapSource->importArguments(),
        platform::FileSystemPath(path));
}

void ViewerWindow::chooseMapToSave()
{
    const QFileInfo followed(m_document->path());
    const QString path = chooseOutput(tr("Save map as"),
        followed.absolutePath() + QLatin1Char('/') + followed.completeBaseName() + QStringLiteral(".bmp"),
        tr("Map pictures (*.bmp)"), QStringLiteral(".bmp"));
    if (path.isEmpty())
        return;
    try {
        saveMap(path);
    } catch (const core::Error &error) {
        m_toolkit.showWarning(tr("Save map as"), QString::fromUtf8(error.what()), this); // the core writes UTF-8
    }
}

// Writes a copy and nothing more: unlike save, the window stays with its present document and the
// strokes still count as unsaved.
void ViewerWindow::chooseMatrixToSave()
{
    const QFileInfo followed(m_document->path());
    const QString path = chooseOutput(tr("Save matrix as"),
        followed.absolutePath() + QLatin1Char('/') + followed.completeBaseName() +
            QString::fromLatin1(core::MatrixExtension),
        tr("Height matrices (*.mtx)"), QString::fromLatin1(core::MatrixExtension));
    if (path.isEmpty())
        return;
    try {
        saveMatrix(path);
    } catch (const core::Error &error) {
        m_toolkit.showWarning(
            tr("Save matrix as"), platform::ErrorReportText(platform::DesktopProgram::Viewer, error), this);
    } catch (const std::bad_alloc &) {
        m_toolkit.showWarning(tr("Save matrix as"), tr("Cannot write %1: out of memory").arg(path), this);
    }
}

// Without a converted map the marks are an empty list and the count is 0, which clears the marks
// of the map before and disables the action.
void ViewerWindow::showMapCells()
{
    const platform::ConvertedMap *map = m_mapSource->map();
    m_saveMatrixAction->setEnabled(m_document->hasMatrix());
    m_saveMapAction->setEnabled(m_document->hasMatrix());
    const int unmatched = map != nullptr ? map->unmatchedCells : 0;
    m_view->setMarkedCells(map != nullptr ? platform::UnmatchedCellMarks(*map) : std::vector<bool>());
    m_unmatchedAction->setEnabled(unmatched > 0);
    // On when unmatched cells appear; a user who turns it off keeps it off while they last.
    if (unmatched > 0 && m_shownUnmatched == 0)
        m_unmatchedAction->setChecked(true);
    // Remembered after the test above, which looks for the step from 0. A change from 0 to 12
    // switches the marks on, 12 to 7 leaves the user's choice alone, and a return to 0 makes the
    // next unmatched cells switch them on again.
    m_shownUnmatched = unmatched;
    // The document announces its matrix by itself; only the status line's count is new here.
    showMatrixStatus();
}

// Goes through the action, so its check mark, the view and the controls change together. Setting
// the state it already has emits no signal and does nothing.
void ViewerWindow::setThreeDView(bool on)
{
    m_threeDAction->setChecked(on);
}

void ViewerWindow::setExaggeration(double exaggeration)
{
    showExaggeration(exaggeration);
}

double ViewerWindow::exaggeration() const
{
    return m_view->exaggeration();
}

// The view has the last word on the value, so it is set first and then read back for both
// controls.
void ViewerWindow::showExaggeration(double exaggeration)
{
    m_view->setExaggeration(exaggeration);
    const double shown = m_view->exaggeration();
    // The controls would answer setValue with valueChanged and call this method again. At 1.0 the
    // slider stands at 371, and its signal would change the view to about 1.003. The blockers hold
    // until the method returns.
    const QSignalBlocker sliderBlocker(m_exaggerationSlider);
    const QSignalBlocker boxBlocker(m_exaggerationBox);
    m_exaggerationSlider->setValue(positionOf(shown));
    m_exaggerationBox->setValue(shown);
}

// The view takes the light as a whole, so both boxes are read whichever of them changed.
void ViewerWindow::showLight()
{
    m_view->setLight({double(m_lightAzimuthBox->value()), double(m_lightAltitudeBox->value())});
}

// The path is checked before the picture is drawn, so a refused one costs no rendering. The
// picture is rendered at the size asked for, whatever the size of the window, and errors are left
// to the caller.
void ViewerWindow::saveImage(const QString &path, QSize size) const
{
    refuseOverInput(path);
    platform::WriteFileWhole(path, platform::EncodePng(m_view->renderImage(size)));
}

// Asks for the file first and the size second; cancelling either ends quietly. The size offered is
// that of the view at present, so accepting it keeps the proportions seen.
void ViewerWindow::chooseImageToSave()
{
    const QString start =
        m_document->path().isEmpty() ? QDir::currentPath() : QFileInfo(m_document->path()).absolutePath();
    const QString path = chooseOutput(
        tr("Save image"), start + QStringLiteral("/view.png"), tr("PNG pictures (*.png)"), QStringLiteral(".png"));
    if (path.isEmpty())
        return;
    const platform::InputAnswer sizeText = m_toolkit.inputBox(tr("Size in pixels (width x height):"), tr("Save image"),
        this, QStringLiteral("%1x%2").arg(m_view->width()).arg(m_view->height()));
    if (!sizeText.accepted)
        return;
    // Spaces around the text are dropped before it is read. An entry such as 0x600 gives no size
    // and ends in the warning, without anything being drawn.
    const auto size = ParsePictureSize(sizeText.text.trimmed().toStdString());
    if (!size) {
        m_toolkit.showWarning(tr("Save image"),
            tr("\"%1\" is not a size: give it as width x height, for example 1920x1080, each side 1 to %2.")
                .arg(sizeText.text)
                .arg(MaximumPictureSide),
            this);
        return;
    }
    try {
        saveImage(path, QSize(size->width, size->height));
    } catch (const core::Error &error) {
        m_toolkit.showWarning(
            tr("Save image"), platform::ErrorReportText(platform::DesktopProgram::Viewer, error), this);
    } catch (const std::bad_alloc &) {
        m_toolkit.showWarning(tr("Save image"), tr("Cannot draw %1: out of memory").arg(path), this);
    }
}

QString ViewerWindow::message() const
{
    return m_message->isHidden() ? QString() : m_message->text();
}

QString ViewerWindow::emptyState() const
{
    return m_emptyState->isHidden() ? QString() : m_emptyState->text();
}

QString ViewerWindow::matrixStatus() const
{
    return m_matrixStatus->text();
}

QString ViewerWindow::matrixStatusShown() const
{
    return m_matrixStatus->shownText();
}

QString ViewerWindow::cursorStatus() const
{
    return m_cursorStatus->text();
}

// Qt delivers the drop only after the entry was accepted, so a drag without a local file is turned
// away here already.
void ViewerWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!firstLocalFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// Only the first local file is opened, and no further sources are passed, so several files dropped
// together do not become a mosaic. openFile may still ask about unsaved strokes and leave things
// as they are.
void ViewerWindow::dropEvent(QDropEvent *event)
{
    const QString path = firstLocalFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    openFile(path);
}

void ViewerWindow::chooseFile()
{
    const QString start =
        m_document->path().isEmpty() ? QDir::currentPath() : QFileInfo(m_document->path()).absolutePath();
    // Matrices and every picture format the map converter reads, as a map is any picture.
    const QString pictures = platform::PicturePatterns();
    // The picture patterns come parted by semicolons and the elevation patterns by spaces, which
    // decides the replacements in the filter below.
    const QString matricesAndMaps = QStringLiteral("*.mtx;") + pictures;
    // The formats the import reads, from its own table.
    const QString elevation = QString::fromStdString(dem::ElevationFilePatterns());
    platform::FileDialog dialog;
    dialog.setTitle(tr("Open height matrix or map"));
    // Each entry needs both forms: spaces in the description people read, semicolons in the
    // pattern the dialog applies. "*.mtx;*.bmp" is shown as "*.mtx *.bmp", and "*.tif *.hgt" is
    // applied as "*.tif;*.hgt". The QString copies are there because replace changes the string it
    // is called on.
    dialog.setFilter(
        tr("Height matrices and maps (%1)").arg(QString(matricesAndMaps).replace(QLatin1Char(';'), QLatin1Char(' '))) +
        QLatin1Char('|') + matricesAndMaps + QLatin1Char('|') + tr("Height matrices (*.mtx)") +
        QStringLiteral("|*.mtx|") + tr("Elevation data (%1)").arg(elevation) + QLatin1Char('|') +
        QString(elevation).replace(QLatin1Char(' '), QLatin1Char(';')) + QLatin1Char('|') + tr("All files (*)") +
        QStringLiteral("|*"));
    // The closing slash leaves the name part empty, so the dialog starts in the folder with no
    // file suggested.
    dialog.setFileName(start + QLatin1Char('/'));
    if (m_toolkit.showOpen(dialog, this))
        openFile(dialog.fileName());
}

// Runs at the start and on each matrixChanged. While strokes are unsaved the document is not
// following its file, so the changes strokes make do not pass for a fresh load; during save the
// flag m_keepStrokes gives the same protection.
void ViewerWindow::showMatrix()
{
    // A matrix from disk (the document follows the file) starts afresh: no strokes to undo.
    if (m_document->following() && !m_keepStrokes)
        m_sculpt->matrixLoaded();
    m_saveAction->setEnabled(m_document->hasMatrix());
    m_saveMatrixAction->setEnabled(m_document->hasMatrix());
    m_saveMapAction->setEnabled(m_document->hasMatrix());
    // An arriving matrix ends the waiting. Without one the empty state is left alone here, since
    // showError decides whether the file is awaited or faulty.
    if (m_document->hasMatrix())
        showEmptyState(false);
    if (m_document->hasMatrix())
        m_view->setMatrix(m_document->matrix());
    else
        m_view->clearMatrix();
    showMatrixStatus();
}

// Called for a new matrix and again when the map's cells arrive, because the unmatched count comes
// later than the matrix.
void ViewerWindow::showMatrixStatus()
{
    if (!m_document->hasMatrix()) {
        m_matrixStatus->setText(tr("No matrix loaded"));
        m_matrixStatus->setToolTip(QString());
        return;
    }
    const core::HeightMatrix &matrix = m_document->matrix();
    const core::HeightStatistics stats = core::StatisticsOf(matrix, core::ExportArea::Extent);
    QString status = tr("Width %1   Length %2   LastColumn %3   LastRow %4   lowest %5   highest %6")
                         .arg(matrix.Width)
                         .arg(matrix.Length)
                         .arg(matrix.LastColumn)
                         .arg(matrix.LastRow)
                         .arg(stats.lowest)
                         .arg(stats.highest);
    // Only a converted map has this field. One cell has a text of its own so that the grammar
    // fits.
    if (const platform::ConvertedMap *map = m_mapSource->map()) {
        status += ElidingLabel::FieldSeparator +
            (map->unmatchedCells == 0          ? tr("no unmatched cells")
                    : map->unmatchedCells == 1 ? tr("1 unmatched cell")
                                               : tr("%1 unmatched cells").arg(map->unmatchedCells));
    }
    if (render::CellSizeOf(matrix).fallback)
        status += ElidingLabel::FieldSeparator + tr("Width or Length not above 0: the 3D view takes 1 unit a cell");
    m_matrixStatus->setText(status);
    // The label may shorten the text to fit the window; the tool tip holds all of it.
    m_matrixStatus->setToolTip(status);
    // The height under a resting pointer may have changed with the matrix, and without a movement
    // no cellHovered would come to refresh it.
    showCursor(m_hovered.x(), m_hovered.y());
}

void ViewerWindow::showError(const QString &message)
{
    // A file that is not there yet is no error: nothing has written it so far.
    const bool waiting = !message.isEmpty() && !m_document->hasMatrix() && !QFileInfo(m_document->path()).exists();
    // Waiting needs all three: a message, no matrix and no file at the path. A file that exists
    // but cannot be read is shown as an error, and so is a file that vanished after its matrix had
    // loaded.
    showEmptyState(waiting);
    if (message.isEmpty() || waiting) {
        m_message->hide();
        m_message->clear();
        return;
    }
    // With a matrix still held the view goes on showing it, so a second line says that the picture
    // is older than the error.
    m_message->setText(m_document->hasMatrix() ? tr("%1\nShowing the last matrix that loaded.").arg(message) : message);
    m_message->show();
}

// The text is built on each showing, as the path may have changed since. All the parts are escaped
// because the label takes rich text, and they go into a single arg call, so a percent sign with a
// digit in the path is not taken for a place to fill.
void ViewerWindow::showEmptyState(bool shown)
{
    if (shown) {
        const QString path = QDir::toNativeSeparators(m_document->path());
        m_emptyState->setText(
            QStringLiteral("<p style='font-size:large'>%1</p><p>%2<br><b>%3</b></p><p>%4</p>")
                .arg(tr("No matrix to show yet").toHtmlEscaped(), tr("Waiting for the file").toHtmlEscaped(),
                    path.toHtmlEscaped(),
                    tr("It appears here by itself as soon as it exists: press the preview button (the head) in "
                       "Hillwright, or choose File \u25b8 Open to show another file.")
                        .toHtmlEscaped()));
    }
    // The two are switched in opposite directions, so one of them always takes up the space.
    m_emptyState->setVisible(shown);
    m_view->setVisible(!shown);
}

// Negative coordinates stand for no cell and clear the text. The position is remembered even then,
// so that the refresh from showMatrixStatus does not bring back a cell the pointer has left.
void ViewerWindow::showCursor(int x, int y)
{
    m_hovered = QPoint(x, y);
    if (x < 0 || y < 0 || !m_document->hasMatrix()) {
        m_cursorStatus->clear();
        return;
    }
    QString text = tr("%1, %2: %3").arg(x).arg(y).arg(m_document->matrix().cell(x, y));
    if (const platform::ConvertedMap *map = m_mapSource->map()) {
        // The map's cells are stored row after row, so x 3 and y 2 lie at 2 * MatrixSide + 3. Only
        // negative values were ruled out above: x and y have to lie within the matrix.
        const auto i = static_cast<std::size_t>(core::MatrixSide * y + x);
        const QString colour = QString::fromStdString(core::HtmlColour(map->colours[i]));
        // Two special values of the index tell why a cell has no entry in the gradient, so they
        // are tested before the number is shown as an index.
        const std::int16_t index = map->indices[i];
        text += QStringLiteral("   ") + colour + QLatin1Char(' ') +
            (index == platform::UnmatchedCell       ? tr("no match")
                    : index == platform::OutsideMap ? tr("outside the map")
                                                    : tr("index %1").arg(index));
    }
    m_cursorStatus->setText(text);
}

// Called whenever the path or the state of the strokes changes. A mosaic of three files with
// unsaved strokes reads "region.hgt + 2 more*" before the program's name.
void ViewerWindow::updateTitle()
{
    const QString path = m_document->path();
    // A star after the name while strokes are unsaved.
    QString name = QFileInfo(path).fileName();
    if (const std::size_t more = m_mapSource->moreSources().size(); more > 0)
        name = tr("%1 + %2 more").arg(name).arg(more); // a mosaic: its first source and how many others
    if (m_sculpt->modified())
        name += QStringLiteral("*");
    // Without a path there is no name to show, and the title is the program's alone.
    setWindowTitle(path.isEmpty() ? tr("Hillwright viewer") : tr("%1 - Hillwright viewer").arg(name));
    setWindowFilePath(path);
}

} // namespace viewer
