#include "engine/ArchiveNode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace boxmoor::test {
namespace {

// The order a folder's children must keep: the archive's name comparison.
struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return CompareNames(a, b) < 0;
    }
};

// A folder and, beside it, the children it should hold, by name.
class FolderChildren : public ::testing::Test {
protected:
    static std::string Name(std::uint32_t i) { return "f" + std::to_string(i) + ".bin"; }

    bool Insert(const std::string& name) {
        NodeRef<CArchiveFileNode> node = CArchiveFileNode::Make(name);
        const bool inserted = folder.InsertFile(node);
        if (inserted)
            expected.emplace(name, node.get());
        return inserted;
    }

    bool Detach(const std::string& name) {
        CArchiveFileNode* found = folder.FindFile(name);
        if (!found)
            return false;
        NodeRef<CArchiveFileNode> taken = folder.DetachFile(found);
        EXPECT_EQ(taken.get(), found);
        EXPECT_EQ(taken->parent, nullptr);
        expected.erase(name);
        return true;
    }

    // The walk, the count and every look-up agree with what should be there.
    void ExpectSame() {
        ASSERT_EQ(folder.Files().size(), expected.size());
        EXPECT_EQ(folder.Files().empty(), expected.empty());
        auto want = expected.begin();
        for (const NodeRef<CArchiveFileNode>& file : folder.Files()) {
            ASSERT_NE(want, expected.end());
            EXPECT_EQ(file.get(), want->second) << want->first;
            EXPECT_EQ(file->parent, &folder);
            ++want;
        }
        for (const auto& [name, node] : expected)
            EXPECT_EQ(folder.FindFile(name), node) << name;
    }

    CArchiveFolderNode folder;
    std::map<std::string, CArchiveFileNode*, NameLess> expected;
};

TEST_F(FolderChildren, InsertsInAnyOrderStayInNameOrderAndUnique) {
    // Enough names for many runs, in an order that puts every insert into
    // the middle of a full run sooner or later.
    constexpr std::uint32_t kCount = 5000;
    std::vector<std::uint32_t> order(kCount);
    for (std::uint32_t i = 0; i < kCount; ++i)
        order[i] = (i * 7919u) % kCount;
    for (const std::uint32_t i : order)
        ASSERT_TRUE(Insert(Name(i)));
    ExpectSame();
    for (const std::uint32_t i : {0u, 1u, 2500u, kCount - 1})
        EXPECT_FALSE(Insert(Name(i))) << i;
    EXPECT_FALSE(Insert("F0.BIN")); // the same name in other letter case
    ExpectSame();
}

TEST_F(FolderChildren, RemovalsAnywhereKeepTheRest) {
    constexpr std::uint32_t kCount = 4000;
    for (std::uint32_t i = 0; i < kCount; ++i)
        ASSERT_TRUE(Insert(Name(i)));
    // Every other one, then most of a stretch, then the ends.
    for (std::uint32_t i = 0; i < kCount; i += 2)
        ASSERT_TRUE(Detach(Name(i)));
    ExpectSame();
    for (std::uint32_t i = 1001; i < 3999; i += 2)
        ASSERT_TRUE(Detach(Name(i)));
    ExpectSame();
    EXPECT_FALSE(Detach(Name(0)));
    ASSERT_TRUE(Detach(Name(1)));
    ASSERT_TRUE(Detach(Name(3999)));
    ExpectSame();
    // Inserts into what the removals left.
    for (std::uint32_t i = 0; i < kCount; i += 3)
        Insert(Name(i));
    ExpectSame();
}

TEST_F(FolderChildren, MixedChangesAgreeWithAPlainSortedMap) {
    std::mt19937 random(20);
    std::uniform_int_distribution<std::uint32_t> pick(0, 2999);
    for (int step = 0; step < 30000; ++step) {
        const std::string name = Name(pick(random));
        const bool present = expected.count(name) == 1;
        if (random() % 3 == 0)
            EXPECT_EQ(Detach(name), present) << name;
        else
            EXPECT_EQ(Insert(name), !present) << name;
        if (step % 5000 == 0)
            ExpectSame();
    }
    ExpectSame();
    while (!expected.empty())
        ASSERT_TRUE(Detach(expected.begin()->first));
    ExpectSame();
}

TEST_F(FolderChildren, DetachRefusesANodeThatIsNotAChild) {
    ASSERT_TRUE(Insert("same.txt"));
    // Another node under a name the folder holds, and one under a free name.
    NodeRef<CArchiveFileNode> stranger = CArchiveFileNode::Make("same.txt");
    NodeRef<CArchiveFileNode> other = CArchiveFileNode::Make("other.txt");
    EXPECT_FALSE(folder.DetachFile(stranger.get()));
    EXPECT_FALSE(folder.DetachFile(other.get()));
    ExpectSame();
}

TEST_F(FolderChildren, AdoptedChildrenCanChangeLikeInsertedOnes) {
    // A load hands over all children at once, in any order.
    std::vector<NodeRef<CArchiveFolderNode>> subfolders;
    std::vector<NodeRef<CArchiveFileNode>> files;
    for (std::uint32_t i = 1500; i-- > 0;) {
        files.push_back(CArchiveFileNode::Make(Name(i)));
        expected.emplace(Name(i), files.back().get());
    }
    std::string duplicate;
    ASSERT_TRUE(folder.AdoptChildren(std::move(subfolders), std::move(files), duplicate));
    ExpectSame();
    ASSERT_TRUE(Detach(Name(700)));
    ASSERT_TRUE(Insert("f700.5.bin"));
    ExpectSame();
}

} // namespace
} // namespace boxmoor::test
