// A unique scratch folder per test, and colour checks on screenshots.
#pragma once

#include "runner/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace testing_support {

// The folder lives as long as the object, so read its files before it goes out of scope. Pass it
// by reference, because a copy's destructor would delete the same folder. Construct it inside a
// running test, since the path uses the current test's name.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path() /
                 ("plumwik_runner_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }

    std::string Path(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Root() const { return m_path; }

    // A file that cannot be opened reads as an empty string.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void Write(const std::string& name, const std::string& text) const
    {
        // The temporary stream closes at the end of the statement, so a process started next finds
        // the whole text.
        std::ofstream(Path(name), std::ios::binary) << text;
    }

private:
    std::filesystem::path m_path;
};

inline runner::RgbImage LoadShot(const std::string& path)
{
    runner::RgbImage image;
    EXPECT_TRUE(runner::ReadPng(path, &image)) << path;
    EXPECT_EQ(image.width, 1024);
    EXPECT_EQ(image.height, 768);
    return image;
}

}  // namespace testing_support
