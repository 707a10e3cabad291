/*
 * Reads an archive's tables and prints its files as tab-separated text or as one JSON document.
 * ListArchive reads the catalog first and writes the table problems to err, then builds the index
 * that the CRC read needs and hands catalog and CRCs to one of the two writers. Both writers walk
 * catalog.Entries() and call crcs.Of(i) with the same position, so the CRCs must have been read
 * for that very catalog. Table problems decide the result; problems of the CRC data file do not.
 */
#include "app/ArchiveListing.h"

#include "document/ArchiveTest.h"
#include "document/DiskPaths.h"
#include "engine/ArchiveCheck.h"
#include "engine/CatalogCrcs.h"
#include "engine/ProgressBroadcaster.h"
#include "engine/TextCodec.h"
#include "platform/EscapedText.h"
#include "platform/MessageBox.h"
#include "platform/MessageFormat.h"
#include "platform/QtText.h"
#include "script/GuidText.h"

#include <QStringList>

#include <atomic>

namespace boxmoor {
namespace {

// Output is UTF-8 whatever the locale. The length is passed along, so a NUL inside the text does
// not cut it short.
void Write(std::FILE* out, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out);
}

// Lowercase hex padded with zeros to eight digits: 0x1a2b prints as 00001a2b.
QString CrcText(const CatalogCrcs::Listing& listing) {
    return QString::number(listing.crc, 16).rightJustified(8, u'0');
}

// A JSON string: quotes and backslashes escaped, every control character
// (C1 included, for the terminal's sake) and every lone surrogate as \uXXXX,
// everything else as it is.
QString JsonString(QStringView text) {
    QString out(1, u'"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                          QChar::isLowSurrogate(text[i + 1].unicode());
        if (pair) {
            // Both halves are copied and i steps over the low one; met alone in the next round, it
            // would be escaped as a lone surrogate.
            out += text.mid(i, 2);
            ++i;
        } else if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += QChar(c);
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0) || QChar::isSurrogate(c)) {
            out += QStringLiteral("\\u%1").arg(static_cast<unsigned>(c), 4, 16, QChar(u'0'));
        } else {
            out += QChar(c);
        }
    }
    return out + u'"';
}

QString JsonBool(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The archive path with its leading backslash, as the archive holds it.
QString WidePath(const CatalogEntry& entry) {
    return ToQString(u"\\" + AnsiToWide(entry.Path()));
}

void WriteText(const ArchiveCatalog& catalog, const CatalogCrcs& crcs, std::FILE* out) {
    const auto& entries = catalog.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CatalogEntry& entry = entries[i];
        const CatalogCrcs::Listing& listing = crcs.Of(i);
        const QString crc = listing.listed ? CrcText(listing) : QStringLiteral("-");
        // The inserts go in through one arg() call, which replaces them in a single pass. With
        // chained calls, a path that itself holds %2 would have the size written into it.
        Write(out, QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                       .arg(ArchivePathForOutput(entry), QString::number(entry.size),
                            QString::number(entry.storedSize), QString::number(entry.level), crc));
    }
}

void WriteJson(const QString& path, const ArchiveCatalog& catalog, const CatalogCrcs& crcs,
               std::FILE* out) {
    const format::ArchiveHeader& header = catalog.Header();
    const QString guid = ToQString(script::GuidToRegistryText(header.guid));
    const QString crcFile =
        crcs.File() ? JsonString(WidePath(*crcs.File())) : QStringLiteral("null");
    Write(out,
          QStringLiteral("{\n  \"archive\": %1,\n  \"retail\": %2,\n  \"download\": %3,\n"
                         "  \"crc\": %4,\n  \"guid\": %5,\n  \"crcDataFile\": %6,\n"
                         "  \"files\": [")
              .arg(JsonString(path), JsonBool(header.retail != 0), JsonBool(header.download != 0),
                   JsonBool(header.crc != 0), JsonString(guid), crcFile));
    const auto& entries = catalog.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CatalogEntry& entry = entries[i];
        const CatalogCrcs::Listing& listing = crcs.Of(i);
        const QString crc = listing.listed ? JsonString(CrcText(listing)) : QStringLiteral("null");
        // The separator goes before every entry but the first, so no comma is left hanging before
        // the closing bracket.
        Write(out, QStringLiteral("%1\n    {\"path\": %2, \"size\": %3, \"storedSize\": %4, "
                                  "\"level\": %5, \"crc\": %6}")
                       .arg(i == 0 ? QString() : QStringLiteral(","), JsonString(WidePath(entry)),
                            QString::number(entry.size), QString::number(entry.storedSize),
                            QString::number(entry.level), crc));
    }
    // With no entries the bracket closes on the line that opened it, giving an empty array.
    Write(out, entries.empty() ? QStringLiteral("]\n}\n") : QStringLiteral("\n  ]\n}\n"));
}

} // namespace

HRESULT ListArchive(const QString& path, ListingFormat format, std::FILE* out, std::FILE* err) {
    ArchiveCatalog catalog;
    const HRESULT read = catalog.Read(disk::ToEngine(path));
    const QString name = EscapedForOutput(path);
    // Only these two results end the run here. Other failures go on to CatalogProblems, and
    // TablesRead then decides whether there is anything to list.
    if (read == E_INVALIDARG || read == E_OUTOFMEMORY) {
        const auto id = read == E_INVALIDARG ? res::StringId::IDS_CHECK_CANNOT_OPEN
                                             : res::StringId::IDS_CHECK_OUT_OF_MEMORY;
        Write(err, FormatMessageText(LoadQString(id), {name}) + u'\n');
        return read;
    }
    const std::vector<CheckProblem> problems = CatalogProblems(catalog);
    for (const CheckProblem& problem : problems)
        Write(err, DescribeProblem(problem, catalog, path) + u'\n');
    // Leaves before anything goes to out, so a JSON reader gets no half-written document from this
    // path.
    if (!catalog.TablesRead())
        return E_FAIL;

    CatalogIndex index;
    static_cast<void>(index.Build(catalog));
    CatalogCrcs crcs;
    // The CRC read wants a progress target and a cancel flag. Nothing follows the progress here
    // and the flag stays false, so the read is never cancelled.
    CArchiveProgressBroadcaster quiet;
    const std::atomic<bool> cancel = false;
    // What is wrong with the CRC data file is for --test to say; a listing
    // shows what it can read of it.
    static_cast<void>(crcs.Read(catalog, index, quiet, cancel, [](const CheckProblem&) {}));
    if (format == ListingFormat::Json)
        WriteJson(path, catalog, crcs, out);
    else
        WriteText(catalog, crcs, out);
    std::fflush(out);
    return problems.empty() ? S_OK : E_FAIL;
}

} // namespace boxmoor
