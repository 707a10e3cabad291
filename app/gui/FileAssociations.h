#pragma once

namespace boxmoor {

// Makes the desktop open archives with the program and scripts with its
// build mode. Start-up registers quietly (keeping what is there), Help >
// Register File Associations in full (forced).
class IFileAssociations {
public:
    virtual ~IFileAssociations() = default;
    virtual void RegisterFileAssociations(bool forced) = 0;
};

} // namespace boxmoor
