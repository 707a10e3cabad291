/*
 * Settles the effect of a drop, with a menu if the right button made the drag.
 */
#include "views/DropMenu.h"

#include "document/InProcTransfer.h"
#include "platform/QtText.h"
#include "views/RightButtonDrag.h"

#include <QDropEvent>
#include <QMenu>
#include <QWidget>

namespace boxmoor {

std::uint32_t ChosenDropEffect(const QDropEvent& drop, QWidget& target, std::uint32_t effect) {
    // Either sign of a right-button drag is enough to ask.
    if (effect == DROPEFFECT_NONE ||
        (!drop.buttons().testFlag(Qt::RightButton) && !RightButtonDrag::Running()))
        return effect;
    QMenu menu(&target);
    QAction* move = menu.addAction(LoadQString(res::StringId::IDS_DROP_MOVE_HERE));
    QAction* copy = menu.addAction(LoadQString(res::StringId::IDS_DROP_COPY_HERE));
    menu.addSeparator();
    menu.addAction(LoadQString(res::StringId::IDS_DROP_CANCEL));
    // Any effect but copy makes Move the default.
    menu.setDefaultAction(effect == DROPEFFECT_COPY ? copy : move);
    const QAction* chosen = menu.exec(target.mapToGlobal(drop.position().toPoint()));
    if (chosen == move)
        return DROPEFFECT_MOVE;
    if (chosen == copy)
        return DROPEFFECT_COPY;
    // Cancel's action is not kept: choosing it matches neither pointer and ends here, as does null
    // from a closed menu.
    return DROPEFFECT_NONE;
}

} // namespace boxmoor
