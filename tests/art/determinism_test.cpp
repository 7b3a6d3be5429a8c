// A second run of the generator writes byte for byte what the build wrote.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(ArtGenerator, WritesTheSameBytesEveryTime)
{
    testsupport::TempDir dir;
    const std::string command = std::string("\"") + PLUMWIK_ARTGEN + "\" \"" + (dir / "data3") + "\" \"" +
                                (dir / "generated") + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int compared = 0;
    const std::filesystem::path built = std::filesystem::path(PLUMWIK_RUN_DIR) / "data3";
    for (const auto& entry : std::filesystem::directory_iterator(dir / "data3")) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(testsupport::ReadBytes(entry.path().string()),
                  testsupport::ReadBytes((built / entry.path().filename()).string()));
        ++compared;
    }
    EXPECT_EQ(compared, 474);
    // Every picture among the resources (the sound effects come from elsewhere
    // and were not handed to this run).
    int blobs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "generated/blobs")) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(testsupport::ReadBytes(entry.path().string()),
                  testsupport::ReadBytes(std::string(PLUMWIK_GENERATED_DIR) + "/blobs/" + entry.path().filename().string()));
        ++blobs;
    }
    EXPECT_EQ(blobs, 19 + 6 * 6) << "six cursors (each at seven sizes), two button pictures, nine dialog pictures, the icon "
                                     "and the print button's disabled face";
}

}  // namespace
