#pragma once

namespace boxmoor {

class CDesktopAssociations;

// Makes the desktop open archives with the program and scripts with its
// build mode. Start-up registers quietly (keeping what is there), Help >
// Register File Associations in full (forced). False when the desktop's
// files could not all be written.
class IFileAssociations {
public:
    virtual ~IFileAssociations() = default;
    virtual bool RegisterFileAssociations(bool forced) = 0;
};

// The program's own associations: archives open in it, scripts build in it
// and edit in the text editor. Each step stands alone, whatever the one
// before it found.
void RegisterFileAssociations(CDesktopAssociations& desktop, bool forced);

// The associations of the running program, in the user's desktop folders.
class CFileAssociations final : public IFileAssociations {
public:
    bool RegisterFileAssociations(bool forced) override;
};

} // namespace boxmoor
