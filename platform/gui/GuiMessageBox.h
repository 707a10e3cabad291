#pragma once

#include "platform/MessageBox.h"

namespace boxmoor {

// Message boxes as modal QMessageBoxes: the type's buttons in its order,
// its icon and its default button. Escape answers Cancel where the box has
// it (or its only button); a box closed without an answer gives the type's
// declining answer.
class GuiMessageBoxService final : public IMessageBoxService {
public:
    int Show(const WindowRef& owner, const QString& text, const QString& caption,
             MessageBoxType type) override;
};

} // namespace boxmoor
