// The languages the window and the viewer speak (one table, translations/languages.txt), how one
// is chosen, and loading its translations.
#pragma once

#include <QLocale>
#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DesktopIdentity.h"

class QTranslator;

namespace platform {

// One row of the table of languages.
struct LanguageRow {
    const char *code;   // as --language and HILLWRIGHT_LANGUAGE take it: "ru"
    const char *name;   // in the language itself: "Русский"
    const char *qtFile; // Qt's own translation file, "qtbase_ru.qm"; empty for English
};

// Returns the languages Hillwright ships, the default first.
std::span<const LanguageRow> LanguageTable() noexcept;

// A language of the table, by its row.
class Language final {
public:
    static const Language Russian; // the window's own language, and the default
    static const Language English; // the texts' source language

    // The row of code (in any case), or nothing when the table has none.
    static std::optional<Language> ofCode(std::string_view code);

    const LanguageRow &row() const noexcept { return LanguageTable()[m_index]; }
    const char *code() const noexcept { return row().code; }
    bool operator==(const Language &) const = default;

private:
    explicit Language(std::size_t index) noexcept : m_index(index) {}
    std::size_t m_index;
};

// The environment variable that chooses the language when no --language option is given.
inline constexpr const char *LanguageVariable = "HILLWRIGHT_LANGUAGE";

// Returns the language of a code as --language and HILLWRIGHT_LANGUAGE take it, in any case;
// std::nullopt for a code of no row.
std::optional<Language> LanguageOfCode(std::string_view code);

// Returns the code of language, "ru".
const char *CodeOf(Language language);

// The codes of the table, the default first: "ru", "en".
std::vector<std::string> LanguageCodes();

// Chooses the language, one rule for both programs: the --language option when given, else the
// environment's choice when it names a language of the table, else the system's language when it
// is one of the table, else the table's first (Russian, the window's own).
Language ChooseLanguage(std::optional<Language> option, const QString &environment, const QLocale &system);

// The same, with the environment's value and the system locale read from the running process.
Language ChooseLanguage(std::optional<Language> option);

// The translations of one program in one language, installed into the running application for as
// long as the object lives: the program's own and that of the error reports' texts, which both
// programs share (both embedded in it), and Qt's (its file of the table, from Qt's translations
// folder, so that Qt's dialogs and buttons speak the same language). The
// translations an earlier object installed are set aside meanwhile, so the latest language speaks
// alone. The default locale follows the language, keeping the system's own when it is of that
// language. Needs a QCoreApplication. A translation file that is missing leaves its texts in
// English.
class Translations final {
public:
    Translations(DesktopProgram program, Language language);
    ~Translations();
    Translations(const Translations &) = delete;
    Translations &operator=(const Translations &) = delete;

    Language language() const noexcept { return m_language; }
    // Whether Qt's own translation was found and installed (always true for English, which
    // needs none).
    bool qtTranslated() const noexcept { return m_qtTranslated; }

private:
    bool install(const QString &name, const QString &folder);
    void setAside();
    void bringBack();

    Language m_language;
    bool m_qtTranslated = true;
    QLocale m_previousLocale;
    Translations *m_previous = nullptr;
    std::vector<std::unique_ptr<QTranslator>> m_installed;
};

} // namespace platform
