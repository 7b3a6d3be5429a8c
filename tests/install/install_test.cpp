// What `cmake --install` and the Debian package deliver: every file in its
// place, the menu entry and the metainfo accepted by the desktop's own
// validators, the icon at each size, the package's contents and dependencies.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

const std::string kBuild = PLUMWIK_BINARY_DIR;
const std::string kAppId = "org.plumwik.Plumwik";

int Shell(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Output(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

// Width and height from a PNG file's header chunk.
bool PngSize(const std::string& path, uint32_t* width, uint32_t* height)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    if (header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return false;
    auto be32 = [&](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 | header[at + 3];
    };
    *width = be32(16);
    *height = be32(20);
    return true;
}

std::vector<std::string> InstalledFiles()
{
    return {
        "bin/plumwik",
        "share/plumwik/Plumwik3.mid",
        "share/plumwik/data3/s0101.dat",
        "share/plumwik/data3/b0828.dat",
        "share/plumwik/data3/p0000.dat",
        "share/plumwik/data3/de/NewStkrDialogBkg.dat",   // the pictures with words in other languages
        "share/plumwik/data3/ar/OKButtonUp.dat",
        "share/plumwik/data3/de/plumwik.mo",    // the stickers' names
        "share/locale/de/LC_MESSAGES/plumwik.mo",   // the catalogue the metainfo names
        "share/plumwik/screenshots/page.png",   // the software centre's screenshots
        "share/plumwik/screenshots/hint.png",
        "share/applications/" + kAppId + ".desktop",
        "share/metainfo/" + kAppId + ".metainfo.xml",
        "share/man/man6/plumwik.6",
        "lib/plumwik/libplumwik_gtk_print.so",
    };
}

}  // namespace

TEST(Install, EveryFileLandsUnderThePrefixAndTheDesktopsValidatorsAcceptThem)
{
    TempDir prefix;
    ASSERT_EQ(Shell("cmake --install '" + kBuild + "' --prefix '" + prefix.path() + "'"), 0);
    for (const std::string& file : InstalledFiles())
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    size_t pictures = 0;
    for (const auto& entry : fs::directory_iterator(prefix / "share/plumwik/data3")) pictures += entry.is_regular_file();
    EXPECT_EQ(pictures, 474u);
    EXPECT_NE(fs::status(prefix / "bin/plumwik").permissions() & fs::perms::owner_exec, fs::perms::none);

    for (int size : {48, 64, 128, 256}) {
        const std::string icon = prefix / ("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                                           "/apps/" + kAppId + ".png");
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(PngSize(icon, &w, &h)) << icon;
        EXPECT_EQ(w, static_cast<uint32_t>(size));
        EXPECT_EQ(h, static_cast<uint32_t>(size));
    }

    EXPECT_EQ(Shell("desktop-file-validate '" + prefix / ("share/applications/" + kAppId + ".desktop") + "'"), 0);
    EXPECT_EQ(Shell("appstreamcli validate --no-net '" + prefix / ("share/metainfo/" + kAppId + ".metainfo.xml") + "'"), 0);
    // The man page formats without warnings.
    const std::string man = Output("LC_ALL=C.UTF-8 man --warnings -l '" + prefix / "share/man/man6/plumwik.6" + "' 2>&1 >/dev/null");
    EXPECT_EQ(man, "");
}

TEST(Package, TheDebianPackageHoldsTheProgramAndItsDataAndNeedsOnlyRuntimeLibraries)
{
    TempDir out;
    ASSERT_EQ(Shell("cd '" + out.path() + "' && cpack -G DEB --config '" + kBuild + "/CPackConfig.cmake'"), 0);
    std::string deb;
    for (const auto& entry : fs::directory_iterator(out.path()))
        if (entry.path().extension() == ".deb") deb = entry.path().string();
    ASSERT_FALSE(deb.empty());

    const std::string contents = Output("dpkg-deb -c '" + deb + "'");
    for (const std::string& file : InstalledFiles())
        EXPECT_NE(contents.find("./usr/" + file), std::string::npos) << file;
    EXPECT_NE(contents.find("./usr/share/icons/hicolor/256x256/apps/" + kAppId + ".png"), std::string::npos);

    const std::string depends = Output("dpkg-deb -f '" + deb + "' Depends");
    for (const char* library : {"libc6", "libsdl2-2.0-0", "libstdc++6", "libcups2", "libgtk-3-0", "libfluidsynth3"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    EXPECT_NE(depends.find("timgm6mb-soundfont | sf2-soundfont-gm"), std::string::npos) << depends;
    EXPECT_NE(depends.find("libespeak-ng1, espeak-ng-data"), std::string::npos) << "speech: " << depends;
    // The pictures were drawn at build time: no font is needed to run.
    for (const char* buildOnly : {"fonts-", "-dev"})
        EXPECT_EQ(depends.find(buildOnly), std::string::npos) << buildOnly << " in " << depends;
    EXPECT_EQ(Output("dpkg-deb -f '" + deb + "' Package"), "plumwik\n");
}
