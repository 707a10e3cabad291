#pragma once

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace boxmoor::test {

struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real program without a display, with its own settings folder and
// temporary folder (and the rest of a private home shared by the test
// program), from a working directory of its own. After every run the
// working directory and the temporary folder must be as empty as before.
class BatchRunFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // Runs build/boxmoor from the fixture's working directory, or from
    // workDir when one is given (that one is not checked for leftovers).
    RunResult Run(const QStringList& args, const QString& workDir = {});
    // Starts build/boxmoor as Run does, without waiting for it.
    std::unique_ptr<QProcess> Start(const QStringList& args, const QString& workDir = {}) const;

    // An absolute path below the fixture's data folder.
    QString Data(const QString& relative) const;
    void WriteFile(const QString& relative, const QByteArray& bytes) const;
    // A script as the program expects it: UTF-16 LE with its byte-order
    // mark; lines given in UTF-8 and '\n' separated, written with CR LF.
    void WriteScript(const QString& relative, const char* lines) const;

    // Every file below folder, relative to it, with its content.
    static std::map<QString, QByteArray> ReadTree(const QString& folder);

    // The sample tree below data/tree and the script data/build.Arch00s
    // that takes it in (build.log is excluded by extension, the empty folder
    // adds nothing) and saves data/build.Arch00 without a CRC data file.
    void WriteSampleTree() const;
    // What extracting the sample archive must give, relative to the folder.
    static std::map<QString, QByteArray> SampleArchiveContents();
    // Builds the sample archive and returns its path.
    QString BuildSampleArchive();

    // Set (a value) or removed (none) in the program's environment, after
    // the display variables are removed.
    std::map<QString, std::optional<QString>> m_environment;
    // The binary Run and Start run.
    QString m_program = QStringLiteral(BOXMOOR_BINARY);

    QTemporaryDir m_root;
    QString m_tmp;
    QString m_config;
    QString m_cwd;
    QString m_data;
};

} // namespace boxmoor::test
