/*
 * Checks that the toolbar strips, program icon and watermark load and fit the constants and button
 * tables used with them. Strip sizes are compared with the face size and count, and the 2x and 3x
 * strips are compared pixel by pixel with the plain ones. The watermark is held to a fixed size
 * and two colours.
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
    EXPECT_EQ(standard.size(), QSize(kToolImageSize * kToolImageCount, kToolImageSize));
    // A button's image is an index into the strip, so the last valid one is the count less one.
    for (const ToolBarButton& button : LoadToolBar(ToolBarId::Standard))
        EXPECT_LT(button.image, kToolImageCount);
    EXPECT_EQ(view.width(), kToolImageSize * static_cast<int>(LoadToolBar(ToolBarId::View).size()));
    // The view bar's faces are the standard strip's last four.
    EXPECT_EQ(view,
              standard.copy(kImageViewTiles * kToolImageSize, 0, view.width(), kToolImageSize));
    for (std::u16string_view path : {kProgramIconPath, kWatermarkPath})
        EXPECT_FALSE(QImage(ToQString(path)).isNull()) << ToQString(path).toStdString();
}

// Dense screens get strips at 2x and 3x in which every pixel of the 1x
// strip is a solid block: as crisp as the original, never a blurred copy.
TEST(ToolBars, DenseStripsRepeatEveryPixelAsASolidBlock) {
    for (std::u16string_view path : {kToolBarImagesPath, kViewBarImagesPath}) {
        const QString plainPath = ToQString(path);
        const QImage plain = QImage(plainPath).convertToFormat(QImage::Format_ARGB32);
        for (int scale : {2, 3}) {
            QString densePath = plainPath;
            densePath.insert(densePath.lastIndexOf(u'.'),
                             QChar(u'@') + QString::number(scale) + u'x');
            const QImage dense = QImage(densePath).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(dense.size(), plain.size() * scale) << densePath.toStdString();
            // Mismatches are counted, so a bad strip gives one failure and not one for each pixel.
            int wrong = 0;
            // Integer division maps a block back to its source: at scale 3, columns 3, 4 and 5 all
            // read plain column 1.
            for (int y = 0; y < dense.height(); ++y)
                for (int x = 0; x < dense.width(); ++x)
                    wrong += dense.pixel(x, y) != plain.pixel(x / scale, y / scale);
            EXPECT_EQ(wrong, 0) << densePath.toStdString();
        }
    }
}

TEST(Watermark, HoldsOnlyPureBlackAndPureWhite) {
    const QImage watermark =
        QImage(ToQString(kWatermarkPath)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(watermark.size(), QSize(150, 160));
    int black = 0;
    for (int y = 0; y < watermark.height(); ++y)
        for (int x = 0; x < watermark.width(); ++x) {
            // The alpha byte is dropped, as opaque black reads 0xFF000000.
            const QRgb pixel = watermark.pixel(x, y) & 0xFFFFFFu;
            ASSERT_TRUE(pixel == 0 || pixel == 0xFFFFFFu) << x << ',' << y;
            black += pixel == 0;
        }
    // An all-white picture would pass the loop above.
    EXPECT_GT(black, 0);
}

} // namespace
} // namespace boxmoor::res
