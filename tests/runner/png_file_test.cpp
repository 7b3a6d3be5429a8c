/*
 * Writes small surfaces out with WritePng and reads them back with ReadPng, so the two are checked
 * against each other pixel by pixel, and then checks that both report failure by returning false.
 * The fixture makes a folder before each test body and removes it with its contents afterwards.
 */
#include "runner/png_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

class PngFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep this folder apart from those of tests running at
        // the same time.
        m_dir = std::filesystem::temp_directory_path() /
                ("plumwik_png_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Path(const char* name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;
};

TEST_F(PngFileTest, WritesTopRowFirstInRgbOrder)
{
    // A 3 by 2 surface, bottom row first, blue-green-red.
    plat::Surface surface;
    surface.width = 3;
    surface.height = 2;
    surface.stride = plat::SurfaceStride(3);
    std::vector<uint8_t> bits(surface.stride * 2, 0);
    surface.bits = bits.data();
    auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        // A pixel takes three bytes, blue first and red last, the reverse of the order of the
        // parameters.
        uint8_t* p = plat::SurfaceRow(surface, y) + x * 3;
        p[0] = b;
        p[1] = g;
        p[2] = r;
    };
    put(0, 0, 255, 0, 0);
    put(2, 0, 0, 0, 255);
    put(1, 1, 10, 20, 30);

    ASSERT_TRUE(runner::WritePng(Path("a.png"), surface));
    runner::RgbImage image;
    ASSERT_TRUE(runner::ReadPng(Path("a.png"), &image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.Pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(image.Pixel(2, 0), 0xFF0000u);
    // Three different channel values would show a swap: 10, 20 and 30 come back as 0x1E140A, with
    // red in the low byte.
    EXPECT_EQ(image.Pixel(1, 1), 10u | 20u << 8 | 30u << 16);
    EXPECT_EQ(image.Pixel(1, 0), 0u);
    EXPECT_EQ(image.Pixel(3, 0), 0u);   // outside reads as black, not past the end
}

TEST_F(PngFileTest, RefusesMissingAndDamagedFiles)
{
    runner::RgbImage image;
    EXPECT_FALSE(runner::ReadPng(Path("missing.png"), &image));
    // The eight signature bytes are right, so the refusal has to come from what follows them.
    std::ofstream(Path("bad.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n garbage";
    EXPECT_FALSE(runner::ReadPng(Path("bad.png"), &image));
    plat::Surface empty;
    EXPECT_FALSE(runner::WritePng(Path("e.png"), empty));
    // This surface has a size, a stride and pixels, which leaves the missing folder as the reason
    // for the failure.
    plat::Surface one;
    one.width = one.height = 1;
    one.stride = 4;
    uint8_t px[4] = {};
    one.bits = px;
    EXPECT_FALSE(runner::WritePng((m_dir / "no_such_dir" / "x.png").string(), one));
}

}  // namespace
