// What `cmake --install` and the Debian package deliver: every file in its
// place, the menu entry and the metainfo accepted by the desktop's own
// validators, the icon at each size, the package's contents and
// dependencies, lintian's verdict on it, and the same package bytes from two
// build folders.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// The files both layouts share, relative to the prefix.
std::vector<std::string> SharedFiles()
{
    return {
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
        "share/man/man6/plumwik.6.gz",
        "share/doc/plumwik/copyright",
        "share/doc/plumwik/changelog.gz",
        "share/doc/plumwik/CREDITS",
    };
}

// A Debian package made from a build's CPack configuration into out, with
// the package's time left to the build (the last commit's).
std::string MakePackage(const std::string& build, const std::string& out)
{
    if (Shell("cd '" + out + "' && env -u SOURCE_DATE_EPOCH cpack -G DEB --config '" + build + "/CPackConfig.cmake'") != 0)
        return "";
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".deb") return entry.path().string();
    return "";
}

}  // namespace

TEST(Install, EveryFileLandsUnderThePrefixAndTheDesktopsValidatorsAcceptThem)
{
    TempDir prefix;
    ASSERT_EQ(Shell("cmake --install '" + kBuild + "' --prefix '" + prefix.path() + "'"), 0);
    for (const std::string& file : SharedFiles())
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    // A plain install puts the program on the prefix's own PATH folder.
    for (const char* file : {"bin/plumwik", "lib/plumwik/plumwik-print-dialog"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    EXPECT_FALSE(fs::exists(prefix / "games"));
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
    const std::string man = Output("LC_ALL=C.UTF-8 man --warnings -l '" + prefix / "share/man/man6/plumwik.6.gz" + "' 2>&1 >/dev/null");
    EXPECT_EQ(man, "");
    EXPECT_EQ(Output("grep -c '^Exec=plumwik$' '" + prefix / ("share/applications/" + kAppId + ".desktop") + "'"), "1\n");
}

TEST(Package, TheDebianPackageHoldsTheProgramAndItsDataAndNeedsOnlyRuntimeLibraries)
{
    TempDir out;
    const std::string deb = MakePackage(kBuild, out.path());
    ASSERT_FALSE(deb.empty());

    const std::string contents = Output("dpkg-deb -c '" + deb + "'");
    for (const std::string& file : SharedFiles())
        EXPECT_NE(contents.find("./usr/" + file), std::string::npos) << file;
    EXPECT_NE(contents.find("./usr/share/icons/hicolor/256x256/apps/" + kAppId + ".png"), std::string::npos);
    // Where Debian puts games, and the module where ldconfig has no business.
    EXPECT_NE(contents.find("./usr/games/plumwik\n"), std::string::npos);
    std::string multiarch = Output("dpkg-architecture -qDEB_HOST_MULTIARCH");
    ASSERT_FALSE(multiarch.empty());
    multiarch.pop_back();
    EXPECT_NE(contents.find("./usr/lib/" + multiarch + "/plumwik/plumwik-print-dialog\n"), std::string::npos) << multiarch;
    for (const char* plainOnly : {"./usr/bin/", "./usr/lib/plumwik/"})
        EXPECT_EQ(contents.find(plainOnly), std::string::npos) << plainOnly;
    const std::string entry = Output("dpkg-deb --fsys-tarfile '" + deb + "' | tar -xO ./usr/share/applications/" + kAppId + ".desktop");
    EXPECT_NE(entry.find("\nExec=/usr/games/plumwik\n"), std::string::npos) << entry;

    const std::string depends = Output("dpkg-deb -f '" + deb + "' Depends");
    for (const char* library : {"libc6", "libsdl2-2.0-0", "libstdc++6", "libcups2", "libgtk-3-0", "libfluidsynth3"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    EXPECT_NE(depends.find("timgm6mb-soundfont | sf2-soundfont-gm"), std::string::npos) << depends;
    EXPECT_NE(depends.find("libespeak-ng1, espeak-ng-data"), std::string::npos) << "speech: " << depends;
    // The pictures were drawn at build time: no font is needed to run.
    for (const char* buildOnly : {"fonts-", "-dev"})
        EXPECT_EQ(depends.find(buildOnly), std::string::npos) << buildOnly << " in " << depends;
    EXPECT_EQ(Output("dpkg-deb -f '" + deb + "' Package"), "plumwik\n");

    // The copyright file credits the fonts the pictures are drawn with.
    const std::string copyright = Output("dpkg-deb --fsys-tarfile '" + deb + "' | tar -xO ./usr/share/doc/plumwik/copyright");
    for (const char* name : {"License: GPL-3.0-or-later\n", "Noto Color Emoji", "Andika", "Comic Neue", "License: OFL-1.1\n",
                             "timgm6mb-soundfont"})
        EXPECT_NE(copyright.find(name), std::string::npos) << name;
}

TEST(Package, LintianFindsNoErrorAndNoWarning)
{
    TempDir out;
    const std::string deb = MakePackage(kBuild, out.path());
    ASSERT_FALSE(deb.empty());
    // Information tags (I:) may stay; every error or warning is a failure,
    // and the report names them.
    const std::string report = Output("lintian --fail-on error,warning --tag-display-limit 0 '" + deb + "' 2>/dev/null; echo status $?");
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("E: ", 0) != 0 && line.rfind("W: ", 0) != 0) << line;
    EXPECT_NE(report.find("status 0\n"), std::string::npos) << report;
}

// Two fresh builds of the same source in folders of different names (the
// pictures taken from the main build, as the sanitized builds do) make the
// same package, byte for byte. Only the program, its module and the package's
// files are built, on two jobs.
TEST(Package, TwoBuildFoldersMakeTheSameBytes)
{
    TempDir root;
    const std::vector<std::string> builds = {root / "first", root / "second-build-folder"};
    std::vector<std::string> debs;
    for (const std::string& build : builds) {
        const std::string configure = "cmake -S '" PLUMWIK_SOURCE_DIR "' -B '" + build +
                                      "' -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUMWIK_BUILD_TESTS=OFF"
                                      " -DPLUMWIK_BUILD_BENCH=OFF -DPLUMWIK_REUSE_DATA='" + kBuild + "'";
        ASSERT_EQ(Shell(configure), 0) << configure;
        ASSERT_EQ(Shell("cmake --build '" + build + "' -j2 --target plumwik_package_contents"), 0) << build;
        fs::create_directory(build + "/out");
        debs.push_back(MakePackage(build, build + "/out"));
        ASSERT_FALSE(debs.back().empty()) << build;
    }
    EXPECT_EQ(Shell("cmp '" + debs[0] + "' '" + debs[1] + "'"), 0);

    // Every member's time is the last commit's, the members are in sorted
    // order, and no file names a build or source folder.
    const std::string epoch = Output("git -C '" PLUMWIK_SOURCE_DIR "' log -1 --format=%ct");
    ASSERT_FALSE(epoch.empty());
    const std::string times = Output("dpkg-deb --fsys-tarfile '" + debs[0] + "' | tar -tv --full-time --utc | awk '{print $4 \" \" $5}' | sort -u");
    EXPECT_EQ(times, Output("date -u -d @" + epoch.substr(0, epoch.size() - 1) + " '+%F %T'"));
    EXPECT_EQ(Shell("dpkg-deb --fsys-tarfile '" + debs[0] + "' | tar -t | LC_ALL=C sort -c"), 0);
    const std::string unpacked = root / "unpacked";
    ASSERT_EQ(Shell("dpkg-deb -R '" + debs[0] + "' '" + unpacked + "'"), 0);
    for (const std::string& folder : {builds[0], builds[1], kBuild, std::string(PLUMWIK_SOURCE_DIR)})
        EXPECT_EQ(Output("grep -rlaF '" + folder + "' '" + unpacked + "'"), "") << folder;
}
