/*
 * Runs a modal directory dialog under the given owner and turns a cancelled dialog, or an empty
 * selection, into nullopt.
 */
#include "platform/gui/GuiFolderBrowser.h"

#include "platform/gui/OwnerWindow.h"

#include <QFileDialog>

namespace boxmoor {

std::optional<QString> GuiFolderBrowser::BrowseForFolder(const WindowRef& owner,
                                                         const QString& title) {
    const OwnerWindow window(owner);
    QFileDialog dialog(window.Parent(), title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Done before exec(), so that a foreign owner is already in place when the window appears.
    window.Attach(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace boxmoor
