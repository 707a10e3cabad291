#include "platform/ShellTypes.h"

#include "platform/QtText.h"
#include "tests/platform/QtPrinters.h"

#include <gtest/gtest.h>

namespace boxmoor {
namespace {

struct TypeCase {
    const char16_t* name;
    bool isFolder;
    const char16_t* mimeType;
    const char16_t* iconName;
    const char16_t* genericIconName;
};

class ShellTypesTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ShellTypesTest, JudgesByTheNameAlone) {
    const TypeCase& c = GetParam();
    const ShellFileType type = ShellTypeOf(ToQString(c.name), c.isFolder);
    EXPECT_EQ(type.mimeType, ToQString(c.mimeType));
    EXPECT_EQ(type.iconName, ToQString(c.iconName));
    EXPECT_EQ(type.genericIconName, ToQString(c.genericIconName));
    EXPECT_FALSE(type.typeName.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShellTypesTest,
    ::testing::Values(
        TypeCase{u"Wind.wav", false, u"audio/x-wav", u"audio-x-wav", u"audio-x-generic"},
        // Extensions match in any case, as on the desktop the archives come from.
        TypeCase{u"README.TXT", false, u"text/plain", u"text-plain", u"text-x-generic"},
        // An entry of that name is not looked for on disk.
        TypeCase{u"/etc/passwd.png", false, u"image/png", u"image-png", u"image-x-generic"},
        TypeCase{u"Sounds", true, u"inode/directory", u"inode-directory", u"folder"},
        TypeCase{u"data.zzqqxx", false, u"application/octet-stream", u"application-octet-stream",
                 u"application-x-generic"}));

} // namespace
} // namespace boxmoor
