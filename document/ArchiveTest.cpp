/*
 * Runs the archive check behind a progress window and turns its report into text. TestArchiveFile
 * sets up the job and hands it to TestWork, which connects the window's progress to the check and
 * fills the report. DescribeCheck then maps the result code and report to a summary and one line
 * per listed problem, each built from a place (Where) and a fault text (DescribeFault). Names are
 * escaped on their way into the text, so the functions that take an archive name expect it
 * unescaped.
 */
#include "document/ArchiveTest.h"

#include "document/DiskPaths.h"
#include "document/DocumentServices.h"
#include "engine/ProgressBroadcaster.h"
#include "engine/TextCodec.h"
#include "platform/EscapedText.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "progress/ProgressOperation.h"
#include "progress/ProgressSinks.h"

#include <atomic>

namespace boxmoor {
namespace {

using res::StringId;

struct TestJob {
    std::u16string path;
    CheckReport report;
    // Atomic because the cancel callback sets it while the check may be reading it.
    std::atomic<bool> cancel = false;
};

HRESULT TestWork(CProgressContext& context, TestJob& job) {
    CArchiveProgressBroadcaster progress;
    CProgressExDlgSink sink(&context);
    std::uint32_t cookie = 0;
    if (const HRESULT hr = progress.Advise(&sink, &cookie); FAILED(hr))
        return hr;
    // The result is held back until the sink is unregistered: the sink lives on this stack frame
    // and must not stay registered with the broadcaster after it is gone.
    const HRESULT result = CheckArchive(job.path, progress, job.cancel, job.report);
    static_cast<void>(progress.Unadvise(cookie)); // registered just above
    return result;
}

QString Number(std::uint64_t value) {
    return QString::number(value);
}

QString Crc(std::uint64_t value) {
    // Padded to eight hex digits, so that two checksums line up: 0x1a2b is shown as "00001a2b".
    return QString::number(value, 16).rightJustified(8, u'0');
}

// An archive path as the program shows it: a leading backslash.
QString ArchivePathText(const std::string& ansiPath) {
    // The path is converted from the archive's code page first and escaped last, so that the
    // escaping sees the very characters to be shown.
    return EscapedForOutput(ToQString(u"\\" + AnsiToWide(ansiPath)));
}

} // namespace

QString DescribeFault(const CheckProblem& problem) {
    const auto text = [&](StringId id, std::initializer_list<MessageInsert> inserts = {}) {
        return FormatMessageText(LoadQString(id), inserts);
    };
    // What the two numbers mean depends on the fault: each case passes on those its text has
    // places for, in the order the text expects. A changed text must keep that order.
    const std::uint64_t a = problem.first;
    const std::uint64_t b = problem.second;
    switch (problem.fault) {
    case CheckFault::NotAnArchive:
        return text(StringId::IDS_CHECK_NOT_AN_ARCHIVE);
    case CheckFault::TablesDamaged:
        return text(StringId::IDS_CHECK_TABLES_DAMAGED);
    case CheckFault::FilesOverrun:
        return text(StringId::IDS_CHECK_FILES_OVERRUN, {Number(a)});
    case CheckFault::FolderPathOutside:
        return text(StringId::IDS_CHECK_FOLDER_PATH_OUTSIDE, {Number(a)});
    case CheckFault::FileNameOutside:
        return text(StringId::IDS_CHECK_FILE_NAME_OUTSIDE, {Number(a)});
    case CheckFault::FolderRefused:
        return text(StringId::IDS_CHECK_FOLDER_REFUSED, {Number(a)});
    case CheckFault::FolderPathsOverBudget:
        return text(StringId::IDS_CHECK_FOLDER_PATHS_OVER_BUDGET);
    case CheckFault::NameRefused:
        return text(StringId::IDS_CHECK_NAME_REFUSED);
    case CheckFault::NameRepeated:
        return text(StringId::IDS_CHECK_NAME_REPEATED);
    case CheckFault::PathTooLong:
        return text(StringId::IDS_CHECK_PATH_TOO_LONG);
    case CheckFault::NameIsFolder:
        return text(StringId::IDS_CHECK_NAME_IS_FOLDER);
    case CheckFault::DataOverlaps:
        // This fault involves a second file, which the problem carries as a path. Where names the
        // first one through the catalog entry.
        return text(StringId::IDS_CHECK_DATA_OVERLAPS, {ArchivePathText(problem.path)});
    case CheckFault::DataOutsideFile:
        return text(StringId::IDS_CHECK_DATA_OUTSIDE, {Number(a), Number(b)});
    case CheckFault::StoredSizeDiffers:
        return text(StringId::IDS_CHECK_STORED_SIZE_DIFFERS, {Number(a), Number(b)});
    case CheckFault::UnknownLevel:
        return text(StringId::IDS_CHECK_UNKNOWN_LEVEL, {Number(a)});
    case CheckFault::StreamDamaged:
        return text(StringId::IDS_CHECK_STREAM_DAMAGED);
    case CheckFault::StreamCutShort:
        return text(StringId::IDS_CHECK_STREAM_CUT_SHORT);
    case CheckFault::StreamEndsEarly:
        return text(StringId::IDS_CHECK_STREAM_ENDS_EARLY, {Number(a)});
    case CheckFault::ContentTooLarge:
        return text(StringId::IDS_CHECK_CONTENT_TOO_LARGE, {Number(a)});
    case CheckFault::ContentSizeDiffers:
        return text(StringId::IDS_CHECK_CONTENT_SIZE_DIFFERS, {Number(a), Number(b)});
    case CheckFault::ReadFailed:
        return text(StringId::IDS_CHECK_READ_FAILED);
    case CheckFault::CrcDiffers:
        // Checksums go in as hex, unlike the decimal counts and sizes of the other faults.
        return text(StringId::IDS_CHECK_CRC_DIFFERS, {Crc(a), Crc(b)});
    case CheckFault::NotInCrcFile:
        return text(StringId::IDS_CHECK_NOT_IN_CRC_FILE);
    case CheckFault::ListedTwice:
        return text(StringId::IDS_CHECK_LISTED_TWICE);
    case CheckFault::CrcFileCutShort:
        return text(StringId::IDS_CHECK_CRC_FILE_CUT_SHORT);
    case CheckFault::CrcFileCountDiffers:
        return text(StringId::IDS_CHECK_CRC_FILE_COUNT, {Number(a), Number(b)});
    case CheckFault::CrcFileNamesDiffer:
        return text(StringId::IDS_CHECK_CRC_FILE_NAMES, {Number(a), Number(b)});
    case CheckFault::CrcFileExcessRecords:
        return text(StringId::IDS_CHECK_CRC_FILE_EXCESS, {ArchivePathText(problem.path)});
    case CheckFault::UnknownInCrcFile:
        return text(StringId::IDS_CHECK_UNKNOWN_IN_CRC_FILE);
    }
    // Reached for a value that matches no case. A new fault needs a case above, or its line will
    // have a place but no reason.
    return {};
}

namespace {

QString Where(const CheckProblem& problem, const ArchiveCatalog& catalog,
              const QString& archiveName) {
    // For these two faults the path comes with the problem itself, so the catalog is not
    // consulted.
    if (problem.fault == CheckFault::UnknownInCrcFile || problem.fault == CheckFault::FolderRefused)
        return ArchivePathText(problem.path);
    // Must be tested before the lookup below, which uses the entry as an index. A problem that
    // belongs to no single entry is placed at the archive as a whole.
    if (problem.entry == CheckProblem::kNoEntry)
        return archiveName;
    return ArchivePathText(catalog.Entries()[problem.entry].Path());
}

} // namespace

QString ArchivePathForOutput(const CatalogEntry& entry) {
    return ArchivePathText(entry.Path());
}

QString DescribeProblem(const CheckProblem& problem, const ArchiveCatalog& catalog,
                        const QString& archiveName) {
    return FormatMessageText(
        LoadQString(StringId::IDS_CHECK_LINE),
        {Where(problem, catalog, EscapedForOutput(archiveName)), DescribeFault(problem)});
}

// The three results handled first end the description early, with a summary and no problem lines.
// After Cancel the problems found so far are left out too, and the summary tells how many files
// were tested.
ArchiveTestOutcome DescribeCheck(HRESULT result, const CheckReport& report,
                                 const QString& archiveName) {
    const QString name = EscapedForOutput(archiveName);
    const auto summary = [&](StringId id, std::initializer_list<MessageInsert> inserts) {
        return FormatMessageText(LoadQString(id), inserts);
    };
    ArchiveTestOutcome outcome;
    outcome.result = result;
    if (result == E_INVALIDARG) {
        outcome.summary = summary(StringId::IDS_CHECK_CANNOT_OPEN, {name});
        return outcome;
    }
    if (result == E_OUTOFMEMORY) {
        outcome.summary = summary(StringId::IDS_CHECK_OUT_OF_MEMORY, {name});
        return outcome;
    }
    if (result == E_ABORT) {
        outcome.summary =
            summary(StringId::IDS_CHECK_CANCELLED, {name, Number(report.filesTested)});
        return outcome;
    }
    const QString line = LoadQString(StringId::IDS_CHECK_LINE);
    // The name goes in unescaped, because DescribeProblem escapes it itself; passing the escaped
    // one would escape it twice.
    for (const CheckProblem& problem : report.problems)
        outcome.problems << DescribeProblem(problem, report.catalog, archiveName);
    // Problems beyond those the report lists are merely counted. They share one closing line,
    // placed at the archive.
    if (report.moreProblems > 0) {
        outcome.problems << FormatMessageText(
            line,
            {name, summary(StringId::IDS_CHECK_MORE_PROBLEMS, {Number(report.moreProblems)})});
    }
    // Listed and counted problems together: 100 listed and 20 more give a summary of 120, although
    // there are 101 lines.
    const std::uint64_t found = report.problems.size() + report.moreProblems;
    outcome.summary =
        found == 0 ? summary(StringId::IDS_CHECK_SUMMARY_CLEAN, {name, Number(report.filesTested)})
                   : summary(StringId::IDS_CHECK_SUMMARY_PROBLEMS,
                             {name, Number(report.filesTested), Number(found)});
    // Without a checksum file a faultless result says less, so the summary adds a note. When
    // problems were found the note is left out.
    if (found == 0 && !report.hasCrcDataFile)
        outcome.summary += LoadQString(StringId::IDS_CHECK_NO_CRC_FILE);
    return outcome;
}

ArchiveTestOutcome TestArchiveFile(const DocumentServices& services, const QString& path,
                                   const WindowRef& owner) {
    // Both callbacks below hold a reference to this job, so it has to outlive the progress run.
    TestJob job;
    job.path = disk::ToEngine(path);
    const HRESULT result = services.RunProgressDialog(
        ProgressKind::TwoBars, [&job](CProgressContext& context) { return TestWork(context, job); },
        [&job] { job.cancel = true; }, owner);
    // The lines name the archive by the full path the caller gave.
    return DescribeCheck(result, job.report, path);
}

} // namespace boxmoor
