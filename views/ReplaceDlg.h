#pragma once

#include "platform/ReplaceQuestion.h"

#include <QDialog>
#include <QIcon>
#include <QString>

#include <cstdint>

namespace boxmoor {

// "Confirm File Replace": asks whether the file the archive holds is to be
// replaced by the one from disk. Its result is the answer: IDYES, IDYESTOALL,
// IDNO, or IDCANCEL (also for Escape and the close box).
class CReplaceDlg : public QDialog {
    Q_OBJECT

public:
    // The controls, by id, as their object names.
    enum Control : int {
        kWarningIcon = 1008,
        kExistingIcon = 1047,
        kNewIcon = 1048,
        kMessage = 1049,
        kYes = 1050,
        kNo = 1051,
        kExistingType = 1052,
        kExistingSize = 1053,
        kNewType = 1054,
        kNewSize = 1055,
        kYesToAll = 1056,
        kCancel = 1057,
    };

    struct Question {
        QString name;
        std::uint64_t existingSize = 0;
        std::uint64_t newSize = 0; // 0 when the disk file cannot be read
        // What the desktop shows for the name; both halves show the same.
        QIcon fileIcon;
        QString typeName;
    };

    explicit CReplaceDlg(const Question& question, QWidget* parent = nullptr);

    static QString ControlName(Control id) { return QString::number(id); }

public slots:
    void reject() override;
};

// The replace question of window runs: shows the dialog, owned by nobody.
class CReplaceQuestion final : public IReplaceQuestion {
public:
    int Ask(const QString& name, std::uint64_t archiveSize, std::uint64_t diskSize) override;
};

} // namespace boxmoor
