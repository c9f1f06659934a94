// A map picture followed in place of a matrix file: the texts and gradient that convert it in
// memory, and what the view shows of each of its cells.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/FileAccess.h"
#include "core/FileIdentity.h"
#include "core/HeightMatrix.h"
#include "core/MatrixBuilder.h"
#include "platform/GradientSource.h"
#include "platform/MapConversion.h"

namespace viewer {

// How a map is converted: as "hillwright-cli convert MAP --gradient G --max ... --min ..." would.
struct MapSettings {
    std::string gradient;    // empty: gradient.pix in the program folder, created empty when missing
    core::TextFields fields; // the window's defaults unless given
};

class MapSource final : public QObject {
    Q_OBJECT

public:
    explicit MapSource(QObject *parent = nullptr);
    ~MapSource() override;

    void setSettings(MapSettings settings);
    const MapSettings &settings() const noexcept { return m_settings; }
    // The import options elevation data is read with, as hillwright-import takes them.
    void setImportArguments(std::vector<std::string> arguments) { m_importArguments = std::move(arguments); }
    const std::vector<std::string> &importArguments() const noexcept { return m_importArguments; }
    // The elevation data imported with the file read, as one mosaic (empty: the file alone).
    // A change of any of them imports the mosaic again.
    void setMoreSources(std::vector<std::filesystem::path> sources) { m_moreSources = std::move(sources); }
    const std::vector<std::filesystem::path> &moreSources() const noexcept { return m_moreSources; }
    // The program folder the viewer names its own files from (the default temp.mtx): read() makes
    // it (platform::MakeProgramFolder) before it reads a file there, so a data folder that cannot
    // be made is told by its name and the system's reason. Empty, as at first: no such folder.
    void setProgramFolder(const std::filesystem::path &folder) { m_programFolder = folder.lexically_normal(); }
    // What an import of path reads: path, then the more sources.
    std::vector<std::filesystem::path> importSources(const std::filesystem::path &path) const;

    // Whether read() imports elevation data in the background (the window: it stays responsive
    // while a source is read) rather than waiting for the import (a snapshot, the tests).
    void setImportInBackground(bool background) { m_background = background; }
    // Whether an import runs in the background now.
    bool importing() const noexcept { return m_process != nullptr; }
    // Ends the running import; read() then reports it cancelled until the source changes.
    void cancelImport();
    // Forgets the latest import, so that the next read() imports the source again.
    void forgetImport();

    // The viewer's reader: a file whose content Qt's image reader recognises, unless its name
    // ends in .mtx, is a map picture and is converted on a fresh matrix (the gradient read
    // again each time); anything else is read as a matrix file. Throws core::Error with the
    // reason (a picture that cannot be read included, a program folder that cannot be made for a
    // file in it or for its gradient), std::bad_alloc when memory runs out.
    // Elevation data is imported only when the source changed; in the background, a read while
    // its import runs throws ImportFailure worded "Reading ...", and importFinished() follows.
    core::HeightMatrix read(const std::filesystem::path &path);

    // The gradient a map is converted with: the one named, or gradient.pix in the program folder.
    std::filesystem::path gradientInUse();

    // Every file a view of shown reads, for the rule that no save of the viewer replaces one:
    // the file shown (a matrix or a map), the more sources and the gradient in use.
    std::vector<core::ReadFile> filesRead(const std::filesystem::path &shown);

    // The map of the latest successful read; nullptr when that read was a matrix file.
    const platform::ConvertedMap *map() const noexcept { return m_map.get(); }

    // Whether the latest successful read was of elevation data, imported by hillwright-import.
    bool showsElevation() const noexcept { return m_elevation; }

signals:
    // A read changed what is known of the cells: map or matrix, their colours or indices.
    void cellsChanged();
    // A background import ended (imported, failed or cancelled): read() now tells its result.
    void importFinished();
    // A background import started or ended.
    void importingChanged(bool importing);

private:
    MapSettings m_settings;
    platform::GradientSource m_gradient; // of m_settings; finds the program folder once
    std::unique_ptr<platform::ConvertedMap> m_map;
    bool m_elevation = false;
    std::vector<std::string> m_importArguments;
    std::vector<std::filesystem::path> m_moreSources;
    std::filesystem::path m_programFolder; // lexically normal; empty: none
    // What the latest import was made from: each source as the watch sees it (its identity, size
    // and times) and the options. An import costs seconds of a source's whole decoding, so an
    // unchanged source is not imported again on every poll.
    struct ImportedSource {
        std::vector<core::FileIdentity> identities;
        std::vector<core::FileState> states;
        std::vector<std::string> arguments;
        core::HeightMatrix matrix;
        std::exception_ptr failure; // the import's error, told again while the source stays as it was
        bool pending = false;       // its import runs in the background
    };
    std::optional<ImportedSource> m_imported;
    void startImport(const std::vector<std::filesystem::path> &sources);
    void importEnded(const std::vector<std::filesystem::path> &sources);
    bool m_background = false;
    bool m_cancelled = false;            // the running import was ended by cancelImport()
    std::unique_ptr<QProcess> m_process; // the background import, while it runs
    std::unique_ptr<QTemporaryDir> m_importFolder;
};

} // namespace viewer
