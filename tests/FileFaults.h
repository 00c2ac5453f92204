// Faults for each step of a file write that work for every user, root included (folders that
// cannot be written to do not stop root): no free file handle, so the temporary file cannot be
// opened; a file size limit, so it is written only in part or not at all; and a folder or a file
// standing where the target or its folder should be, so the final replace cannot happen.
#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport
{
// No file can be opened while this exists: the limit on open files is set to the lowest free one.
class ScopedNoFreeFileHandles
{
public:
    ScopedNoFreeFileHandles()
    {
        getrlimit(RLIMIT_NOFILE, &previous);
        const int lowestFree = ::open("/dev/null", O_RDONLY);
        if (lowestFree >= 0)
            ::close(lowestFree);
        rlimit limit = previous;
        limit.rlim_cur = (rlim_t)juce::jmax(0, lowestFree);
        active = lowestFree >= 0 && setrlimit(RLIMIT_NOFILE, &limit) == 0;
    }
    ~ScopedNoFreeFileHandles() { setrlimit(RLIMIT_NOFILE, &previous); }
    bool isActive() const { return active; }

private:
    rlimit previous{};
    bool active = false;
};

// A fault for a table of write faults: no free file handle while the returned object lives.
inline std::shared_ptr<void> noFreeFileHandles()
{
    auto fault = std::make_shared<ScopedNoFreeFileHandles>();
    EXPECT_TRUE(fault->isActive());
    return fault;
}

// Files written while this exists stop growing at `bytes`; the write past it fails instead of
// ending the process.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    bool isActive() const { return active; }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
    bool active = false;
};

// The same for a file size limit of `bytes`.
inline std::shared_ptr<void> fileSizeLimit(rlim_t bytes)
{
    auto fault = std::make_shared<ScopedFileSizeLimit>(bytes);
    EXPECT_TRUE(fault->isActive());
    return fault;
}

// Every file and folder under a root with its content, to show that a failed write left
// everything as it was (no temporary file behind, the older file whole).
inline juce::String filesUnder(const juce::File& root)
{
    juce::StringArray entries;
    for (const auto& entry :
         juce::RangedDirectoryIterator(root, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        entries.add(file.getRelativePathFrom(root) + ": " +
                    (file.isDirectory() ? juce::String("<folder>") : file.loadFileAsString()));
    }
    entries.sort(false);
    return entries.joinIntoString("\n");
}
} // namespace testsupport
