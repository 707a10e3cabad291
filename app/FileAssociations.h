#pragma once

namespace boxmoor {

class CDesktopAssociations;

// Makes the desktop open archives with the program and scripts with its
// build mode. Start-up registers quietly (keeping what is there), Help >
// Register File Associations in full (forced).
class IFileAssociations {
public:
    virtual ~IFileAssociations() = default;
    virtual void RegisterFileAssociations(bool forced) = 0;
};

// The program's own associations: archives open in it, scripts build in it
// and edit in the text editor. Each step stands alone, whatever the one
// before it found.
void RegisterFileAssociations(CDesktopAssociations& desktop, bool forced);

// The associations of the running program, in the user's desktop folders.
class CFileAssociations final : public IFileAssociations {
public:
    void RegisterFileAssociations(bool forced) override;
};

} // namespace boxmoor
