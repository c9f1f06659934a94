// The window end to end with Qt's own dialogs, answered inside their modal loops as a user would.
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include "UiFixture.h"
#include "core/HeightMatrix.h"
#include "platform/Languages.h"
#include "tests/support/InProcessBuild.h"

namespace uitest {
namespace {

using testsupport::ExpectedFile;
using ui::Role;

using RealDialogsTest = RealDialogsFixture;

TEST_F(RealDialogsTest, OpenDialogListsBitmapsFirstAndStartsFromTheHeldName)
{
    const QString map = WriteMap(file("map.bmp"), 10, 10, RampGreys);
    QFile(file("notes.txt")).open(QIODevice::WriteOnly);
    QFile(file("MAP2.BMP.txt")).open(QIODevice::WriteOnly);

    struct Seen {
        QStringList filters;
        QStringList listed;
        QString directory;
        QString typed;
    };
    const auto look = [](Seen &seen, QString folder) {
        return [&seen, folder](QWidget &widget) {
            auto &dialog = *qobject_cast<QFileDialog *>(&widget);
            seen.filters = dialog.nameFilters();
            seen.directory = dialog.directory().absolutePath();
            // What the name field shows; Qt offers no public reading of it.
            seen.typed = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            dialog.setDirectory(folder);
            auto *model = dialog.findChild<QFileSystemModel *>();
            const QModelIndex root = model->index(folder);
            // The model fills the folder from a worker thread; wait until it is listed.
            QTRY_VERIFY(model->rowCount(root) > 0);
            for (int row = 0; row < model->rowCount(root); ++row)
                seen.listed << model->index(row, 0, root).data().toString();
            dialog.reject();
        };
    };
    Seen first;
    click(Role::OpenButton, {look(first, m_folder.path())});
    // The bitmaps first, and selected; then every picture the loader reads, then all files.
    ASSERT_EQ(first.filters.size(), 3);
    EXPECT_EQ(first.filters[0], QStringLiteral("Графическая ч-б карта (*.bmp)"));
    EXPECT_TRUE(first.filters[1].startsWith(QStringLiteral("Все изображения (")));
    EXPECT_TRUE(first.filters[1].contains(QStringLiteral("*.png")));
    EXPECT_EQ(first.filters[2], QStringLiteral("Все файлы (*)"));
    EXPECT_EQ(first.listed, QStringList{QStringLiteral("map.bmp")});
    EXPECT_EQ(first.typed, QString());

    click(Role::OpenButton, {OpenFile(map)});
    Seen second;
    click(Role::OpenButton, {look(second, m_folder.path())});
    EXPECT_EQ(second.directory, QDir(m_folder.path()).absolutePath());
    EXPECT_EQ(second.typed, QStringLiteral("map.bmp"));
    EXPECT_EQ(second.listed, QStringList{QStringLiteral("map.bmp")});
}

// The open dialog's list in the window's Russian: a folder's size, type and date are shown whole,
// not cut to Qt's widths for English texts.
TEST_F(RealDialogsTest, OpenDialogShowsEachColumnWhole)
{
    WriteMap(file("map.bmp"), 10, 10, RampGreys);
    QDir(m_folder.path()).mkdir(QStringLiteral("maps"));
    const platform::Translations russian(platform::DesktopProgram::Window, platform::Language::Russian);
    std::vector<int> cut;
    click(Role::OpenButton, {[&](QWidget &widget) {
        auto &dialog = *qobject_cast<QFileDialog *>(&widget);
        dialog.setDirectory(m_folder.path());
        auto *model = dialog.findChild<QFileSystemModel *>();
        auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        const QModelIndex root = model->index(m_folder.path());
        QTRY_VERIFY(model->rowCount(root) == 2);
        // The room each cell asks of its column, as the list draws it; the list lays its columns
        // out after the model fills in.
        QStyleOptionViewItem option;
        option.initFrom(list);
        const auto findCut = [&] {
            cut.clear();
            for (int column = 1; column < list->header()->count(); ++column)
                for (int row = 0; row < model->rowCount(root); ++row) {
                    const QModelIndex cell = model->index(row, column, root);
                    if (list->header()->sectionSize(column) < list->itemDelegate()->sizeHint(option, cell).width())
                        cut.push_back(column);
                }
            return cut.empty();
        };
        (void)QTest::qWaitFor(findCut, 2000);
        dialog.reject();
    }});
    EXPECT_TRUE(cut.empty()) << "columns cut: " << ::testing::PrintToString(cut);
}

// Open, save, preview and a failing save, each through the dialog a user would answer.
TEST_F(RealDialogsTest, CarryTheCommandsThrough)
{
    // The second choice starts from the first one, held and selected in the dialog.
    click(Role::OpenButton, {OpenFile(WriteMap(file("first.bmp"), 71, 71, OtherGreys))});
    const QString map = WriteMap(file("map.bmp"), 71, 71, RampGreys);
    click(Role::OpenButton, {OpenFile(map)});
    EXPECT_EQ(mapSurface().colourAt(70, 70), ColourOf(RampGreys(70, 70)));

    click(Role::SaveButton, {TypeName(QStringLiteral("hill"))});
    const QByteArray expected = ExpectedFile({map}, {});
    EXPECT_EQ(ReadAll(file("hill.mtx")), expected);

    ShownMessage shown;
    QByteArray writtenWhenShown;
    click(Role::PreviewButton, {[&](QWidget &dialog) {
        writtenWhenShown = ReadAll(file("temp.mtx"));
        CloseMessage(shown)(dialog);
    }});
    EXPECT_EQ(writtenWhenShown, expected);
    EXPECT_EQ(shown.text, QStringLiteral("Runtime error 111 / Запустите файл preview.exe вручную"));
    EXPECT_EQ(shown.title, QStringLiteral("Hillwright"));
    EXPECT_EQ(shown.buttons, 1);
    EXPECT_FALSE(shown.hasIcon);

    widthBox().setText(QStringLiteral("abc"));
    // The reports below are read in the window's English, its translation of its Russian texts.
    const platform::Translations english(platform::DesktopProgram::Window, platform::Language::English);
    ShownMessage report;
    click(Role::SaveButton, {CloseMessage(report)});
    EXPECT_TRUE(report.text.startsWith(QStringLiteral("Error 13: Type mismatch\n\n"))) << report.text.toStdString();
    EXPECT_EQ(report.title, QStringLiteral("Hillwright"));
    EXPECT_EQ(report.buttons, 1);
    EXPECT_TRUE(m_window->isVisible());
}

} // namespace
} // namespace uitest
