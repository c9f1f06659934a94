// The viewer's Sculpt menu and tool bars: sculpting on and off, the six tools, the brush's size,
// strength and falloff, Flatten's form and Set height's height, with their keys.
#pragma once

#include <QObject>

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QMainWindow;
class QMenu;
class QSpinBox;

namespace viewer {

class SculptTool;

class SculptPanel final : public QObject {
    Q_OBJECT

public:
    // Adds the Sculpt menu to window's menu bar and its tool bars below the others; window and
    // tool must outlive the panel.
    SculptPanel(QMainWindow &window, SculptTool &tool);

    QAction *sculptAction() const noexcept { return m_sculptAction; }
    QAction *toolAction(int index) const noexcept { return m_toolActions[index]; }
    QDoubleSpinBox *radiusBox() const noexcept { return m_radius; }
    QDoubleSpinBox *strengthBox() const noexcept { return m_strength; }

private:
    void showSettings();

    SculptTool &m_tool;
    QAction *m_sculptAction = nullptr;
    QAction *m_toolActions[6] = {};
    QDoubleSpinBox *m_radius = nullptr;
    QDoubleSpinBox *m_strength = nullptr;
    QComboBox *m_falloff = nullptr;
    QComboBox *m_form = nullptr;
    QSpinBox *m_target = nullptr;
};

} // namespace viewer
