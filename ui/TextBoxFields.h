// The builder's access to the window's four text boxes.
#pragma once

#include <string>

#include "core/MatrixBuilder.h"

class QLineEdit;

namespace ui {

// The four boxes by what they hold; built with designated initializers, so that each box is
// named beside its field and a swap cannot pass unnoticed.
struct TextBoxes {
    QLineEdit &width;
    QLineEdit &length;
    QLineEdit &minimum;
    QLineEdit &maximum;
};

// Reads the width, length, minimum and maximum texts from their boxes and writes the minimum and
// maximum back; a write shows in its box at once. The boxes belong to the window.
class TextBoxFields final : public core::MatrixFields {
public:
    explicit TextBoxFields(const TextBoxes &boxes);

    std::string widthText() const override;
    std::string lengthText() const override;
    std::string minimumText() const override;
    std::string maximumText() const override;
    void setMinimumText(const std::string &text) override;
    void setMaximumText(const std::string &text) override;

private:
    TextBoxes m_boxes;
};

} // namespace ui
