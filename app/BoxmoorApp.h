#pragma once

#include "app/CommandLineInfo.h"
#include "app/FileAssociations.h"

#include <QStringList>

#include <memory>

namespace boxmoor {

class CBoxmoorDoc;

// The one application object: start-up (command line, document, batch mode
// or the interactive program) and the exit code. A QCoreApplication (or
// QApplication) must exist for its whole life.
class CBoxmoorApp {
public:
    // arguments: the command line after the program name. `associations`
    // registers the program with the desktop at every start; none leaves the
    // desktop alone.
    explicit CBoxmoorApp(QStringList arguments,
                         std::unique_ptr<IFileAssociations> associations = nullptr);
    virtual ~CBoxmoorApp();
    CBoxmoorApp(const CBoxmoorApp&) = delete;
    CBoxmoorApp& operator=(const CBoxmoorApp&) = delete;

    // Start-up, the event loop when start-up asks for it, then shutdown.
    // Returns the process exit status.
    int Run();

    // True to enter the event loop, false to end the process.
    virtual bool InitInstance();
    // The process exit status.
    virtual int ExitInstance();

    CBoxmoorDoc* GetDocument() const { return m_document.get(); }
    // The document opened from the command line; null when none was named.
    CBoxmoorDoc* GetCommandLineDocument() const { return m_pCmdLineDoc; }
    // Null when the run registers nothing.
    IFileAssociations* FileAssociations() const { return m_associations.get(); }

protected:
    // The single document of the run.
    virtual bool CreateDocumentTemplate();
    // New document, or open the one the command line names. False when the
    // named file cannot be opened at all.
    virtual bool ProcessShellCommand(const CArchiveCommandLineInfo& info);
    // Going on as the interactive program; false when that cannot be done.
    virtual bool StartInteractive();

    int m_nFrameworkExitCode = 0; // what the event loop returned

private:
    void EndAtStartup();

    QStringList m_arguments;
    std::unique_ptr<IFileAssociations> m_associations;
    CArchiveCommandLineInfo m_cmdInfo;
    std::unique_ptr<CBoxmoorDoc> m_document;
    CBoxmoorDoc* m_pCmdLineDoc = nullptr;
};

} // namespace boxmoor
