// The viewer's Sculpt menu and tool bars.
#include "viewer/SculptPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>

#include <limits>

#include "core/Brush.h"
#include "viewer/SculptTool.h"

namespace viewer {

// Builds the Sculpt menu and two rows of tool bars, and keeps them in step with the tool, which
// owns the settings. User input goes from a control to one of the tool's setters; the tool's
// settingsChanged then leads to showSettings, which rewrites the controls from the tool's values.
// That way a change made elsewhere, such as a radius stepped by a key, shows here too. Sculpting
// on and off travels the same round trip through sculptingChanged. The controls are filled and
// ranged before they are connected, and one direct call to showSettings gives them their first
// values.
SculptPanel::SculptPanel(QMainWindow &window, SculptTool &tool) : QObject(&window), m_tool(tool)
{
    QMenu *menu = window.menuBar()->addMenu(tr("&Sculpt"));
    m_sculptAction = menu->addAction(tr("S&culpt"));
    m_sculptAction->setCheckable(true);
    m_sculptAction->setShortcut(QKeySequence(Qt::Key_B));
    m_sculptAction->setToolTip(tr("Shape the heights with the left button, in the relief and in 3D (B); the "
                                  "3D view then turns with the middle button or Alt + left"));
    connect(m_sculptAction, &QAction::toggled, &m_tool, &SculptTool::setSculpting);
    // The two connections form a loop that stops by itself: setSculpting returns when the state is
    // unchanged, and setChecked emits nothing when the action is already in that state.
    connect(&m_tool, &SculptTool::sculptingChanged, m_sculptAction, &QAction::setChecked);
    QAction *leave = menu->addAction(tr("&Leave sculpting"), &m_tool, [this] { m_tool.setSculpting(false); });
    leave->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape also cancels a reading under way: each action takes it only while it has work.
    leave->setEnabled(false);
    // Starts disabled to match a tool that is not sculpting, then follows the tool, so Escape is
    // free again as soon as sculpting ends, whichever way it ended.
    connect(&m_tool, &SculptTool::sculptingChanged, leave, &QAction::setEnabled);
    menu->addSeparator();

    // Indexed by the number of the core::BrushTool, so the texts must stay in the order of that
    // enum, with one for each tool.
    const QString tips[] = {
        tr("Raise the ground under the brush (Ctrl held: lower)"),
        tr("Lower the ground under the brush (Ctrl held: raise)"),
        tr("Smooth: move each cell toward the mean of its neighbours (Shift held with any tool)"),
        tr("Flatten toward the height under the stroke's first dab: both ways, filling valleys only or "
           "trimming hills only"),
        tr("Set height: move cells toward the height typed beside"),
        tr("Noise: add a rough pattern, the same for each stroke again after undo"),
    };
    auto *group = new QActionGroup(this);
    for (int k = 0; k < core::BrushToolCount; ++k) {
        const auto brush = static_cast<core::BrushTool>(k);
        QAction *action = menu->addAction(SculptTool::toolName(brush));
        action->setCheckable(true);
        // Tool k gets the digit k + 1, as its tool tip says: k = 2 gives Key_3 and " (3)".
        action->setShortcut(QKeySequence(Qt::Key_1 + k));
        action->setToolTip(tips[k] + QStringLiteral(" (%1)").arg(k + 1));
        action->setActionGroup(group);
        // Listens to triggered, not toggled: showSettings checks these actions from code, which
        // emits toggled alone, so merely showing the current tool cannot switch sculpting on.
        connect(action, &QAction::triggered, &m_tool, [this, brush] {
            m_tool.setTool(brush);
            m_tool.setSculpting(true);
        });
        m_toolActions[k] = action;
    }
    menu->addSeparator();
    QAction *larger = menu->addAction(tr("&Larger brush"), &m_tool, [this] { m_tool.growRadius(1); });
    larger->setShortcut(QKeySequence(Qt::Key_BracketRight));
    QAction *smaller = menu->addAction(tr("&Smaller brush"), &m_tool, [this] { m_tool.growRadius(-1); });
    smaller->setShortcut(QKeySequence(Qt::Key_BracketLeft));

    window.addToolBarBreak();
    QToolBar *tools = window.addToolBar(tr("Sculpt"));
    tools->setMovable(false);
    tools->addAction(m_sculptAction);
    tools->addSeparator();
    // The same QAction objects serve menu and tool bar, so the checked state needs setting in one
    // place only.
    for (QAction *action : m_toolActions)
        tools->addAction(action);

    window.addToolBarBreak();
    QToolBar *brush = window.addToolBar(tr("Brush"));
    brush->setMovable(false);
    brush->addWidget(new QLabel(tr("Size "), brush));
    m_radius = new QDoubleSpinBox(brush);
    m_radius->setRange(core::MinimumBrushRadius, core::MaximumBrushRadius);
    m_radius->setDecimals(1);
    m_radius->setSingleStep(0.5);
    // Without this, typing 25 would first send 2 to the tool, and showSettings would rewrite the
    // box in the middle of the typing.
    m_radius->setKeyboardTracking(false);
    m_radius->setToolTip(tr("Radius of the brush in cells, 0.5 to 35 ([ and ], Ctrl + wheel)"));
    brush->addWidget(m_radius);
    brush->addWidget(new QLabel(tr("  Strength "), brush));
    m_strength = new QDoubleSpinBox(brush);
    m_strength->setKeyboardTracking(false);
    brush->addWidget(m_strength);
    m_falloff = new QComboBox(brush);
    // The index of an entry is cast straight to core::BrushFalloff, so the order here must be that
    // of the enum; the same holds for the entries of m_form and core::FlattenForm.
    m_falloff->addItems({tr("Smooth edge"), tr("Linear edge"), tr("Hard edge")});
    m_falloff->setToolTip(tr("How the brush's effect fades from its centre to its rim"));
    brush->addWidget(m_falloff);
    m_form = new QComboBox(brush);
    m_form->addItems({tr("Both ways"), tr("Fill only"), tr("Cut only")});
    m_form->setToolTip(tr("Flatten: raise and lower, only raise what lies below (fill valleys) or only lower "
                          "what lies above (trim hills)"));
    brush->addWidget(m_form);
    m_target = new QSpinBox(brush);
    m_target->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_target->setKeyboardTracking(false);
    m_target->setPrefix(tr("to "));
    m_target->setToolTip(tr("Set height: the height cells move toward"));
    brush->addWidget(m_target);

    // Connected only after the ranges and entries are set: adding the first entry to an empty
    // combo box moves its index from -1 to 0, which would otherwise overwrite the tool's own
    // setting.
    connect(m_radius, &QDoubleSpinBox::valueChanged, &m_tool, &SculptTool::setRadius);
    // One box edits two separate settings. The tool in use at the moment of the change decides
    // which of them gets the value.
    connect(m_strength, &QDoubleSpinBox::valueChanged, &m_tool, [this](double value) {
        if (core::StrengthIsHeight(m_tool.tool()))
            m_tool.setHeightStrength(value);
        else
            m_tool.setShareStrength(value);
    });
    connect(m_falloff, &QComboBox::currentIndexChanged, &m_tool,
        [this](int index) { m_tool.setFalloff(static_cast<core::BrushFalloff>(index)); });
    connect(m_form, &QComboBox::currentIndexChanged, &m_tool,
        [this](int index) { m_tool.setFlattenForm(static_cast<core::FlattenForm>(index)); });
    connect(m_target, &QSpinBox::valueChanged, &m_tool, [this](int value) { m_tool.setTargetHeight(value); });
    connect(&m_tool, &SculptTool::settingsChanged, this, &SculptPanel::showSettings);
    showSettings();
}

void SculptPanel::showSettings()
{
    // Blocks the boxes' signals while they are rewritten. Otherwise, going from a height strength
    // of 500 to a share tool, setRange would clip the box to 100, and that 100 would be stored as
    // the share before the tool's real share was read.
    const QSignalBlocker radiusBlocker(m_radius);
    const QSignalBlocker strengthBlocker(m_strength);
    const QSignalBlocker falloffBlocker(m_falloff);
    const QSignalBlocker formBlocker(m_form);
    const QSignalBlocker targetBlocker(m_target);
    const core::BrushTool brush = m_tool.tool();
    // The action group is exclusive, so checking this action unchecks the one before.
    m_toolActions[static_cast<int>(brush)]->setChecked(true);
    m_radius->setValue(m_tool.radius());
    if (core::StrengthIsHeight(brush)) {
        // The range and decimals come before the value, because setValue clips and rounds to those
        // in force: a height of 250 would become 100 under the range of the shares.
        m_strength->setRange(0.0, 1e9);
        m_strength->setDecimals(2);
        m_strength->setSuffix(QString());
        // An arrow click moves by a quarter of the present height, 40 giving steps of 10. The
        // floor of 0.01, the smallest step two decimals can show, keeps the arrows working at a
        // height of 0.
        m_strength->setSingleStep(std::max(0.01, m_tool.heightStrength() / 4.0));
        m_strength->setValue(m_tool.heightStrength());
        m_strength->setToolTip(tr("The height a dab adds at its centre, in the matrix's units"));
    } else {
        m_strength->setRange(0.0, 100.0);
        // Rounds the display only: with signals blocked, a share of 33.4 shows as 33 and stays
        // 33.4 in the tool.
        m_strength->setDecimals(0);
        m_strength->setSuffix(QStringLiteral(" %"));
        m_strength->setSingleStep(5.0);
        m_strength->setValue(m_tool.shareStrength());
        m_strength->setToolTip(tr("How far a dab moves a cell toward its target at the brush's centre"));
    }
    m_falloff->setCurrentIndex(static_cast<int>(m_tool.falloff()));
    m_form->setCurrentIndex(static_cast<int>(m_tool.flattenForm()));
    m_form->setEnabled(brush == core::BrushTool::Flatten);
    m_target->setValue(m_tool.targetHeight());
    m_target->setEnabled(brush == core::BrushTool::SetHeight);
}

} // namespace viewer
