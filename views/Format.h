#pragma once

#include <QString>

#include <cstdint>

namespace boxmoor {

// Texts of sizes, ratios and counts. Pure functions: no locale, no settings;
// the thousands separator is always ',' and the decimal point always '.'.

// Whole units, rounded down and grouped: 1535 -> "1 KB", 104857600 -> "100 MB".
QString FormatSizeWhole(std::uint64_t size);

// Three significant digits, ungrouped: 1536 -> "1.50 KB", 1048575 -> "1023 KB".
QString FormatSizeCompact(std::uint64_t size);

// Inserts ',' between groups of three digits, counted from the end of the
// text across any non-digit characters: "1234567" -> "1,234,567".
void GroupDigits(QString& text);

// The compact text and the exact grouped byte count: "1023 KB (1,047,552 bytes)".
QString FormatSizeWithBytes(std::uint64_t size);

struct RatioText {
    QString text;
    // What the list compares when it sorts by ratio; "-oo%" sorts lowest.
    std::int32_t sortKey = 0;
};

// The saving in per cent of the uncompressed size.
RatioText FormatRatio(std::uint64_t uncompressed, std::uint64_t compressed);
// Its sort key alone, without making the text: once per row of a listing.
std::int32_t RatioSortKey(std::uint64_t uncompressed, std::uint64_t compressed);

inline constexpr std::int32_t kInfiniteRatioSortKey = -1073741824;

// "%d Files, %d Folders", with " selected" while items are selected.
QString FormatItemCounts(int files, int folders, bool selected);
// " (12 of 4000 shown)": what a filter leaves of a folder's items.
QString FormatShownOf(int shown, int all);

} // namespace boxmoor
