/*
 * Turns the items of a drag or a clipboard copy into the byte layouts of the transfer formats and
 * back. Each encoder builds a fresh byte array, and its decoder walks the same layout with
 * explicit bounds, so truncated binary input gives nothing instead of a partial result. The info
 * record carries the count that the path list lacks, so a receiver decodes the info first and
 * passes its count to DecodePathList. The file manager formats share one joiner for writing and
 * one line filter for reading.
 */
#include "document/transfer/TransferFormats.h"

#include "platform/LocalPaths.h"

#include <QCoreApplication>
#include <QtEndian>

namespace boxmoor::transfer {
namespace {

// Two 32-bit words, process id and count, come before the folder text, which therefore starts at
// byte 8.
constexpr qsizetype kInfoHeaderSize = 8;
constexpr qsizetype kPathAlignment = 4;

void AppendWord(QByteArray& out, std::uint32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Does no bounds check: the caller must have made sure that four bytes follow offset.
std::uint32_t ReadWord(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + offset);
}

// Writes each UTF-16 unit low byte first on any host; a surrogate pair goes out as its two units.
// A NUL inside the text would end it early when it is read back.
void AppendText(QByteArray& out, const QString& text) {
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        out.append(static_cast<char>(unit & 0xFF));
        out.append(static_cast<char>(unit >> 8));
    }
    out.append(2, '\0');
}

// The UTF-16 text starting at offset up to its NUL; nothing without a NUL
// before end. next gets the offset after the NUL.
std::optional<QString> ReadText(const QByteArray& bytes, qsizetype offset, qsizetype& next) {
    QString text;
    // A last odd byte is never read, and an offset at or past the end skips the loop and gives
    // nothing.
    for (qsizetype at = offset; at + 2 <= bytes.size(); at += 2) {
        const auto unit = qFromLittleEndian<char16_t>(bytes.constData() + at);
        if (unit == 0) {
            next = at + 2;
            return text;
        }
        text.append(QChar(unit));
    }
    return std::nullopt;
}

// Rounds up to the next multiple of 4: 6 becomes (6 + 3) / 4 * 4 = 8, and 8 stays 8.
qsizetype Padded(qsizetype size) {
    return (size + kPathAlignment - 1) / kPathAlignment * kPathAlignment;
}

} // namespace

std::uint32_t CurrentProcessId() {
    return static_cast<std::uint32_t>(QCoreApplication::applicationPid());
}

QByteArray EncodeInProcInfo(const BoxmoorInProcInfo& info) {
    QByteArray out;
    AppendWord(out, info.processId);
    AppendWord(out, info.count);
    AppendText(out, info.sourceFolder);
    return out;
}

std::optional<BoxmoorInProcInfo> DecodeInProcInfo(const QByteArray& bytes) {
    if (bytes.size() < kInfoHeaderSize)
        return std::nullopt;
    BoxmoorInProcInfo info;
    info.processId = ReadWord(bytes, 0);
    info.count = ReadWord(bytes, 4);
    qsizetype next = 0;
    std::optional<QString> folder = ReadText(bytes, kInfoHeaderSize, next);
    if (!folder)
        return std::nullopt;
    info.sourceFolder = std::move(*folder);
    return info;
}

QByteArray EncodePathList(const QStringList& paths) {
    QByteArray out;
    for (const QString& path : paths) {
        AppendText(out, path);
        // Padding by the size of the whole buffer works because every path starts on a multiple of
        // 4. "ab" takes 4 bytes plus 2 for its NUL, then 2 of padding, so the next path starts at
        // 8.
        out.append(Padded(out.size()) - out.size(), '\0');
    }
    return out;
}

std::optional<QStringList> DecodePathList(const QByteArray& bytes, std::uint32_t count) {
    // Every path takes at least one aligned slot: a larger count is a lie,
    // refused before anything is allocated for it.
    if (count > static_cast<std::uint64_t>(bytes.size()) / kPathAlignment)
        return std::nullopt;
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(count));
    qsizetype offset = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        qsizetype next = 0;
        std::optional<QString> path = ReadText(bytes, offset, next);
        if (!path)
            return std::nullopt;
        paths.append(std::move(*path));
        // May point past the end when the last path lacks its padding; that matters only if
        // another path is still expected, and ReadText then finds none.
        offset = Padded(next);
    }
    return paths;
}

QByteArray EncodeDropEffect(std::uint32_t effect) {
    QByteArray out;
    AppendWord(out, effect);
    return out;
}

std::optional<std::uint32_t> DecodeDropEffect(const QByteArray& bytes) {
    if (bytes.size() < 4)
        return std::nullopt;
    return ReadWord(bytes, 0);
}

namespace {

QByteArray JoinedUris(const QStringList& localPaths, QByteArrayView separator) {
    QByteArray out;
    for (const QString& path : localPaths) {
        if (!out.isEmpty())
            out += separator;
        // Every byte that could end a line or start a comment is escaped.
        out += LocalFileUrl(path).toEncoded();
    }
    return out;
}

QList<QUrl> UrisOfLines(const QList<QByteArray>& lines) {
    QList<QUrl> urls;
    for (const QByteArray& line : lines) {
        // Splitting at LF leaves the CR of a CR LF line end on the line; trimming removes it.
        const QByteArray uri = line.trimmed();
        if (!uri.isEmpty() && !uri.startsWith('#'))
            urls.append(QUrl::fromEncoded(uri));
    }
    return urls;
}

} // namespace

QByteArray EncodeUriList(const QStringList& localPaths) {
    QByteArray out = JoinedUris(localPaths, "\r\n");
    if (!out.isEmpty())
        out += "\r\n";
    return out;
}

QByteArray EncodeGnomeCopiedFiles(const QStringList& localPaths, bool cut) {
    QByteArray out = cut ? "cut" : "copy";
    // Without paths the result is the bare word, with no line break after it.
    if (!localPaths.isEmpty())
        out += '\n' + JoinedUris(localPaths, "\n");
    return out;
}

QByteArray EncodeKdeCutSelection() {
    return "1";
}

QList<QUrl> DecodeUriList(const QByteArray& bytes) {
    return UrisOfLines(bytes.split('\n'));
}

QList<QUrl> DecodeGnomeCopiedFiles(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty())
        lines.removeFirst(); // "copy" or "cut"
    return UrisOfLines(lines);
}

} // namespace boxmoor::transfer
