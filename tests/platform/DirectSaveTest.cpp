/*
 * Checks which drop addresses DirectSaveFolder turns into a local folder. Each address is passed
 * with the fixed host name "builder", and the result is either the decoded parent folder or
 * nothing. Addresses of other hosts or schemes, and paths in an irregular form, must give nothing.
 */
#include "platform/DirectSave.h"

#include <gtest/gtest.h>

namespace boxmoor {
namespace {

struct AddressCase {
    const char* address;
    // The expected parent folder as UTF-8, or nullopt when the address must be refused.
    std::optional<const char*> folder;
};

class DirectSaveFolderTest : public testing::TestWithParam<AddressCase> {};

TEST_P(DirectSaveFolderTest, NamesOnlyLocalFolders) {
    const AddressCase& c = GetParam();
    const std::optional<QString> folder =
        DirectSaveFolder(QByteArray(c.address), QStringLiteral("builder"));
    if (c.folder) {
        ASSERT_TRUE(folder.has_value()) << c.address;
        EXPECT_EQ(*folder, QString::fromUtf8(*c.folder)) << c.address;
    } else {
        // gtest evaluates the streamed text only when the check fails, so folder holds a value
        // whenever it is dereferenced here.
        EXPECT_FALSE(folder.has_value()) << c.address << " gave " << folder->toStdString();
    }
}

// The last path part names the item to save and is cut off: "/home/ann/Drop/Alpha" gives
// "/home/ann/Drop", and "/Alpha" gives the root. An empty host, "localhost" and the given name in
// any case shown count as local. Percent codes are decoded, so "With%20Space" becomes "With
// Space", but "%00" is refused.
INSTANTIATE_TEST_SUITE_P(
    Addresses, DirectSaveFolderTest,
    testing::Values(AddressCase{"file:///home/ann/Drop/Alpha", "/home/ann/Drop"},
                    AddressCase{"file://localhost/home/ann/Alpha", "/home/ann"},
                    AddressCase{"file://BUILDER/srv/Alpha", "/srv"},
                    AddressCase{"file:///Alpha", "/"},
                    AddressCase{"file:///home/ann/With%20Space/Na%C3%AFve", "/home/ann/With Space"},
                    // Another machine's folder, or none at all.
                    AddressCase{"file://elsewhere/home/ann/Alpha", std::nullopt},
                    AddressCase{"smb://builder/share/Alpha", std::nullopt},
                    AddressCase{"/home/ann/Alpha", std::nullopt},
                    AddressCase{"Alpha", std::nullopt}, AddressCase{"", std::nullopt},
                    // Paths that climb, or end in no name.
                    AddressCase{"file:///home/ann/../../etc/Alpha", std::nullopt},
                    AddressCase{"file:///home/./ann/Alpha", std::nullopt},
                    AddressCase{"file:///home/ann/", std::nullopt},
                    AddressCase{"file:///home//ann/Alpha", std::nullopt},
                    AddressCase{"file:///home/ann/Alpha?x=1", std::nullopt},
                    AddressCase{"file:///home/ann%00/Alpha", std::nullopt}));

} // namespace
} // namespace boxmoor
