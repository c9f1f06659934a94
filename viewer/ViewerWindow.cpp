// The viewer window: menus, drag and drop, messages and the status line around the height view.
#include "viewer/ViewerWindow.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/MatrixExport.h"
#include "viewer/HeightView.h"
#include "viewer/MatrixDocument.h"

namespace viewer {

namespace {

constexpr int ScaleSteps = 10;  // slider steps per unit of vertical scale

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

ViewerWindow::ViewerWindow(QWidget *parent)
    : QMainWindow(parent), m_document(new MatrixDocument(this))
{
    createCentralWidget();
    createMenus();
    createToolBar();
    createStatusBar();

    connect(m_document, &MatrixDocument::matrixChanged, this, &ViewerWindow::showMatrix);
    connect(m_document, &MatrixDocument::errorChanged, this, &ViewerWindow::showError);
    connect(m_view, &HeightView::cellHovered, this, &ViewerWindow::showCursor);

    setAcceptDrops(true);
    showMatrix();
    updateTitle();
    resize(800, 760);
}

void ViewerWindow::createCentralWidget()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_message = new QLabel(central);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setStyleSheet(QStringLiteral("QLabel { background: #7a2e2e; color: white; padding: 6px 10px; }"));
    m_message->hide();
    m_view = new HeightView(central);
    layout->addWidget(m_message);
    layout->addWidget(m_view, 1);
    setCentralWidget(central);
}

void ViewerWindow::createMenus()
{
    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    QAction *openAction = fileMenu->addAction(tr("&Open..."), this, &ViewerWindow::chooseFile);
    openAction->setShortcut(QKeySequence::Open);
    QAction *reloadAction = fileMenu->addAction(tr("&Reload"), m_document, &MatrixDocument::reload);
    reloadAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    fileMenu->addSeparator();
    QAction *quitAction = fileMenu->addAction(tr("&Quit"), this, &QWidget::close);
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *viewMenu = menuBar()->addMenu(tr("&View"));
    m_isometricAction = viewMenu->addAction(tr("&3D view"));
    m_isometricAction->setCheckable(true);
    m_isometricAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_3));
    connect(m_isometricAction, &QAction::toggled, this, [this](bool on) {
        m_view->setMode(on ? HeightView::Mode::Isometric : HeightView::Mode::Relief);
        m_scaleSlider->setEnabled(on);
    });
}

void ViewerWindow::createToolBar()
{
    QToolBar *toolBar = addToolBar(tr("View"));
    toolBar->setMovable(false);
    toolBar->addAction(m_isometricAction);
    toolBar->addSeparator();
    toolBar->addWidget(new QLabel(tr("Vertical scale "), toolBar));
    m_scaleSlider = new QSlider(Qt::Horizontal, toolBar);
    m_scaleSlider->setRange(0, 4 * ScaleSteps);
    m_scaleSlider->setValue(ScaleSteps);
    m_scaleSlider->setMaximumWidth(180);
    m_scaleSlider->setEnabled(false);
    m_scaleSlider->setToolTip(tr("Height of the 3D view"));
    toolBar->addWidget(m_scaleSlider);
    connect(m_scaleSlider, &QSlider::valueChanged, this,
            [this](int value) { m_view->setVerticalScale(value / double(ScaleSteps)); });
}

void ViewerWindow::createStatusBar()
{
    m_matrixStatus = new QLabel(this);
    m_cursorStatus = new QLabel(this);
    m_cursorStatus->setMinimumWidth(140);
    m_cursorStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->addWidget(m_matrixStatus, 1);
    statusBar()->addPermanentWidget(m_cursorStatus);
}

ViewerWindow::~ViewerWindow() = default;

void ViewerWindow::openFile(const QString &path)
{
    m_document->open(path);
    updateTitle();
}

void ViewerWindow::setIsometric(bool on)
{
    m_isometricAction->setChecked(on);
}

void ViewerWindow::setVerticalScale(double scale)
{
    m_scaleSlider->setValue(qRound(scale * ScaleSteps));
}

QString ViewerWindow::message() const
{
    return m_message->isHidden() ? QString() : m_message->text();
}

QString ViewerWindow::matrixStatus() const
{
    return m_matrixStatus->text();
}

QString ViewerWindow::cursorStatus() const
{
    return m_cursorStatus->text();
}

void ViewerWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!firstLocalFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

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
    const QString start = m_document->path().isEmpty() ? QDir::currentPath() : QFileInfo(m_document->path()).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open height matrix"), start,
                                                      tr("Height matrices (*.mtx);;All files (*)"));
    if (!path.isEmpty())
        openFile(path);
}

void ViewerWindow::showMatrix()
{
    if (!m_document->hasMatrix()) {
        m_view->clearMatrix();
        m_matrixStatus->setText(tr("No matrix loaded"));
        return;
    }
    const core::HeightMatrix &matrix = m_document->matrix();
    m_view->setMatrix(matrix);
    const core::HeightStatistics stats = core::StatisticsOf(matrix, core::ExportArea::Extent);
    m_matrixStatus->setText(tr("Width %1   Length %2   LastColumn %3   LastRow %4   lowest %5   highest %6")
                                .arg(matrix.Width)
                                .arg(matrix.Length)
                                .arg(matrix.LastColumn)
                                .arg(matrix.LastRow)
                                .arg(stats.lowest)
                                .arg(stats.highest));
    showCursor(m_hovered.x(), m_hovered.y());
}

void ViewerWindow::showError(const QString &message)
{
    if (message.isEmpty()) {
        m_message->hide();
        m_message->clear();
        return;
    }
    m_message->setText(m_document->hasMatrix() ? tr("%1\nShowing the last matrix that loaded.").arg(message) : message);
    m_message->show();
}

void ViewerWindow::showCursor(int x, int y)
{
    m_hovered = QPoint(x, y);
    if (x < 0 || y < 0 || !m_document->hasMatrix()) {
        m_cursorStatus->clear();
        return;
    }
    m_cursorStatus->setText(tr("%1, %2: %3").arg(x).arg(y).arg(m_document->matrix().cell(x, y)));
}

void ViewerWindow::updateTitle()
{
    const QString path = m_document->path();
    setWindowTitle(path.isEmpty() ? tr("Hillwright viewer")
                                  : tr("%1 - Hillwright viewer").arg(QFileInfo(path).fileName()));
    setWindowFilePath(path);
}

} // namespace viewer
