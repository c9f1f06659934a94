// MapWindow, the program's one window: the map surface, the four number boxes and three commands.
#pragma once

#include <QFont>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>

#include "platform/Dialogs.h"
#include "ui/SessionState.h"
#include "ui/TextBoxFields.h"

class QLineEdit;
class QPushButton;

namespace platform {
class MapSurface;
class Toolkit;
} // namespace platform

namespace ui {

// A fixed 255 x 102 window. The open button opens a map picture onto the map surface, the save
// button builds the height matrix and saves it under a name asked for, the preview button builds
// it and writes temp.mtx for the viewer. A command that fails reports the error and leaves the
// window running. The controls are those of WindowControls(), each carrying the object name the
// table gives it.
class MapWindow final : public QWidget {
    Q_OBJECT

public:
    // Lays the window out with its controls; toolkit shows its dialogs and names its program
    // folder, and must outlive the window. Shows nothing yet: start() does.
    explicit MapWindow(platform::Toolkit &toolkit, QWidget *parent = nullptr);
    ~MapWindow() override;

    // Start-up: reads gradient.pix from the program folder, clears the matrix, then shows the
    // window centred on its screen. When the gradient cannot be read, reports the error and
    // returns false with the window never shown.
    bool start();

    // Opens the map picture at path as the open button does with a file chosen in its dialog: the
    // path, made absolute, becomes the file name the dialog holds and starts from next time, and
    // the picture replaces the one on the map surface. A file that cannot be read as a picture is
    // ignored without a message, the surface keeping what it showed; running out of memory is
    // reported through the toolkit as any command's error is. Throws nothing.
    void openMapFile(const QString &path);

    // The run's matrix and gradient.
    const SessionState &session() const noexcept { return m_session; }

    // The font of every control: DejaVu Sans, small enough for each caption to fit its label.
    static QFont defaultFont();

    // How long the title names the file just saved before it shows the window's name again.
    static constexpr int SavedTitleMilliseconds = 4000;

private:
    void createControls();
    void openMap();
    void showHeldMap();
    void saveMatrix();
    void preview();
    void writeMatrix(const std::filesystem::path &path) const;
    void showSaved(const QString &path);
    void showTips();
    QString programPath(const QString &fileName) const;
    std::filesystem::path programFile(const QString &fileName) const;

    platform::Toolkit &m_toolkit;
    SessionState m_session;
    platform::FileDialog m_mapDialog; // the open dialog, remembering the last map chosen

    platform::MapSurface *m_mapSurface = nullptr;
    QLineEdit *m_maximumBox = nullptr;
    QLineEdit *m_minimumBox = nullptr;
    QLineEdit *m_widthBox = nullptr;
    QLineEdit *m_lengthBox = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_previewButton = nullptr;
    std::unique_ptr<TextBoxFields> m_fields;
    QString m_lastSaved; // the file the save button wrote last, empty before
    QTimer m_titleTimer; // brings the window's name back to the title after a save
};

} // namespace ui
