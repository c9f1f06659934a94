// The builder's access to the window's four text boxes, as UTF-8 texts.
#include "ui/TextBoxFields.h"

#include <QLineEdit>

namespace ui {

namespace {

std::string TextOf(const QLineEdit &box)
{
    return box.text().toStdString();
}

// setText also clears the box's undo history and selection and moves its cursor to the end, so the
// user can't undo a rewritten value.
void SetTextOf(QLineEdit &box, const std::string &text)
{
    box.setText(QString::fromStdString(text));
}

} // namespace

// Copying the struct copies only its references, so the caller may pass a temporary, but the four
// boxes must outlive this object.
TextBoxFields::TextBoxFields(const TextBoxes &boxes) : m_boxes(boxes) {}

std::string TextBoxFields::widthText() const
{
    return TextOf(m_boxes.width);
}
std::string TextBoxFields::lengthText() const
{
    return TextOf(m_boxes.length);
}
std::string TextBoxFields::minimumText() const
{
    return TextOf(m_boxes.minimum);
}
std::string TextBoxFields::maximumText() const
{
    return TextOf(m_boxes.maximum);
}
// Nothing is cached here, so the next minimumText() reads back what this wrote.
void TextBoxFields::setMinimumText(const std::string &text)
{
    SetTextOf(m_boxes.minimum, text);
}
void TextBoxFields::setMaximumText(const std::string &text)
{
    SetTextOf(m_boxes.maximum, text);
}

} // namespace ui
