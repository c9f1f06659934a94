// Choosing the language of a GUI program, and installing its translations with Qt's own.
#include "platform/Languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace platform {

namespace {

// The rows of translations/languages.txt, as cmake/Languages.cmake writes them.
constexpr LanguageRow Rows[] = {
#include HILLWRIGHT_LANGUAGE_TABLE
};

std::size_t indexOf(std::string_view code)
{
    std::string lower(code);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (std::size_t i = 0; i < std::size(Rows); ++i) {
        if (lower == Rows[i].code)
            return i;
    }
    return std::size(Rows);
}

// Where the build embeds each program's translations (translations/*.ts, qt_add_translations).
// English is the texts' own language and has none. The error reports' texts are in a catalogue
// of their own (ErrorCatalogue), the same for both programs.
QString OwnCatalogue(DesktopProgram program, Language language)
{
    if (language == Language::English)
        return {};
    const QString code = QString::fromLatin1(language.code());
    return (program == DesktopProgram::Window ? QStringLiteral("hillwright_") : QStringLiteral("hillwright-view_")) +
        code;
}

// The error reports' texts, which both programs show (translations/hillwright-errors_<code>.ts,
// embedded by the platform layer).
QString ErrorCatalogue(Language language)
{
    return QStringLiteral("hillwright-errors_") + QString::fromLatin1(language.code());
}

// The Translations object whose translators are installed now.
Translations *current = nullptr;

} // namespace

std::span<const LanguageRow> LanguageTable() noexcept
{
    return Rows;
}

const Language Language::Russian = *Language::ofCode("ru");
const Language Language::English = *Language::ofCode("en");

std::optional<Language> Language::ofCode(std::string_view code)
{
    const std::size_t index = indexOf(code);
    if (index == std::size(Rows))
        return std::nullopt;
    return Language(index);
}

std::optional<Language> LanguageOfCode(std::string_view code)
{
    return Language::ofCode(code);
}

const char *CodeOf(Language language)
{
    return language.code();
}

std::vector<std::string> LanguageCodes()
{
    std::vector<std::string> codes;
    for (const LanguageRow &row : Rows)
        codes.emplace_back(row.code);
    return codes;
}

Language ChooseLanguage(std::optional<Language> option, const QString &environment, const QLocale &system)
{
    if (option)
        return *option;
    if (const auto chosen = LanguageOfCode(environment.trimmed().toStdString()))
        return *chosen;
    // The system's language by its ISO code ("ru" of ru_RU); "C" and languages not shipped are none.
    if (system.language() != QLocale::C) {
        const QString iso = QLocale::languageToCode(system.language(), QLocale::ISO639Part1);
        if (const auto shipped = LanguageOfCode(iso.toStdString()))
            return *shipped;
    }
    return Language::ofCode(Rows[0].code).value();
}

Language ChooseLanguage(std::optional<Language> option)
{
    return ChooseLanguage(option, qEnvironmentVariable(LanguageVariable), QLocale::system());
}

Translations::Translations(DesktopProgram program, Language language) : m_language(language), m_previous(current)
{
    if (m_previous != nullptr)
        m_previous->setAside();
    current = this;
    const QString own = OwnCatalogue(program, language);
    if (!own.isEmpty()) {
        install(own, QStringLiteral(":/i18n"));
        install(ErrorCatalogue(language), QStringLiteral(":/i18n"));
    }
    // Qt's own texts from Qt's translations, else from translations beside the program (where a
    // Windows folder carries them).
    const char *qtFile = language.row().qtFile;
    if (std::strlen(qtFile) != 0) {
        const QString qtCatalogue = QString::fromLatin1(qtFile);
        m_qtTranslated = install(qtCatalogue, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
            install(qtCatalogue, QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
        // Installed last, so asked first: the few texts of Qt's dialogs its catalogue leaves in
        // English (a folder's type in the file dialog), where a language has them.
        install(QStringLiteral("qtbase-supplement_") + QString::fromLatin1(language.code()), QStringLiteral(":/i18n"));
    }

    const QLocale system = QLocale::system();
    const QLocale::Language locale = QLocale::codeToLanguage(QString::fromLatin1(language.code()));
    QLocale::setDefault(system.language() == locale ? system : QLocale(locale));
}

Translations::~Translations()
{
    setAside();
    m_installed.clear();
    current = m_previous;
    if (m_previous != nullptr)
        m_previous->bringBack();
    QLocale::setDefault(m_previousLocale);
}

void Translations::setAside()
{
    for (const auto &translator : m_installed)
        QCoreApplication::removeTranslator(translator.get());
}

void Translations::bringBack()
{
    for (const auto &translator : m_installed)
        QCoreApplication::installTranslator(translator.get());
}

bool Translations::install(const QString &name, const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder) || !QCoreApplication::installTranslator(translator.get()))
        return false;
    m_installed.push_back(std::move(translator));
    return true;
}

} // namespace platform
