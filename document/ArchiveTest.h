#pragma once

#include "engine/ArchiveCheck.h"
#include "engine/Result.h"
#include "platform/WindowRef.h"

#include <QString>
#include <QStringList>

namespace boxmoor {

struct DocumentServices;

// The outcome of testing an archive file, in lines for a person or a script.
struct ArchiveTestOutcome {
    // S_OK when everything holds, E_FAIL when problems were found,
    // E_INVALIDARG when the file cannot be opened, E_ABORT after Cancel,
    // E_OUTOFMEMORY.
    HRESULT result = E_FAIL;
    // "where: what is wrong", in the order found; names escaped for output.
    QStringList problems;
    QString summary;
};

// Tests the archive file at path (a disk path) behind the two-bar progress
// window owned by owner: the console one in a batch run.
ArchiveTestOutcome TestArchiveFile(const DocumentServices& services, const QString& path,
                                   const WindowRef& owner);

// "where: what is wrong" for one problem of the archive named archiveName.
QString DescribeProblem(const CheckProblem& problem, const ArchiveCatalog& catalog,
                        const QString& archiveName);
// What is wrong, without where: "the tables do not fit the file".
QString DescribeFault(const CheckProblem& problem);
// An entry's archive path with its leading backslash, escaped for output.
QString ArchivePathForOutput(const CatalogEntry& entry);

// The lines of a finished check of the archive named archiveName.
ArchiveTestOutcome DescribeCheck(HRESULT result, const CheckReport& report,
                                 const QString& archiveName);

} // namespace boxmoor
