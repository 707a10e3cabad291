/*
 * Renders an empty FilterBox to an image under each palette from Palettes() and measures the
 * hint's contrast with its background. Each palette is applied once before the box is built and
 * once after, which covers both construction and a later change. The application palette is
 * global, so it is put back between passes and after each test.
 */
#include "app/gui/FilterBox.h"

#include "tests/support/PaletteCases.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace boxmoor::test {
namespace {

// The empty filter box's hint under each palette, measured from its pixels.
class FilterBoxLook : public ::testing::TestWithParam<PaletteCase> {
protected:
    // The general palette and the one kept for QLineEdit are separate settings, so both must go
    // back.
    ~FilterBoxLook() override {
        QApplication::setPalette(m_palette);
        QApplication::setPalette(m_palette, "QLineEdit");
    }
    const QPalette m_palette = QApplication::palette();
};

TEST_P(FilterBoxLook, PlaceholderReadsOnTheBox) {
    // Set as a desktop's palette tool sets it, before and after the box is made.
    for (const bool before : {true, false}) {
        QApplication::setPalette(m_palette);
        QApplication::setPalette(m_palette, "QLineEdit");
        if (before) {
            QApplication::setPalette(GetParam().palette);
            QApplication::setPalette(GetParam().palette, "QLineEdit");
        }
        FilterBox box(
            nullptr, [](const QString&) {}, [] {});
        if (!before) {
            QApplication::setPalette(GetParam().palette);
            QApplication::setPalette(GetParam().palette, "QLineEdit");
        }
        box.resize(box.width(), box.sizeHint().height());
        const QImage image = box.grab().toImage();
        // Four pixels from the right edge at mid height stands for the bare background; the next
        // check confirms that before contrast is measured.
        const QColor base = image.pixelColor(image.width() - 4, image.height() / 2);
        EXPECT_EQ(base, GetParam().palette.color(QPalette::Base)) << "measured off the box";
        const QRect text = image.rect().adjusted(3, 3, -image.width() / 2, -3);
        EXPECT_GE(InkContrast(image, text, base), 4.5) << (before ? "before" : "after");
        EXPECT_EQ(box.palette().color(QPalette::Text), GetParam().palette.color(QPalette::Text))
            << "the rest follows the program's palette";
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, FilterBoxLook, testing::ValuesIn(Palettes()), [](const auto& p) {
    // gtest accepts only letters, digits and underscores in these names.
    std::string name = p.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

} // namespace
} // namespace boxmoor::test
