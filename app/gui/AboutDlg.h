#pragma once

#include "app/VersionInfo.h"

#include <QDialog>

class QLabel;

namespace boxmoor {

// Help > About: product name, version and build, edition and legal notices,
// taken from what the build recorded about the program.
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // Fills the texts from the given strings; the constructor uses the
    // program's own. The labels are named "Title", "Version", "Info",
    // "LegalNotice" and "Warning".
    void ShowVersionStrings(const VersionStrings& strings);

private:
    QLabel* m_title = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_legal = nullptr;
};

} // namespace boxmoor
