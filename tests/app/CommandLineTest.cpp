/*
 * Checks how argument lists become a CArchiveCommandLineInfo record, how result codes become
 * process exit statuses and how the version line is put together. Parsing is tested from two
 * tables: a row's arguments go through ParseCommandLine into a fresh record, whose fields are
 * compared with the row's expected text after Expand fills in the directories. The fixture moves
 * the whole process into a temporary directory, because relative arguments resolve against the
 * current directory, and moves it back afterwards. Exit statuses and version text need no
 * directory and use plain tests.
 */
#include "app/CommandLineInfo.h"
#include "app/CommandLinePath.h"
#include "app/ExitCode.h"
#include "app/VersionInfo.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace boxmoor {
namespace {

// Runs each case from a known current directory so resolved paths can be
// written out in full.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These are ASSERTs because the steps build on each other: without the root there is no
        // "work" directory to enter, and a fatal failure here keeps the test body from running in
        // the wrong place.
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("work")));
        // Must be read before setCurrent below, since TearDown returns to it.
        m_previous = QDir::currentPath();
        m_cwd = QDir(m_root.path()).absoluteFilePath(QStringLiteral("work"));
        ASSERT_TRUE(QDir::setCurrent(m_cwd));
    }
    // Runs before the members are destroyed, so the process has already left the temporary
    // directory when m_root deletes it.
    void TearDown() override { QDir::setCurrent(m_previous); }

    // "{cwd}" and "{parent}" stand for the current directory and its parent.
    QString Expand(const char* text) const {
        // Text without a placeholder passes through unchanged, so "" still means that the field
        // must be empty and "/data/game.Arch00" is compared as it stands.
        QString expanded = QString::fromUtf8(text);
        expanded.replace(QStringLiteral("{cwd}"), m_cwd);
        expanded.replace(QStringLiteral("{parent}"), m_root.path());
        return expanded;
    }

    // Owns the directory on disk and removes it on destruction. "work" sits one level below it, so
    // a case can climb out with ".." and still land in a path the test knows.
    QTemporaryDir m_root;
    QString m_cwd;
    QString m_previous;
};

// Rows are filled by position, and the six expected strings share one type, so two swapped values
// still compile; keep the order file name, decompress, target, config, packed, window.
struct ParseCase {
    const char* name;
    // Holds the arguments alone, without a program name; an empty list is a run with no arguments.
    std::vector<const char*> args;
    const char* fileName;
    const char* decompress;
    const char* target;
    const char* config;
    const char* packed;
    const char* window;
    bool silent;
    // The last value-taking switch recognised, which stays set after its value is stored.
    // "-Silent" and unknown switches leave it alone.
    std::int32_t currentSwitch;
};

using S = CArchiveCommandLineInfo;

// A free parameter goes to the current switch if that field is still empty, otherwise to the
// document, and is dropped if both are filled. With "-Config s.Arch00s a.Arch00 b.Arch00", the
// first fills the config, the second becomes the document and the third is ignored. Repeating a
// switch does not reopen its field: in "-Decompress a -Decompress b", b becomes the document. Dots
// are resolved too: from {parent}/work, "../out/./x/.." gives {parent}/out. The window value is no
// path and keeps its "./".
const ParseCase kParseCases[] = {
    {"NoArguments", {}, "", "", "", "", "", "", false, S::kNone},
    {"SwitchTakesNextParameter",
     {"-Decompress", "out", "game.Arch00"},
     "{cwd}/game.Arch00",
     "{cwd}/out",
     "",
     "",
     "",
     "",
     false,
     S::kDecompress},
    {"DocumentBeforeSwitchMeansTheSame",
     {"game.Arch00", "-Decompress", "out"},
     "{cwd}/game.Arch00",
     "{cwd}/out",
     "",
     "",
     "",
     "",
     false,
     S::kDecompress},
    {"SwitchNamesIgnoreCase",
     {"-dEcOmPrEsS", "out", "-TARGET", "t", "-config", "s.Arch00s"},
     "",
     "{cwd}/out",
     "{cwd}/t",
     "{cwd}/s.Arch00s",
     "",
     "",
     false,
     S::kConfig},
    {"SlashWithSwitchNameIsSwitch",
     {"/config", "s.Arch00s", "/Silent"},
     "",
     "",
     "",
     "{cwd}/s.Arch00s",
     "",
     "",
     true,
     S::kConfig},
    {"SlashWithOtherTextIsAbsolutePath",
     {"/data/game.Arch00"},
     "/data/game.Arch00",
     "",
     "",
     "",
     "",
     "",
     false,
     S::kNone},
    {"SlashSwitchNameMustMatchWhole",
     {"/Silently", "-Config", "/Config/s.Arch00s"},
     "/Silently",
     "",
     "",
     "/Config/s.Arch00s",
     "",
     "",
     false,
     S::kConfig},
    {"SilentKeepsCurrentSwitch",
     {"-Config", "-Silent", "s.Arch00s"},
     "",
     "",
     "",
     "{cwd}/s.Arch00s",
     "",
     "",
     true,
     S::kConfig},
    {"UnknownSwitchIgnored",
     {"-Config", "-Print", "-", "--Decompress", "s.Arch00s"},
     "",
     "",
     "",
     "{cwd}/s.Arch00s",
     "",
     "",
     false,
     S::kConfig},
    {"SecondFreeParameterIsDocumentThirdIgnored",
     {"-Config", "s.Arch00s", "a.Arch00", "b.Arch00"},
     "{cwd}/a.Arch00",
     "",
     "",
     "{cwd}/s.Arch00s",
     "",
     "",
     false,
     S::kConfig},
    {"FilledSwitchPassesToDocument",
     {"-Decompress", "a", "-Decompress", "b"},
     "{cwd}/b",
     "{cwd}/a",
     "",
     "",
     "",
     "",
     false,
     S::kDecompress},
    {"PackedAndTargetStored",
     {"-Packed", "p.Arch00", "-Target", "t"},
     "",
     "",
     "{cwd}/t",
     "",
     "{cwd}/p.Arch00",
     "",
     false,
     S::kTarget},
    {"WindowStoredAsWritten",
     {"-Window", "./0x1A", "game.Arch00"},
     "{cwd}/game.Arch00",
     "",
     "",
     "",
     "",
     "./0x1A",
     false,
     S::kWindow},
    {"TwoGroupsAndDocument",
     {"-Decompress", "out", "-Config", "s.Arch00s", "game.Arch00"},
     "{cwd}/game.Arch00",
     "{cwd}/out",
     "",
     "{cwd}/s.Arch00s",
     "",
     "",
     false,
     S::kConfig},
    {"DotComponentsResolved",
     {"-Decompress", "../out/./x/..", "/a/b/../game.Arch00"},
     "/a/game.Arch00",
     "{parent}/out",
     "",
     "",
     "",
     "",
     false,
     S::kDecompress},
};

// WithParamInterface adds only GetParam; the test base comes through CommandLineTest.
// TestWithParam would bring in a second copy of that base.
class ParseCommandLineTest : public CommandLineTest,
                             public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ParseCommandLineTest, FillsRecord) {
    const ParseCase& c = GetParam();
    QStringList args;
    for (const char* arg : c.args)
        args << QString::fromUtf8(arg);
    // A new record for each row, since filled fields affect where later parameters go.
    CArchiveCommandLineInfo info;
    ParseCommandLine(args, info);
    EXPECT_EQ(info.m_strFileName, Expand(c.fileName));
    EXPECT_EQ(info.m_strDecompress, Expand(c.decompress));
    EXPECT_EQ(info.m_strTarget, Expand(c.target));
    EXPECT_EQ(info.m_strConfig, Expand(c.config));
    EXPECT_EQ(info.m_strPacked, Expand(c.packed));
    EXPECT_EQ(info.m_strWindow, Expand(c.window));
    EXPECT_EQ(info.m_bSilent, c.silent);
    EXPECT_EQ(info.m_nCurrentSwitch, c.currentSwitch);
    // The expected command follows from the row: a non-empty document name means open, otherwise
    // new. The row without arguments therefore also pins FileNew as the result when nothing is
    // parsed.
    const auto expectedCommand = *c.fileName ? S::ShellCommand::FileOpen : S::ShellCommand::FileNew;
    EXPECT_EQ(info.m_nShellCommand, expectedCommand);
}

// The row's name becomes part of the test name, so it must be unique within the table and use only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, ParseCommandLineTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The "--" options: known ones take their value (a path, resolved) or none
// (--update), an unknown one or a missing value is refused with the first
// such argument; the single-dash switches keep their rule.
struct OptionCase {
    const char* name;
    std::vector<const char*> args;
    const char* depfile;
    // The argument as typed, dashes included, or "" when nothing is refused.
    const char* refused;
    // Tells the two refusals apart: true for a known option with no value after it, false for an
    // unknown name.
    bool lacksValue;
    const char* fileName;
    // This and config have defaults, so rows that expect neither can stop after fileName.
    bool update = false;
    const char* config = "";
};

// A refusal does not stop parsing: after "--DEPFILE" is refused, "x.d" still becomes the document.
// A following switch does not count as a value, so "--depfile -Silent" is refused as lacking one.
// With "--one --two" the first name is kept. Options may stand before or after switches and
// documents.
const OptionCase kOptionCases[] = {
    {"DepfileTakesThePathAfterIt",
     {"-Config", "a.Arch00s", "--depfile", "out.d"},
     "{cwd}/out.d",
     "",
     false,
     "",
     false,
     "{cwd}/a.Arch00s"},
    {"DepfileBeforeTheSwitches",
     {"--depfile", "/abs/out.d", "-Config", "a.Arch00s"},
     "/abs/out.d",
     "",
     false,
     "",
     false,
     "{cwd}/a.Arch00s"},
    {"UpdateIsKnown",
     {"-Config", "a.Arch00s", "--update"},
     "",
     "",
     false,
     "",
     true,
     "{cwd}/a.Arch00s"},
    {"UpdateBeforeTheSwitchesTakesNoValue",
     {"--update", "-Config", "a.Arch00s"},
     "",
     "",
     false,
     "",
     true,
     "{cwd}/a.Arch00s"},
    {"MisspeltOptionIsRefused",
     {"-Config", "a.Arch00s", "--updaet"},
     "",
     "--updaet",
     false,
     "",
     false,
     "{cwd}/a.Arch00s"},
    {"OptionsAreCaseSensitive", {"--DEPFILE", "x.d"}, "", "--DEPFILE", false, "{cwd}/x.d"},
    {"FirstRefusedIsKept", {"--one", "--two"}, "", "--one", false, ""},
    {"DepfileWithoutValue",
     {"-Config", "a.Arch00s", "--depfile"},
     "",
     "--depfile",
     true,
     "",
     false,
     "{cwd}/a.Arch00s"},
    {"DepfileFollowedByASwitch", {"--depfile", "-Silent"}, "", "--depfile", true, ""},
    {"DocumentAfterOptionStillOpens",
     {"--update", "game.Arch00"},
     "",
     "",
     false,
     "{cwd}/game.Arch00",
     true},
    {"DocumentBeforeOptionStillOpens",
     {"game.Arch00", "--update"},
     "",
     "",
     false,
     "{cwd}/game.Arch00",
     true},
    {"SingleDashKeepsTheSwitchRule",
     {"-update", "-Bogus", "game.Arch00"},
     "",
     "",
     false,
     "{cwd}/game.Arch00"},
};

class LongOptionTest : public CommandLineTest, public ::testing::WithParamInterface<OptionCase> {};

// Checks the switch config and document along with the options, so an option that swallowed a
// neighbouring argument would show up here.
TEST_P(LongOptionTest, TakesKnownOptionsAndRefusesOthers) {
    const OptionCase& c = GetParam();
    QStringList args;
    for (const char* arg : c.args)
        args << QString::fromUtf8(arg);
    CArchiveCommandLineInfo info;
    ParseCommandLine(args, info);
    EXPECT_EQ(info.m_strDepfile, Expand(c.depfile));
    EXPECT_EQ(info.m_strRefusedOption, Expand(c.refused));
    EXPECT_EQ(info.m_bOptionLacksValue, c.lacksValue);
    EXPECT_EQ(info.m_strFileName, Expand(c.fileName));
    EXPECT_EQ(info.m_bUpdate, c.update);
    EXPECT_EQ(info.m_strConfig, Expand(c.config));
    const auto expectedCommand = *c.fileName ? S::ShellCommand::FileOpen : S::ShellCommand::FileNew;
    EXPECT_EQ(info.m_nShellCommand, expectedCommand);
}

INSTANTIATE_TEST_SUITE_P(Table, LongOptionTest, ::testing::ValuesIn(kOptionCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Calls ParseParam directly to see the state between arguments, which ParseCommandLine hides. The
// second parameter marks a switch, passed without its dash, and the third marks the last argument.
// The document name from the first call must survive until the last one, even though that one is a
// switch.
TEST_F(CommandLineTest, ShellCommandDecidedOnlyByLastArgument) {
    CArchiveCommandLineInfo info;
    info.ParseParam(QStringLiteral("game.Arch00"), false, false);
    EXPECT_EQ(info.m_nShellCommand, S::ShellCommand::FileNew);
    info.ParseParam(QStringLiteral("Silent"), true, true);
    EXPECT_EQ(info.m_nShellCommand, S::ShellCommand::FileOpen);
}

// Resolving "" yields the current directory, whereas the tables expect absent paths to stay empty,
// so the parser must not leave an unset field holding a resolved path.
TEST_F(CommandLineTest, EmptyPathResolvesToCurrentDirectory) {
    QString path;
    ResolveCommandLinePath(path);
    EXPECT_EQ(path, m_cwd);
}

struct ExitCase {
    HRESULT result;
    int status;
};

// The status is the low byte of the result, but a non-zero result whose low byte is 0 gives 1,
// because 0 would report success. E_INVALIDARG is 0x80070057, and 0x57 is 87; 0x100 has low byte 0
// and becomes 1. S_FALSE also ends as 1, although it is a success code.
TEST(ExitStatus, KeepsLowByteAndNeverTurnsFailureIntoSuccess) {
    const ExitCase cases[] = {
        {S_OK, 0},
        {E_FAIL, 5},
        {E_INVALIDARG, 87},
        {E_OUTOFMEMORY, 14},
        {E_ABORT, 4},
        {CONNECT_E_NOCONNECTION, 1}, // low byte 0
        {MakeResult(0x80070000u), 1},
        {S_FALSE, 1},
        {0x100, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExitStatusFromResult(c.result), c.status) << std::hex << c.result;
}

TEST(VersionLine, FillsBothSlotsInOrder) {
    VersionStrings version;
    version.fileVersion = QStringLiteral("1.2.3");
    // The "%s" inside the value must come out literally, which shows that inserted text is not
    // taken for another slot.
    version.buildString = QStringLiteral("%s-7");
    EXPECT_EQ(FormatVersionLine(version), QStringLiteral("Version: 1.2.3 - %s-7"));
    // An empty build string leaves the separator and its trailing space in place.
    version.buildString.clear();
    EXPECT_EQ(FormatVersionLine(version), QStringLiteral("Version: 1.2.3 - "));
}

} // namespace
} // namespace boxmoor
