// Arbitrary arguments (split at zero bytes, as UTF-8) given to the command
// line parser, its path resolution and the reading of a window id.
#include "app/CommandLineInfo.h"
#include "platform/NativeWindow.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static auto application = std::make_unique<QCoreApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boxmoor;
    QStringList arguments;
    QByteArray current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments << QString::fromUtf8(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    arguments << QString::fromUtf8(current);
    CArchiveCommandLineInfo info;
    ParseCommandLine(arguments, info);
    // A file to open is named exactly when a parameter was left for it.
    if ((info.m_nShellCommand == CArchiveCommandLineInfo::ShellCommand::FileOpen) ==
        info.m_strFileName.isEmpty())
        std::abort();
    (void)ParseWindowId(info.m_strWindow);
    return 0;
}
