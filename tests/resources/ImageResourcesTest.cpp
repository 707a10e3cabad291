/*
 * Loads the images built into the program and checks their sizes and contents against the button
 * tables that index into them.
 */
#include "platform/QtText.h"
#include "resources/Commands.h"
#include "resources/Menus.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace boxmoor::res {
namespace {

TEST(ToolBars, ImagesExistForEveryButton) {
    const QImage standard(ToQString(kToolBarImagesPath));
    const QImage view(ToQString(kViewBarImagesPath));
    ASSERT_FALSE(standard.isNull());
    ASSERT_FALSE(view.isNull());
    // The faces lie in one row of squares, so face i starts at x = i * kToolImageSize.
    EXPECT_EQ(standard.size(), QSize(kToolImageSize * kToolImageCount, kToolImageSize));
    for (const ToolBarButton& button : LoadToolBar(ToolBarId::Standard))
        EXPECT_LT(button.image, kToolImageCount);
    // The view strip needs one face for every entry of its bar.
    EXPECT_EQ(view.width(), kToolImageSize * static_cast<int>(LoadToolBar(ToolBarId::View).size()));
    // The view bar's faces are the standard strip's last four.
    EXPECT_EQ(view,
              standard.copy(kImageViewTiles * kToolImageSize, 0, view.width(), kToolImageSize));
    for (std::u16string_view path : {kProgramIconPath, kWatermarkPath})
        EXPECT_FALSE(QImage(ToQString(path)).isNull()) << ToQString(path).toStdString();
}

TEST(Watermark, HoldsOnlyPureBlackAndPureWhite) {
    const QImage watermark =
        QImage(ToQString(kWatermarkPath)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(watermark.size(), QSize(150, 160));
    int black = 0;
    for (int y = 0; y < watermark.height(); ++y)
        for (int x = 0; x < watermark.width(); ++x) {
            // RGB32 pixels carry 0xFF in the top byte, which has to be masked off before comparing
            // with plain black and white.
            const QRgb pixel = watermark.pixel(x, y) & 0xFFFFFFu;
            ASSERT_TRUE(pixel == 0 || pixel == 0xFFFFFFu) << x << ',' << y;
            black += pixel == 0;
        }
    // An all-white picture would get through the loop, so some black is required too.
    EXPECT_GT(black, 0);
}

} // namespace
} // namespace boxmoor::res
