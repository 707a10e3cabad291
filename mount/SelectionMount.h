#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

struct fuse;

namespace boxmoor::mount {

struct MountState;

// Items of an archive file shown at a mount point of their own, for
// receivers of copied or dragged items: they read the files at their own
// pace, straight from the archive, and may delete what they have taken (a
// move ends so); nothing else can be written. Served on a thread of its own
// until Stop or destruction.
class SelectionMount {
public:
    struct File {
        std::u16string archivePath; // '\' separated, from the root
        std::string path;           // where it shows: "a/b.txt", native bytes
    };

    // Null, with the reason in words, when the archive file cannot be read,
    // does not hold every file, or cannot be mounted at mountPoint (an empty
    // folder).
    static std::unique_ptr<SelectionMount> Start(const std::string& archiveFile,
                                                 const std::vector<File>& files,
                                                 const std::string& mountPoint,
                                                 std::string& reason);
    ~SelectionMount();
    SelectionMount(const SelectionMount&) = delete;
    SelectionMount& operator=(const SelectionMount&) = delete;

    // Unmounts; a receiver still reading gets an error from then on.
    void Stop();
    // How many files receivers hold open now.
    int OpenFiles() const;

private:
    SelectionMount() = default;
    void Serve();

    std::unique_ptr<MountState> m_state;
    fuse* m_fs = nullptr;
    bool m_mounted = false;
    int m_stopSignal = -1;
    std::thread m_thread;
};

} // namespace boxmoor::mount
