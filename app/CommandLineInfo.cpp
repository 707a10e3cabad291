/*
 * Sorts the command line into the fields of CArchiveCommandLineInfo. ParseCommandLine walks the
 * arguments once: "--" options go to TakeLongOption, which may also take the next argument, and
 * the rest go to ParseParam as switches or parameters. A switch only sets m_nCurrentSwitch, and
 * PlaceParameter uses it to choose the field for the parameters that follow. Once the last
 * argument is handled, ApplyLastArgumentRule turns a file name into an open command.
 */
#include "app/CommandLineInfo.h"

#include "app/CommandLinePath.h"

#include <array>
#include <optional>

namespace boxmoor {
namespace {

// Kept apart from the kinds stored in m_nCurrentSwitch, because Silent takes no parameter. In
// "-Decompress -Silent out", out still goes to m_strDecompress.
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

// A "--" option: with a value (the next argument, a path) or a flag.
struct LongOption {
    // Each table entry sets either value or flag, a pointer to the member to fill; the other stays
    // null.
    QStringView name;
    QString CArchiveCommandLineInfo::*value = nullptr;
    bool CArchiveCommandLineInfo::*flag = nullptr;
};

constexpr std::array kLongOptions = {
    LongOption{u"--depfile", &CArchiveCommandLineInfo::m_strDepfile},
    LongOption{u"--update", nullptr, &CArchiveCommandLineInfo::m_bUpdate},
};

const LongOption* FindLongOption(QStringView name) {
    for (const LongOption& option : kLongOptions) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

// A bare "--" is not an option; it reaches ParseSwitch as the unknown name "-" and is ignored.
bool IsLongOption(const QString& argument) {
    return argument.startsWith(QStringLiteral("--")) && argument.size() > 2;
}

// Returns how many arguments the option took: 1, or 2 with its value.
qsizetype TakeLongOption(const QStringList& arguments, qsizetype at,
                         CArchiveCommandLineInfo& info) {
    const QString& argument = arguments[at];
    const LongOption* option = FindLongOption(argument);
    // A switch after it is a value left out, not a file named like a switch.
    const bool lacksValue = option && option->value &&
                            (at + 1 == arguments.size() || arguments[at + 1].startsWith(u'-'));
    if (!option || lacksValue) {
        // Only the first refused option is kept for the message. Returning 1 leaves the next
        // argument to be parsed by itself: in "--depfile --update", --depfile is refused and
        // --update still takes effect.
        if (info.m_strRefusedOption.isEmpty()) {
            info.m_strRefusedOption = argument;
            info.m_bOptionLacksValue = lacksValue;
        }
        return 1;
    }
    if (option->flag)
        info.*(option->flag) = true;
    if (!option->value)
        return 1;
    QString& value = info.*(option->value);
    value = arguments[at + 1];
    ResolveCommandLinePath(value);
    return 2;
}

// Case is ignored here, unlike for the long options, so "-silent" works and "--Update" is refused.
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
    if (isLast)
        ApplyLastArgumentRule();
}

void CArchiveCommandLineInfo::ApplyLastArgumentRule() {
    if (!m_strFileName.isEmpty())
        m_nShellCommand = ShellCommand::FileOpen;
}

void CArchiveCommandLineInfo::ParseSwitch(const QString& name) {
    const auto kind = FindSwitch(name);
    // An unknown switch is skipped and the current one stays in force for the parameters after it.
    if (!kind)
        return;
    if (*kind == kSilentSwitch)
        m_bSilent = true;
    else
        m_nCurrentSwitch = *kind;
}

// Each field takes one parameter, and the current switch is not reset afterwards. With
// "-Decompress out in.arc", out fills m_strDecompress; that field is then taken, so in.arc falls
// through to m_strFileName. A further parameter finds no free field and is dropped.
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
        if (IsLongOption(arguments[i])) {
            // The loop adds one itself, so only the surplus is added here: an option with its
            // value returns 2 and moves i onto the value.
            i += TakeLongOption(arguments, i, info) - 1;
            // An option at the end never reaches ParseParam, so the rule is applied here. Without
            // it, "in.arc --update" would not become an open command.
            if (i + 1 == arguments.size())
                info.ApplyLastArgumentRule();
            continue;
        }
        const QString& argument = arguments[i];
        const bool last = i + 1 == arguments.size();
        const bool dashSwitch = argument.startsWith(u'-');
        // Absolute paths start with a slash too, so a slash makes a switch only before a known
        // name: "/Config" is one, "/home/in.arc" is a parameter.
        const bool slashSwitch =
            argument.startsWith(u'/') && FindSwitch(QStringView(argument).mid(1));
        if (dashSwitch || slashSwitch)
            info.ParseParam(argument.mid(1), true, last);
        else
            info.ParseParam(argument, false, last);
    }
}

// Parses into a throwaway object, so the answer is to be had before any application object exists.
bool IsSilentBatchRun(const QStringList& arguments) {
    CArchiveCommandLineInfo info;
    ParseCommandLine(arguments, info);
    return info.IsSilentBatch();
}

} // namespace boxmoor
