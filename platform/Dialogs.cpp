// Translation of the file dialog's "description|pattern" filters into Qt name filters, and the
// form of the path it reports.
#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace platform {

QStringList NameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList globs = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &glob : globs)
            glob = glob.trimmed();
        globs.removeAll(QString());
        const QString patterns = globs.isEmpty() ? QStringLiteral("*") : globs.join(QLatin1Char(' '));
        const QString suffix = QLatin1Char('(') + patterns + QLatin1Char(')');
        // Qt reads the globs from the last parentheses of the entry, so a description that
        // already shows them needs nothing added.
        if (description.endsWith(suffix))
            result << description;
        else if (description.isEmpty())
            result << patterns + QLatin1Char(' ') + suffix;
        else
            result << description + QLatin1Char(' ') + suffix;
    }
    return result;
}

QString ChosenFilePath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString PicturePatterns()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns.sort();
    patterns.removeDuplicates();
    return patterns.join(QLatin1Char(';'));
}

} // namespace platform
