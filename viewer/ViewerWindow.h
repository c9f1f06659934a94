// The viewer's main window: the height view, its File and View menus, the message line and the status line.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <filesystem>
#include <memory>
#include <vector>

#include "viewer/MapSource.h"

class QAction;
class QDoubleSpinBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace platform {
class Toolkit;
} // namespace platform

namespace viewer {

class ElidingLabel;
class HeightView;
class MatrixDocument;
class SculptPanel;
class SculptRecovery;
class SculptTool;

// Returns where the viewer first opens on a screen whose free area is available: its preferred
// 900 x 780 frame, made smaller to fit that area and never smaller than minimum, centred on it.
// Throws nothing.
QRect FirstGeometry(const QRect &available, QSize minimum);

class ViewerWindow final : public QMainWindow {
    Q_OBJECT

public:
    // The smallest size at which every control stays usable.
    static constexpr QSize MinimumSize{560, 420};

    // Asks for files, names and confirmations through Qt's own dialogs.
    explicit ViewerWindow(QWidget *parent = nullptr);
    // Asks through toolkit, which must outlive the window (the tests answer from a script).
    explicit ViewerWindow(platform::Toolkit &toolkit, QWidget *parent = nullptr);
    ~ViewerWindow() override;

    // Shows the matrix file, or the map picture converted in memory, at path and follows its
    // changes on disk. With unsaved strokes it first asks whether to save them, discard them or
    // stay (then nothing is opened, and false returned). Strokes kept from a run that ended
    // without saving them are offered back. moreSources: elevation data shown with path as one
    // mosaic, any one of them changing imported again (none: path alone, as File > Open opens).
    bool openFile(const QString &path, std::vector<std::filesystem::path> moreSources = {});
    // File > Save: writes the heights shown, strokes included, into the .mtx file open (its
    // header and any bytes after the matrix kept), or for a map or elevation data into a .mtx
    // file asked for, which is then the file shown. Returns whether they were written.
    bool save();
    // Writes the matrix shown to path as a .mtx file. Throws core::Error naming the file and the
    // reason; core::OutputIsInputError when path is a file the view reads (the file shown, the
    // gradient in use), however it is named.
    void saveMatrix(const QString &path) const;
    // Writes the elevation data shown, imported again, as a map picture (.bmp) painted with the
    // gradient. Throws core::Error with the import's reason; core::OutputIsInputError as
    // saveMatrix.
    void saveMap(const QString &path) const;

    void setThreeDView(bool on);
    // Heights of the 3D view times this over their true scale, 0.1 to 50; the slider and the
    // number box follow.
    void setExaggeration(double exaggeration);
    double exaggeration() const;
    // Writes the current view, drawn at size, to path as PNG. Throws platform::ExportError
    // naming the file and the reason when it cannot be written, core::OutputIsInputError (and
    // writes nothing) when path is a file the view reads.
    void saveImage(const QString &path, QSize size) const;

    MatrixDocument &document() noexcept { return *m_document; }
    SculptTool &sculpt() noexcept { return *m_sculpt; }
    SculptPanel &sculptPanel() noexcept { return *m_sculptPanel; }
    SculptRecovery &recovery() noexcept { return *m_recovery; }
    // The bar above the view while strokes keep the file on disk from being followed; empty when
    // not shown.
    QString followBarText() const;
    // Its button: forgets the strokes and shows the file on disk again.
    void discardStrokes();
    // The warning across the view while the copy of unsaved strokes kept against a crash cannot
    // be written (the reason, the file or folder at fault); empty when not shown.
    QString recoveryWarning() const;
    MapSource &mapSource() noexcept { return *m_mapSource; }
    // View > Unmatched colours: the layer marking a map's cells whose colour the gradient lacks.
    QAction *unmatchedColoursAction() const noexcept { return m_unmatchedAction; }
    HeightView &view() noexcept { return *m_view; }
    // The message shown above the view when the latest load failed; empty when none is shown.
    QString message() const;
    // What the view area shows while the file followed does not exist yet: the file's path and
    // how to make it appear; empty when the view shows a matrix or an error.
    QString emptyState() const;
    // The status line's matrix part: header fields and the extent's lowest and highest height,
    // whole (matrixStatusShown() is what its width lets it show).
    QString matrixStatus() const;
    QString matrixStatusShown() const;
    // The status line's cursor part: "x, y: height", empty when the mouse is over no cell; for a
    // map followed by the pixel's colour and its gradient index, "no match" or "outside the map".
    QString cursorStatus() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    ViewerWindow(std::unique_ptr<platform::Toolkit> ownToolkit, platform::Toolkit *toolkit, QWidget *parent);
    void createCentralWidget();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void chooseFile();
    // Throws core::OutputIsInputError when path is a file this view reads.
    void refuseOverInput(const QString &path) const;
    // Asks for a file to write; returns it, or empty when cancelled, refused (a file this view
    // reads: an error message) or an existing file the user keeps.
    QString chooseOutput(const QString &title, const QString &start, const QString &filter, const QString &extension);
    void chooseImageToSave();
    void chooseMatrixToSave();
    void chooseMapToSave();
    void showMapCells();
    void showExaggeration(double exaggeration);
    void showLight();
    void showMatrix();
    void showMatrixStatus();
    void showError(const QString &message);
    void showEmptyState(bool shown);
    void showCursor(int x, int y);
    void updateTitle();
    // Asks Save / Discard / Cancel when there are unsaved strokes; returns whether to go on.
    bool mayLeaveStrokes(const QString &title);
    void reloadFile();
    void showStrokes();
    void offerRecovery();
    void showRecoveryFailure(const QString &failure);
    void chooseMapToPaint();

    std::unique_ptr<platform::Toolkit> m_ownToolkit; // when the window asks through Qt's dialogs
    platform::Toolkit &m_toolkit;
    MatrixDocument *m_document = nullptr;
    MapSource *m_mapSource = nullptr;
    QAction *m_unmatchedAction = nullptr;
    QAction *m_saveMatrixAction = nullptr;
    QAction *m_saveMapAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    SculptTool *m_sculpt = nullptr;
    SculptPanel *m_sculptPanel = nullptr;
    SculptRecovery *m_recovery = nullptr;
    QWidget *m_followBar = nullptr;
    QLabel *m_followText = nullptr;
    QLabel *m_recoveryWarning = nullptr;
    bool m_keepStrokes = false; // the next matrix from disk keeps the strokes (a save as .mtx)
    int m_shownUnmatched = 0;   // the unmatched cells of the map last shown, 0 for a matrix
    HeightView *m_view = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_emptyState = nullptr;
    ElidingLabel *m_matrixStatus = nullptr;
    QLabel *m_cursorStatus = nullptr;
    QSlider *m_exaggerationSlider = nullptr;
    QDoubleSpinBox *m_exaggerationBox = nullptr;
    QSpinBox *m_lightAzimuthBox = nullptr;
    QSpinBox *m_lightAltitudeBox = nullptr;
    QAction *m_threeDAction = nullptr;
    QAction *m_wireframeAction = nullptr;
    QPoint m_hovered{-1, -1};
};

} // namespace viewer
