// The hardened build really has its checks: the library's bounds checks, and
// fortified copies that know the size of a buffer allocated at run time
// (level 3; level 2 knows only sizes fixed at compile time).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#if !defined(_GLIBCXX_ASSERTIONS) || _FORTIFY_SOURCE != 3
#error "the hardened build needs _GLIBCXX_ASSERTIONS and _FORTIFY_SOURCE=3"
#endif

namespace {

// Sizes the compiler cannot see through.
std::size_t Opaque(std::size_t value) {
    volatile std::size_t hidden = value;
    return hidden;
}

volatile char g_sink;

TEST(Hardening, FortifiedCopiesStopAtTheEndOfARuntimeSizedBuffer) {
    EXPECT_DEATH(
        {
            const std::size_t size = Opaque(8);
            auto* buffer = static_cast<char*>(std::malloc(size));
            std::memset(buffer, 'x', Opaque(16));
            g_sink = buffer[0];
            std::free(buffer);
        },
        "buffer overflow detected");
}

TEST(Hardening, ContainersCheckTheirIndexes) {
    const std::vector<char> values(4, 'x');
    EXPECT_DEATH(g_sink = values[Opaque(4)], "Assertion");
}

} // namespace
