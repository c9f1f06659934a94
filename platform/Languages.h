// The languages the window and the viewer speak, how one is chosen, and loading its translations.
#pragma once

#include <QLocale>
#include <QString>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/DesktopIdentity.h"

class QTranslator;

namespace platform {

enum class Language { Russian, English };

// The environment variable that chooses the language when no --language option is given.
inline constexpr const char *LanguageVariable = "HILLWRIGHT_LANGUAGE";

// Returns the language of a code as --language and HILLWRIGHT_LANGUAGE take it: "ru" or "en",
// in any case; std::nullopt for anything else.
std::optional<Language> LanguageOfCode(std::string_view code);

// Returns the code of language, "ru" or "en".
const char *CodeOf(Language language);

// Chooses program's language: the --language option when given, else the environment's choice
// when it names a language, else the program's default: the window speaks Russian, as it always
// has; the viewer follows the system locale (Russian for ru_*, English otherwise).
Language ChooseLanguage(
    DesktopProgram program, std::optional<Language> option, const QString &environment, const QLocale &system);

// The same, with the environment's value and the system locale read from the running process.
Language ChooseLanguage(DesktopProgram program, std::optional<Language> option);

// The translations of one program in one language, installed into the running application for as
// long as the object lives: the program's own (embedded in it) and Qt's (qtbase_ru.qm from Qt's
// translations folder, so that Qt's dialogs and buttons speak the same language). The default
// locale follows the language, keeping the system's own when it is of that language. Needs a
// QCoreApplication. A translation file that is missing leaves its texts untranslated.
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

    Language m_language;
    bool m_qtTranslated = true;
    QLocale m_previousLocale;
    std::vector<std::unique_ptr<QTranslator>> m_installed;
};

} // namespace platform
