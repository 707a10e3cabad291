#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace boxmoor {

// The parsed command line: the document to open and the batch switches.
class CArchiveCommandLineInfo {
public:
    enum class ShellCommand { FileNew, FileOpen };

    // The kinds a switch can select as the taker of the next parameter.
    enum CurrentSwitch : std::int32_t {
        kNone = 0,
        kDecompress = 1,
        kTarget = 2,
        kConfig = 3,
        kPacked = 4,
        kWindow = 5,
    };

    // One argument, in order: its text without the switch character, whether
    // it was a switch, and whether it is the last one.
    void ParseParam(const QString& param, bool isSwitch, bool isLast);
    // After the last argument: a named document is to be opened.
    void ApplyLastArgumentRule();
    // A batch mode (extract or build) with Silent: nothing is shown, so no
    // display is needed.
    bool IsSilentBatch() const {
        return m_bSilent && (!m_strDecompress.isEmpty() || !m_strConfig.isEmpty());
    }

    QString m_strFileName;
    ShellCommand m_nShellCommand = ShellCommand::FileNew;

    std::int32_t m_nCurrentSwitch = kNone;
    QString m_strDecompress;
    QString m_strTarget; // accepted and kept; no mode reads it
    QString m_strConfig;
    QString m_strPacked; // accepted and kept; no mode reads it
    QString m_strWindow; // as written
    bool m_bSilent = false;
    bool m_bUpdate = false; // --update: a build reuses the unchanged entries of its output

    // The "--" options, which a pipeline's tools add to the switches.
    QString m_strDepfile; // where a build writes what the archive depends on
    // The first "--" option refused: one the program does not know, or one
    // whose value is missing (m_bOptionLacksValue). Such a run does nothing.
    QString m_strRefusedOption;
    bool m_bOptionLacksValue = false;

private:
    void ParseSwitch(const QString& name);
    void PlaceParameter(const QString& param);
};

// Classifies the arguments after the program name and feeds them to the
// record. '-' always starts a switch; '/' only when the rest is one of the
// switch names, since anything else starting with '/' is an absolute path.
// "--" starts an option, which must be one the program knows: a misspelt
// one must not pass for a plain build.
void ParseCommandLine(const QStringList& arguments, CArchiveCommandLineInfo& info);

// Whether the arguments ask for a batch mode (extract or build) with Silent.
bool IsSilentBatchRun(const QStringList& arguments);

} // namespace boxmoor
