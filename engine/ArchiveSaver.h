#pragma once

#include "engine/ArchiveState.h"

#include <string>
#include <string_view>

namespace boxmoor {

// Writes the in-memory archive to a file: the header alone when only header
// values changed, else a complete new file that replaces the target with one
// atomic rename once everything succeeded.
class ArchiveSaver {
public:
    explicit ArchiveSaver(ArchiveState& state) : m_state(state) {}
    [[nodiscard]] HRESULT Save(std::u16string_view targetPath);

private:
    [[nodiscard]] HRESULT UpdateHeader(const std::string& target);

    ArchiveState& m_state;
};

} // namespace boxmoor
