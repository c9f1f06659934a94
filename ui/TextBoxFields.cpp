// The builder's access to the window's four text boxes, as UTF-8 texts.
#include "ui/TextBoxFields.h"

#include <QLineEdit>

namespace ui {

namespace {

std::string TextOf(const QLineEdit &box)
{
    return box.text().toStdString();
}

void SetTextOf(QLineEdit &box, const std::string &text)
{
    box.setText(QString::fromStdString(text));
}

} // namespace

TextBoxFields::TextBoxFields(QLineEdit &width, QLineEdit &length, QLineEdit &minimum, QLineEdit &maximum)
    : m_width(width), m_length(length), m_minimum(minimum), m_maximum(maximum)
{
}

std::string TextBoxFields::widthText() const { return TextOf(m_width); }
std::string TextBoxFields::lengthText() const { return TextOf(m_length); }
std::string TextBoxFields::minimumText() const { return TextOf(m_minimum); }
std::string TextBoxFields::maximumText() const { return TextOf(m_maximum); }
void TextBoxFields::setMinimumText(const std::string &text) { SetTextOf(m_minimum, text); }
void TextBoxFields::setMaximumText(const std::string &text) { SetTextOf(m_maximum, text); }

} // namespace ui
