/*
 * Runs tables of input and expected output through the two path helpers and the GUID text
 * conversion. The path cases are plain strings that need not exist on disk.
 */
#include "script/ScriptPath.h"

#include "script/GuidText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace boxmoor::script {
namespace {

// Cuts each unit down to a char; exact here because the test texts are ASCII.
std::string Narrow(std::u16string_view s) {
    return std::string(s.begin(), s.end());
}

TEST(ScriptPath, FolderOfEndsAtTheLastSeparatorOfEitherKind) {
    const std::vector<std::pair<std::u16string, std::u16string>> cases{
        {u"/home/p/build.Arch00s", u"/home/p/"},
        {u"C:\\games\\vorn\\build.Arch00s", u"C:\\games\\vorn\\"},
        {u"/home/p\\sub/x\\build.Arch00s", u"/home/p\\sub/x\\"},
        {u"build.Arch00s", u""},
        {u"/", u"/"}};
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(FolderOf(path), folder) << Narrow(path);
}

TEST(ScriptPath, NormaliseResolvesDotsAndUsesNativeSeparators) {
    // A .. removes the last kept name and stops at the root: /p/a/.././b/../../c/x goes back to
    // /p, on to /p/b, back to / and ends as /c/x. Names such as ..hidden are ordinary.
    const std::vector<std::pair<std::u16string, std::u16string>> cases{
        {u"/p/out.Arch00", u"/p/out.Arch00"},
        {u"/p/./out.Arch00", u"/p/out.Arch00"},
        {u"/p/q/../out.Arch00", u"/p/out.Arch00"},
        {u"/p/a/b/../../out.Arch00", u"/p/out.Arch00"},
        {u"/p/a/./../out.Arch00", u"/p/out.Arch00"},
        {u"/p/a/.././b/../../c/x", u"/c/x"},
        {u"/../../x", u"/x"},
        {u"\\p\\\\q\\..\\r\\x.Arch00", u"/p/r/x.Arch00"},
        {u"/p//q///", u"/p/q/"},
        {u"/p/q/./", u"/p/q/"},
        {u"/p/q/../", u"/p/"},
        {u"/p/..hidden/x", u"/p/..hidden/x"},
        {u"/p/...", u"/p/..."},
        {u"rel/a/../b/", u"rel/b/"},
        {u"/", u"/"},
        {u"", u""}};
    for (const auto& [path, normal] : cases)
        EXPECT_EQ(Narrow(NormalisePath(path)), Narrow(normal)) << Narrow(path);
}

TEST(GuidText, ReadsTheRegistryFormOnlyAndWritesIt) {
    GUID guid;
    ASSERT_TRUE(GuidFromRegistryText(u"{00112233-4455-6677-8899-aAbBcCdDeEfF}", guid));
    const GUID expected{
        0x00112233u, 0x4455u, 0x6677u, {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};
    EXPECT_EQ(guid, expected);
    EXPECT_EQ(Narrow(GuidToRegistryText(expected)), "{00112233-4455-6677-8899-AABBCCDDEEFF}");

    // One text has its first dash a place early yet keeps the full length, and one has a space in
    // place of a digit, so a length check or a lenient number reader alone would not catch them.
    for (const char16_t* bad :
         {u"", u"{}", u"{00112233-4455-6677-8899-AABBCCDDEEF}",
          u"{00112233-4455-6677-8899-AABBCCDDEEFF", u"{00112233-4455-6677-8899-AABBCCDDEEFF}x",
          u"{00112233+4455-6677-8899-AABBCCDDEEFF}", u"{0011223-34455-6677-8899-AABBCCDDEEFF}",
          u"{ 0112233-4455-6677-8899-AABBCCDDEEFF}", u"(00112233-4455-6677-8899-AABBCCDDEEFF)"}) {
        // Filled beforehand, so the check below proves that a failed read resets the output to
        // zero.
        guid = expected;
        EXPECT_FALSE(GuidFromRegistryText(bad, guid)) << Narrow(bad);
        EXPECT_EQ(guid, GUID{}) << Narrow(bad);
    }
}

} // namespace
} // namespace boxmoor::script
