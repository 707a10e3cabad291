#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;

namespace boxmoor {

// The archive a drop brings: the one local file of a file list whose
// extension is "Arch00" in any letter case. Empty for anything else (two
// files, a script, a folder, a remote address, no file list at all).
QString DroppedArchivePath(const QMimeData& data);

// Lets the user open an archive by dropping it on the main window. It takes
// the drags that no child window takes (the views take their own), shows
// the copy effect for an acceptable one and refuses the rest. The dropped
// archive is opened right after the drop has been answered.
class CMainFrameDropTarget : public QObject {
public:
    using OpenArchive = std::function<void(const QString& path)>;

    // Registers itself on the frame, which will accept drops.
    CMainFrameDropTarget(QWidget& frame, OpenArchive openArchive);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OpenArchive m_openArchive;
};

} // namespace boxmoor
