// The viewer on a map picture: its heights are the bytes hillwright-cli convert writes, a save
// of the map shows at once, the layer marks exactly the cells whose colour the gradient lacks,
// the hover readout names colour and index, and Save matrix as writes the converter's file.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/Errors.h"
#include "core/FileIdentity.h"
#include "core/HeightMatrix.h"
#include "platform/FileSystemPath.h"
#include "platform/MapConversion.h"
#include "tests/support/MatrixBytes.h"
#include "tests/support/SymbolicLinks.h"
#include "viewer/HeightView.h"
#include "viewer/MatrixDocument.h"
#include "viewer/ViewerWindow.h"

namespace {

// The window and the converter are given this same gradient, so a difference between their bytes
// cannot come from different colour tables.
const QString Gradient = QStringLiteral(HILLWRIGHT_SOURCE_DIR "/data/gradient.pix");

// A map of greys (grey k is index k of the shipped ramp) with off-grey strays every 7th pixel
// of the seed's pattern; width x height pixels.
bool stray(int x, int y, int seed)
{
    // Along a row the strays are 7 pixels apart, and each row down shifts them by 3. With seed 0,
    // (0, 0) and (4, 1) are strays (0 and 4 + 3 = 7), while (1, 0) is not.
    return (x + 3 * y + seed) % 7 == 0;
}

QString writeMap(const QString &path, int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The modulus keeps the grey in a byte: at (59, 49) with seed 0 the sum is 118 + 147 =
            // 265, which wraps to 9.
            const int grey = (2 * x + 3 * y + seed) % 256;
            // Red 10 and green 200 differ, so a stray is never a grey. Blue 30 + x gives each
            // column its own stray colour and stays in a byte for maps up to 71 wide.
            image.setPixel(x, y, stray(x, y, seed) ? qRgb(10, 200, 30 + x) : qRgb(grey, grey, grey));
        }
    }
    // Saved beside and renamed over, as editors save.
    const QString part = path + QStringLiteral(".part");
    // std::filesystem's rename replaces the old file on Windows too, as POSIX rename does.
    const bool saved = image.save(part, "BMP");
    std::error_code error;
    if (saved)
        std::filesystem::rename(platform::FileSystemPath(part), platform::FileSystemPath(path), error);
    // A failed save skips the rename and leaves error clear, so both have to be tested. qFatal
    // ends the whole program, since no test can go on without its map.
    if (!saved || error)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// What hillwright-cli convert writes for the map with these texts.
QByteArray converted(const QString &map, const QString &folder, const QStringList &texts)
{
    // Each call with the same folder overwrites this file, so the bytes are read back before
    // returning.
    const QString out = folder + QStringLiteral("/converted.mtx");
    QProcess process;
    process.start(QStringLiteral(HILLWRIGHT_CLI),
        QStringList{QStringLiteral("convert"), map, QStringLiteral("-o"), out, QStringLiteral("--gradient"), Gradient} +
            texts);
    // waitForFinished is also false when the program could not be started or runs past 60 seconds.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("convert failed: %s", process.readAllStandardError().constData());
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using testsupport::BytesOf;

std::vector<bool> expectedMarks(int width, int height, int seed)
{
    // Every cell starts unmarked, so cells to the right of or below a map smaller than 71 x 71
    // stay false. Cells go row by row, 71 to a row: (4, 1) is index 75. Width and height must not
    // exceed 71.
    std::vector<bool> marks(core::CellCount);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            marks[static_cast<std::size_t>(71 * y + x)] = stray(x, y, seed);
    return marks;
}

} // namespace

class MapViewTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function, and a failed check here skips that test.
    void init()
    {
        QVERIFY(m_folder.isValid());
        m_map = m_folder.filePath(QStringLiteral("map.bmp"));
    }

    void heightsAreConvertsBytesAndFollowEverySave()
    {
        writeMap(m_map, 60, 50, 0);
        // The same three values go to the converter as options and to the window as settings
        // fields; the two lists must be changed together.
        const QStringList texts = {
            QStringLiteral("--max=-1000"), QStringLiteral("--min=12.5"), QStringLiteral("--width=123")};
        viewer::ViewerWindow window;
        viewer::MapSettings settings;
        settings.gradient = Gradient.toStdString();
        settings.fields.maximum = "-1000";
        settings.fields.minimum = "12.5";
        settings.fields.width = "123";
        window.mapSource().setSettings(settings);
        window.openFile(m_map);
        QVERIFY2(window.message().isEmpty(), qPrintable(window.message()));
        QCOMPARE(BytesOf(window.document().matrix()), converted(m_map, m_folder.path(), texts));
        QCOMPARE(BytesOf(window.view().matrix()), BytesOf(window.document().matrix()));

        // Saved again with other pixels: the view follows, still equal to a fresh convert.
        writeMap(m_map, 71, 71, 3);
        const QByteArray expected = converted(m_map, m_folder.path(), texts);
        // The window learns of the save only while events are processed, which this waiting
        // comparison does; a plain comparison would still see the old heights.
        QTRY_COMPARE_WITH_TIMEOUT(BytesOf(window.view().matrix()), expected, 3000);
        // The marks are waited for separately, as they need not arrive together with the heights.
        QTRY_COMPARE(window.view().markedCells(), expectedMarks(71, 71, 3));

        // A save that is no picture: reported, the last heights stay.
        QFile broken(m_map);
        // This truncates the file in place, where writeMap renames a new one over it, so both ways
        // of saving are exercised.
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a picture at all");
        broken.close();
        QTRY_VERIFY_WITH_TIMEOUT(!window.message().isEmpty(), 3000);
        QCOMPARE(BytesOf(window.view().matrix()), expected);
    }

    void layerMarksExactlyTheUnmatchedCells()
    {
        writeMap(m_map, 60, 50, 0);
        viewer::ViewerWindow window;
        window.mapSource().setSettings({Gradient.toStdString(), {}});
        window.openFile(m_map);
        const std::vector<bool> marks = expectedMarks(60, 50, 0);
        const auto count = static_cast<int>(std::count(marks.begin(), marks.end(), true));
        QTRY_COMPARE(window.view().markedCells(), marks);
        QVERIFY(window.unmatchedColoursAction()->isEnabled());
        QVERIFY(window.unmatchedColoursAction()->isChecked());
        QVERIFY(window.view().marksShown());
        QVERIFY2(window.matrixStatus().contains(QStringLiteral("%1 unmatched cells").arg(count)),
            qPrintable(window.matrixStatus()));

        // Drawn on exactly those cells: a mark crosses its cell's centre. (The 60 x 50 map's
        // cells are of its Width over 60 columns by its Length over 50 rows: not square.)
        const auto markedAt = [&window](int x, int y) {
            const QImage image = window.view().renderImage(QSize(710, 710));
            const QRect relief = viewer::HeightView::reliefRectIn(QSize(710, 710), window.view().matrix());
            const QColor colour = image.pixelColor(static_cast<int>(relief.left() + (x + 0.5) * relief.width() / 71),
                static_cast<int>(relief.top() + (y + 0.5) * relief.height() / 71));
            return colour.red() > 200 && colour.green() < 80 && colour.blue() > 100 && colour.blue() < 220;
        };
        QVERIFY(markedAt(0, 0)); // stray: (0 + 0) % 7 == 0
        QVERIFY(markedAt(4, 1));
        QVERIFY(!markedAt(1, 0));
        QVERIFY(!markedAt(65, 60)); // outside the map
        window.unmatchedColoursAction()->setChecked(false);
        QVERIFY(!markedAt(0, 0));

        // The hover readout: colour and index, no match, outside the map.
        emit window.view().cellHovered(1, 0);
        QCOMPARE(window.cursorStatus(), QStringLiteral("1, 0: 2   #020202 index 2"));
        emit window.view().cellHovered(4, 1);
        QCOMPARE(window.cursorStatus(), QStringLiteral("4, 1: 0   #0ac822 no match"));
        emit window.view().cellHovered(65, 60);
        QCOMPARE(window.cursorStatus(), QStringLiteral("65, 60: 0   #ff00ff outside the map"));
    }

    void theLayerTintsExactlyTheMarkedCellsWhereThe3dViewShowsThem()
    {
        writeMap(m_map, 60, 50, 0);
        viewer::ViewerWindow window;
        window.mapSource().setSettings({Gradient.toStdString(), {}});
        window.openFile(m_map);
        QTRY_VERIFY(window.view().marksShown());
        window.setThreeDView(true);
        viewer::HeightView &view = window.view();
        const QSize size(400, 300);
        // cellAt answers for the view's current size, so the view must have the size of the
        // rendered images for pixels and cells to agree.
        view.resize(size);
        const QImage marked = view.renderImage(size);
        window.unmatchedColoursAction()->setChecked(false);
        const QImage plain = view.renderImage(size);
        // The marks must outlast hiding the layer, since they are indexed below after the action
        // was unchecked.
        const std::vector<bool> &marks = view.markedCells();
        int tinted = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QPoint cell = view.cellAt(QPoint(x, y));
                // A negative x means that no cell lies under the pixel, so it is tested before the
                // index is formed.
                const bool onMarked = cell.x() >= 0 && marks[static_cast<std::size_t>(71 * cell.y() + cell.x())];
                // This checks both directions: a marked cell's pixel must change with the layer,
                // and any other pixel must not.
                QCOMPARE(marked.pixel(x, y) != plain.pixel(x, y), onMarked);
                tinted += onMarked;
            }
        }
        // Without this floor the loop would also pass if no marked cell were in sight.
        QVERIFY2(tinted > 200, qPrintable(QString::number(tinted)));
    }

    void saveMatrixWritesTheConvertersFileButNeverOverTheMap()
    {
        writeMap(m_map, 40, 30, 1);
        viewer::ViewerWindow window;
        window.mapSource().setSettings({Gradient.toStdString(), {}});
        window.openFile(m_map);
        const QString out = m_folder.filePath(QStringLiteral("saved.mtx"));
        window.saveMatrix(out);
        QFile saved(out);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), converted(m_map, m_folder.path(), {}));

        QFile map(m_map);
        QVERIFY(map.open(QIODevice::ReadOnly));
        const QByteArray before = map.readAll();
        QVERIFY_THROWS_EXCEPTION(core::Error, window.saveMatrix(m_map));
        // The first readAll left the position at the end, so without the seek the second would
        // return nothing.
        map.seek(0);
        QCOMPARE(map.readAll(), before);
    }

    // Save matrix and Save image refuse every name of the map shown and of the gradient in use
    // (its own name, a symbolic link, a hard link), and the file keeps its bytes.
    void neitherSaveWritesOverAFileTheViewReads()
    {
        namespace fs = std::filesystem;
        writeMap(m_map, 40, 30, 1);
        // The test names this gradient as an output, so it works on a copy and the shipped file is
        // never at risk.
        const QString gradient = m_folder.filePath(QStringLiteral("g.pix"));
        QVERIFY(QFile::copy(Gradient, gradient));
        viewer::ViewerWindow window;
        window.mapSource().setSettings({gradient.toStdString(), {}});
        window.openFile(m_map);
        for (const QString &read : {m_map, gradient}) {
            const auto bytes = [](const QString &path) {
                QFile file(path);
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            };
            const QByteArray before = bytes(read);
            const QString link = read + QStringLiteral(".link");
            const QString hard = read + QStringLiteral(".hard");
            if (testsupport::SymbolicLinksMade)
                fs::create_symlink(read.toStdString(), link.toStdString());
            // A hard link has a path of its own and no target to resolve, so comparing path names
            // could not reveal that it is the same file.
            fs::create_hard_link(read.toStdString(), hard.toStdString());
            for (const QString &output : {read, link, hard}) {
                if (!QFileInfo::exists(output))
                    continue; // the link where testsupport::NoSymbolicLinks
                QVERIFY_THROWS_EXCEPTION(core::OutputIsInputError, window.saveMatrix(output));
                QVERIFY_THROWS_EXCEPTION(core::OutputIsInputError, window.saveImage(output, QSize(20, 20)));
                QCOMPARE(bytes(read), before);
            }
        }
    }

    void aMatrixFileShowsNoMapLayer()
    {
        writeMap(m_map, 40, 30, 1);
        const QString matrix = m_folder.filePath(QStringLiteral("m.mtx"));
        QFile file(matrix);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(converted(m_map, m_folder.path(), {}));
        file.close();
        viewer::ViewerWindow window;
        window.openFile(m_map);
        // Waiting until the layer is available for the map makes the later disabled state a real
        // change, not just the window's initial state.
        QTRY_VERIFY(window.unmatchedColoursAction()->isEnabled());
        window.openFile(matrix);
        // The list must be empty, not merely all false: a matrix file has no map colours to judge.
        QTRY_VERIFY(window.view().markedCells().empty());
        QVERIFY(!window.unmatchedColoursAction()->isEnabled());
        QVERIFY(window.mapSource().map() == nullptr);
        emit window.view().cellHovered(1, 0);
        // The readout writes a map's colour as # and six hex digits, so a missing # shows that no
        // colour is given.
        QVERIFY2(!window.cursorStatus().contains(QLatin1Char('#')), qPrintable(window.cursorStatus()));
    }

private:
    // The folder and everything in it are removed when the test object is destroyed.
    QTemporaryDir m_folder;
    QString m_map;
};

QTEST_MAIN(MapViewTest)
#include "MapViewTest.moc"
