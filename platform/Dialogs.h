// A file dialog as a program holds it between showings, and the answer of the input box.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The settings and the held file name of a file dialog. The file name survives from one showing
// to the next: empty until a file is first chosen, then the last path chosen, unchanged by
// Cancel. Shown through Toolkit::showOpen or Toolkit::showSave.
class FileDialog final {
public:
    // The dialog's title; empty leaves the toolkit's own ("Open", "Save As").
    void setTitle(const QString &title) { m_title = title; }
    const QString &title() const noexcept { return m_title; }

    // A filter in the form "description|pattern|description|pattern...", e.g.
    // "Pictures (*.bmp)|*.bmp"; a pattern may list several globs separated by ';'.
    void setFilter(const QString &filter) { m_filter = filter; }
    const QString &filter() const noexcept { return m_filter; }

    // The entry of the filter selected when the dialog opens: 1 is the first, and 0 (or any
    // index out of range) falls back to the first.
    void setFilterIndex(int index) { m_filterIndex = index; }
    int filterIndex() const noexcept { return m_filterIndex; }

    // The full path chosen last, or empty before any choice.
    // A name ending in a separator names the folder to start in, with no file chosen yet.
    const QString &fileName() const noexcept { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

private:
    QString m_title;
    QString m_filter;
    int m_filterIndex = 0;
    QString m_fileName;
};

// Turns a "description|pattern" filter into Qt name filters, one per entry, each of the form
// "description (glob glob)". A description that already ends with its globs in parentheses is
// kept as it is. A trailing description without a pattern is dropped.
QStringList NameFilters(const QString &filter);

// Returns path as the file-open dialog reports a chosen file: absolute (a relative path is taken
// from the working folder), with the system's separators. Throws nothing but std::bad_alloc.
QString ChosenFilePath(const QString &path);

// Returns the file patterns of every picture format the picture loader (Qt's image reader)
// reads, "*.bmp;*.gif;*.jpg;..." in the form a filter's pattern takes, sorted. Throws nothing
// but std::bad_alloc.
QString PicturePatterns();

// What the input box returned: the text typed, or an empty text after Cancel.
struct InputAnswer {
    QString text;
    bool accepted = false;
};

} // namespace platform
