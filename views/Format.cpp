/*
 * Turns sizes, compression ratios and item counts into display text. Sizes are scaled by powers of
 * 1024 and cut rather than rounded to the digits shown. A ratio's text comes with its numeric sort
 * key, so both follow from the same calculation.
 */
#include "views/Format.h"

#include <array>
#include <charconv>
#include <limits>
#include <string_view>

namespace boxmoor {

using namespace Qt::StringLiterals;
namespace {

constexpr std::uint64_t kKB = 1024;
constexpr std::uint64_t kMB = kKB << 10;
constexpr std::uint64_t kGB = kMB << 10;
constexpr std::uint64_t kTB = kGB << 10;

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Formats as "%.3f" would in the C locale, whatever locale the process set.
QString ThreeDecimals(double value) {
    // The largest 64-bit size in TB, 16777216.000, takes 12 characters, so the buffer suffices.
    // to_chars writes no terminating null; the length comes from result.ptr.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, 3);
    return Latin1(
        std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

// Three or more digits before the point keep the integer part only; otherwise
// the first four characters stay. Nothing is rounded beyond "%.3f".
QString ShortenedThreeDecimals(double value) {
    const QString text = ThreeDecimals(value);
    const qsizetype point = text.indexOf(u'.');
    // 123.456 gives "123", 12.345 gives "12.3" and 1.500 gives "1.50".
    if (point >= 3)
        return text.left(point);
    return text.left(4);
}

QString WithUnit(std::uint64_t number, const QString& unit) {
    return QString::number(number) + u' ' + unit;
}

} // namespace

// A unit starts only at 100 of it, except KB, so 50 MB reads "51,200 KB". The shifts drop any
// remainder: 1536 bytes are "1 KB".
QString FormatSizeWhole(std::uint64_t size) {
    QString text;
    if (size >= 100 * kTB)
        text = WithUnit(size >> 40, u"TB"_s);
    else if (size >= 100 * kGB)
        text = WithUnit(size >> 30, u"GB"_s);
    else if (size >= 100 * kMB)
        text = WithUnit(size >> 20, u"MB"_s);
    else if (size >= kKB)
        text = WithUnit(size >> 10, u"KB"_s);
    else
        text = WithUnit(size, u"B"_s);
    GroupDigits(text);
    return text;
}

QString FormatSizeCompact(std::uint64_t size) {
    const auto value = static_cast<double>(size);
    if (size >= 100 * kTB)
        return ThreeDecimals(value / static_cast<double>(kTB)) + u" TB"_s;
    if (size >= 100 * kGB)
        return ShortenedThreeDecimals(value / static_cast<double>(kGB)) + u" GB"_s;
    // MB serves up to 100 GB, so 5 GB reads "5120 MB".
    if (size >= kMB)
        return ShortenedThreeDecimals(value / static_cast<double>(kMB)) + u" MB"_s;
    if (size >= kKB)
        return ShortenedThreeDecimals(value / static_cast<double>(kKB)) + u" KB"_s;
    return WithUnit(size, u"B"_s);
}

// The text must hold a single number, since other characters are skipped without restarting the
// count.
void GroupDigits(QString& text) {
    int counted = 0;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            continue;
        if (++counted == 4) {
            // Going leftwards, an insertion right of i leaves the positions still to visit
            // unchanged. "1234567" becomes "1234,567", then "1,234,567"; the count restarts at 1
            // because the digit at i opens the next group.
            text.insert(i + 1, u',');
            counted = 1;
        }
    }
}

QString FormatSizeWithBytes(std::uint64_t size) {
    // Grouped before joining, so the digits of the compact size aren't counted: 1536 gives "1.50
    // KB (1,536 bytes)".
    QString bytes = u" ("_s + QString::number(size) + u" bytes)"_s;
    GroupDigits(bytes);
    return FormatSizeCompact(size) + bytes;
}

std::int32_t RatioSortKey(std::uint64_t uncompressed, std::uint64_t compressed) {
    if (uncompressed == 0)
        return compressed == 0 ? 0 : kInfiniteRatioSortKey;
    if (compressed == 0)
        return 0;
    // Wide arithmetic so that sizes read from a damaged archive cannot
    // overflow; a saving beyond the 32-bit range is pinned to its end.
    __extension__ using Wide = __int128;
    // The percentage saved, cut toward zero: 1000 to 250 gives 75, and 100 to 250 gives -150. It
    // stays below 100 as compressed is at least 1 here, so only the low end needs pinning.
    const Wide saving = (static_cast<Wide>(uncompressed) - static_cast<Wide>(compressed)) * 100 /
                        static_cast<Wide>(uncompressed);
    constexpr Wide kLowest = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(saving < kLowest ? kLowest : saving);
}

RatioText FormatRatio(std::uint64_t uncompressed, std::uint64_t compressed) {
    const std::int32_t key = RatioSortKey(uncompressed, compressed);
    if (uncompressed == 0)
        return {compressed == 0 ? u"0%"_s : u"-oo%"_s, key};
    // The key is 0 here, the same as for no saving, but the text shows the ratio as unknown.
    if (compressed == 0)
        return {u"?"_s, key};
    return {QString::number(key) + u'%', key};
}

QString FormatItemCounts(int files, int folders, bool selected) {
    QString text =
        QString::number(files) + u" Files, "_s + QString::number(folders) + u" Folders"_s;
    if (selected)
        text += u" selected"_s;
    return text;
}

QString FormatShownOf(int shown, int all) {
    // The leading space lets the result follow other text directly.
    return u" ("_s + QString::number(shown) + u" of "_s + QString::number(all) + u" shown)"_s;
}

} // namespace boxmoor
