#pragma once

#include "document/ArchiveTest.h"

#include <QDialog>

class QListWidget;

namespace boxmoor {

// The result of File > Test Archive: the summary, and the problems one a
// line, selectable and copyable.
class CArchiveTestDlg final : public QDialog {
public:
    CArchiveTestDlg(const ArchiveTestOutcome& outcome, QWidget* parent);

    QListWidget* Problems() const { return m_problems; }

private:
    QListWidget* m_problems;
};

// Tests the archive file at path (the document's saved file; when it has
// none, one the user chooses) behind the progress window, then shows the
// result dialog. After Cancel nothing is shown. The file on disk is tested,
// so an archive that does not load can be tested too; with unsavedChanges
// the result says that the window's changes are not in it.
void TestArchiveWithDialog(QString path, QWidget* parent, bool unsavedChanges = false);

} // namespace boxmoor
