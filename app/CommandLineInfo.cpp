#include "app/CommandLineInfo.h"

#include "app/CommandLinePath.h"

#include <array>
#include <optional>

namespace boxmoor {
namespace {

constexpr std::int32_t kSilentSwitch = -1;

struct SwitchName {
    QStringView name;
    std::int32_t kind;
};

constexpr std::array<SwitchName, 6> kSwitchNames = {{
    {u"Decompress", CArchiveCommandLineInfo::kDecompress},
    {u"Target", CArchiveCommandLineInfo::kTarget},
    {u"Config", CArchiveCommandLineInfo::kConfig},
    {u"Packed", CArchiveCommandLineInfo::kPacked},
    {u"Window", CArchiveCommandLineInfo::kWindow},
    {u"Silent", kSilentSwitch},
}};

std::optional<std::int32_t> FindSwitch(QStringView name) {
    for (const auto& entry : kSwitchNames) {
        if (name.compare(entry.name, Qt::CaseInsensitive) == 0)
            return entry.kind;
    }
    return std::nullopt;
}

} // namespace

void CArchiveCommandLineInfo::ParseParam(const QString& param, bool isSwitch, bool isLast) {
    if (isSwitch)
        ParseSwitch(param);
    else
        PlaceParameter(param);
    if (isLast && !m_strFileName.isEmpty())
        m_nShellCommand = ShellCommand::FileOpen;
}

void CArchiveCommandLineInfo::ParseSwitch(const QString& name) {
    if (name == u"-update") {
        m_bUpdate = true;
        return;
    }
    const auto kind = FindSwitch(name);
    if (!kind)
        return;
    if (*kind == kSilentSwitch)
        m_bSilent = true;
    else
        m_nCurrentSwitch = *kind;
}

void CArchiveCommandLineInfo::PlaceParameter(const QString& param) {
    QString* slot = nullptr;
    if (m_nCurrentSwitch == kDecompress && m_strDecompress.isEmpty())
        slot = &m_strDecompress;
    else if (m_nCurrentSwitch == kTarget && m_strTarget.isEmpty())
        slot = &m_strTarget;
    else if (m_nCurrentSwitch == kConfig && m_strConfig.isEmpty())
        slot = &m_strConfig;
    else if (m_nCurrentSwitch == kPacked && m_strPacked.isEmpty())
        slot = &m_strPacked;
    else if (m_nCurrentSwitch == kWindow && m_strWindow.isEmpty()) {
        m_strWindow = param; // a window id, not a path
        return;
    } else if (m_strFileName.isEmpty())
        slot = &m_strFileName;
    if (!slot)
        return;
    *slot = param;
    ResolveCommandLinePath(*slot);
}

void ParseCommandLine(const QStringList& arguments, CArchiveCommandLineInfo& info) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool last = i + 1 == arguments.size();
        const bool dashSwitch = argument.startsWith(u'-');
        const bool slashSwitch =
            argument.startsWith(u'/') && FindSwitch(QStringView(argument).mid(1));
        if (dashSwitch || slashSwitch)
            info.ParseParam(argument.mid(1), true, last);
        else
            info.ParseParam(argument, false, last);
    }
}

} // namespace boxmoor
