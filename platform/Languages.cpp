// Choosing the language of a GUI program, and installing its translations with Qt's own.
#include "platform/Languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <cctype>
#include <string>

namespace platform {

namespace {

// Where the build embeds each program's translations (translations/*.ts, qt_add_translations):
// the window's texts are written in Russian and translated into English, the viewer's the
// other way round, so each program has one file and needs none in its source language.
QString OwnCatalogue(DesktopProgram program, Language language)
{
    if (program == DesktopProgram::Window)
        return language == Language::English ? QStringLiteral("hillwright_en") : QString();
    return language == Language::Russian ? QStringLiteral("hillwright-view_ru") : QString();
}

QLocale::Language QtLanguageOf(Language language)
{
    return language == Language::Russian ? QLocale::Russian : QLocale::English;
}

} // namespace

std::optional<Language> LanguageOfCode(std::string_view code)
{
    std::string lower(code);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "ru")
        return Language::Russian;
    if (lower == "en")
        return Language::English;
    return std::nullopt;
}

const char *CodeOf(Language language)
{
    return language == Language::Russian ? "ru" : "en";
}

Language ChooseLanguage(
    DesktopProgram program, std::optional<Language> option, const QString &environment, const QLocale &system)
{
    if (option)
        return *option;
    if (const auto chosen = LanguageOfCode(environment.trimmed().toStdString()))
        return *chosen;
    if (program == DesktopProgram::Window)
        return Language::Russian;
    return system.language() == QLocale::Russian ? Language::Russian : Language::English;
}

Language ChooseLanguage(DesktopProgram program, std::optional<Language> option)
{
    return ChooseLanguage(program, option, qEnvironmentVariable(LanguageVariable), QLocale::system());
}

Translations::Translations(DesktopProgram program, Language language) : m_language(language)
{
    const QString own = OwnCatalogue(program, language);
    if (!own.isEmpty())
        install(own, QStringLiteral(":/i18n"));
    // Qt's own texts from Qt's translations, else from translations beside the program (where a
    // Windows folder carries them).
    const QString qtCatalogue = QStringLiteral("qtbase_") + QString::fromLatin1(CodeOf(language));
    if (language != Language::English) {
        m_qtTranslated = install(qtCatalogue, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
            install(qtCatalogue, QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
        // Installed last, so asked first: the few texts of Qt's dialogs its catalogue leaves in
        // English (a folder's type in the file dialog).
        install(QStringLiteral("qtbase-supplement_") + QString::fromLatin1(CodeOf(language)), QStringLiteral(":/i18n"));
    }

    const QLocale system = QLocale::system();
    QLocale::setDefault(system.language() == QtLanguageOf(language) ? system : QLocale(QtLanguageOf(language)));
}

Translations::~Translations()
{
    for (const auto &translator : m_installed)
        QCoreApplication::removeTranslator(translator.get());
    QLocale::setDefault(m_previousLocale);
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
