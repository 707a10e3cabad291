#pragma once

#include "document/InProcTransfer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace boxmoor::transfer {

// The formats archive items travel in. The two private ones name the items
// by their archive paths and serve only this same process; the drop-effect
// ones let a receiver of the same process report a paste and a move back.
inline constexpr QStringView kInProcInfoFormat = u"application/x-boxmoor-inprocinfo";
inline constexpr QStringView kInProcDataFormat = u"application/x-boxmoor-inprocdata";
inline constexpr QStringView kPreferredDropEffectFormat =
    u"application/x-boxmoor-preferred-dropeffect";
inline constexpr QStringView kPerformedDropEffectFormat =
    u"application/x-boxmoor-performed-dropeffect";
inline constexpr QStringView kPasteSucceededFormat = u"application/x-boxmoor-paste-succeeded";

// The formats file managers read and write: the items as file URIs, one
// a line; the same list after "copy" or "cut" (GNOME and the file managers
// that follow it, MATE's Caja under its own name); and the mark of a cut
// (KDE).
inline constexpr QStringView kUriListFormat = u"text/uri-list";
inline constexpr QStringView kGnomeCopiedFilesFormat = u"x-special/gnome-copied-files";
inline constexpr QStringView kMateCopiedFilesFormat = u"x-special/mate-copied-files";
// The items' archive paths as text, one a line: what clipboard managers and
// text receivers read, answered at once and without extracting anything.
inline constexpr QStringView kTextFormat = u"text/plain";
inline constexpr QStringView kKdeCutSelectionFormat = u"application/x-kde-cutselection";

// The in-process info record (BoxmoorInProcInfo): process id, number of
// files in the packed path list, and the folder the items were taken from
// (trailing backslash), little-endian, the folder as UTF-16 with its NUL.

std::uint32_t CurrentProcessId();

QByteArray EncodeInProcInfo(const BoxmoorInProcInfo& info);
// Nothing for a record that is too short or whose folder has no NUL.
std::optional<BoxmoorInProcInfo> DecodeInProcInfo(const QByteArray& bytes);

// The packed path list: each path as UTF-16 with its NUL, zero-padded to a
// multiple of 4 bytes; no count of its own.
QByteArray EncodePathList(const QStringList& paths);
// Exactly count paths, or nothing when the bytes do not hold them (a count
// that lies, a path without its NUL).
std::optional<QStringList> DecodePathList(const QByteArray& bytes, std::uint32_t count);

QByteArray EncodeDropEffect(std::uint32_t effect);
// Nothing unless the bytes hold at least the 32-bit value.
std::optional<std::uint32_t> DecodeDropEffect(const QByteArray& bytes);

// Local paths as file URIs: text/uri-list ends every line with CR LF;
// gnome-copied-files puts "copy" or "cut" first and separates with LF.
QByteArray EncodeUriList(const QStringList& localPaths);
QByteArray EncodeGnomeCopiedFiles(const QStringList& localPaths, bool cut);
QByteArray EncodeKdeCutSelection();

// The URIs of either list: lines without the comments of text/uri-list,
// and without the "copy" or "cut" line of gnome-copied-files. Empty lines
// are passed over.
QList<QUrl> DecodeUriList(const QByteArray& bytes);
QList<QUrl> DecodeGnomeCopiedFiles(const QByteArray& bytes);

} // namespace boxmoor::transfer
