// The viewer's main window: the height view, its File and View menus, the message line and the status line.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QString>

class QAction;
class QLabel;
class QSlider;

namespace viewer {

class HeightView;
class MatrixDocument;

class ViewerWindow final : public QMainWindow {
    Q_OBJECT

public:
    explicit ViewerWindow(QWidget *parent = nullptr);
    ~ViewerWindow() override;

    // Shows the matrix file at path and follows its changes on disk.
    void openFile(const QString &path);

    void setIsometric(bool on);
    // Vertical scale of the 3D view, 0.0 to 4.0 in steps of 0.1.
    void setVerticalScale(double scale);

    MatrixDocument &document() noexcept { return *m_document; }
    HeightView &view() noexcept { return *m_view; }
    // The message shown above the view when the latest load failed; empty when none is shown.
    QString message() const;
    // The status line's matrix part: header fields and the extent's lowest and highest height.
    QString matrixStatus() const;
    // The status line's cursor part: "x, y: height", empty when the mouse is over no cell.
    QString cursorStatus() const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createCentralWidget();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void chooseFile();
    void showMatrix();
    void showError(const QString &message);
    void showCursor(int x, int y);
    void updateTitle();

    MatrixDocument *m_document = nullptr;
    HeightView *m_view = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_matrixStatus = nullptr;
    QLabel *m_cursorStatus = nullptr;
    QSlider *m_scaleSlider = nullptr;
    QAction *m_isometricAction = nullptr;
    QPoint m_hovered{-1, -1};
};

} // namespace viewer
