/*
 * Checks how the installed data is found from the program's path, which folder holds a user's
 * pages, and how that folder is made and linked to the data. Tests that touch the disk build their
 * own tree in a TempDir, mostly with MakeInstalledTree, and then look at the links and files left
 * behind. The folder rules depend on environment variables, which belong to the whole process, so
 * ScopedEnv changes them for one table row and puts them back.
 */
#include "settings/user_folder.h"

#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// An installed tree: <prefix>/bin/plumwik and <prefix>/share/plumwik/{data3,Plumwik3.mid}.
std::string MakeInstalledTree(const TempDir& dir, const std::string& prefix)
{
    const std::string share = dir / (prefix + "/share/plumwik");
    // Making data3 also makes share/plumwik above it, which must exist before the song is written,
    // because a file stream makes no folders.
    fs::create_directories(share + "/data3");
    fs::create_directories(dir / (prefix + "/bin"));
    std::ofstream(share + "/Plumwik3.mid") << "MThd";
    return share;
}

// Sets a variable for the life of the object, or removes it when value is null. An empty value is
// set as empty, which is a different state from unset; the table below tries both.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = getenv(name);
        m_had = old != nullptr;
        // The text is copied before setenv runs, because a later change to the environment may
        // spoil the pointer getenv returned.
        if (old) m_old = old;
        if (value) setenv(name, value, 1); else unsetenv(name);
    }
    ~ScopedEnv()
    {
        // A variable that was absent is removed again, not left behind as an empty one.
        if (m_had) setenv(m_name.c_str(), m_old.c_str(), 1); else unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    bool m_had = false;
};

}  // namespace

TEST(UserFolder, InstalledDataIsFoundBesideTheProgramOnly)
{
    TempDir dir;
    const std::string share = MakeInstalledTree(dir, "usr");
    EXPECT_EQ(InstalledDataDirectory(dir / "usr/bin/plumwik"), share);
    // A build tree has no share/plumwik/data3 next to the program's folder.
    fs::create_directories(dir / "build/src/main");
    EXPECT_EQ(InstalledDataDirectory(dir / "build/src/main/plumwik"), "");
}

TEST(UserFolder, PagesFolderFollowsTheDesktopsRules)
{
    // XDG_DATA_HOME counts only as an absolute path; unset, empty or relative, it gives way to
    // HOME. With neither, the answer is an empty string.
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/alice", "/home/alice", "/data/alice/plumwik"},
        {nullptr, "/home/alice", "/home/alice/.local/share/plumwik"},
        {"", "/home/alice", "/home/alice/.local/share/plumwik"},
        {"relative/dir", "/home/alice", "/home/alice/.local/share/plumwik"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(UserPagesDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(UserFolder, FirstStartMakesTheFolderAndLinksTheData)
{
    TempDir dir;
    const std::string share = MakeInstalledTree(dir, "usr");
    const std::string folder = dir / "home/alice/.local/share/plumwik";
    std::string error;
    ASSERT_TRUE(PrepareUserFolder(folder, share, &error)) << error;
    // read_symlink throws for anything but a link, so a copied data folder would fail here too.
    EXPECT_EQ(fs::read_symlink(folder + "/data3"), share + "/data3");
    EXPECT_EQ(fs::read_symlink(folder + "/Plumwik3.mid"), share + "/Plumwik3.mid");
    // Exactly 0700: the owner has full access, and group and others have none.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    // Running again changes nothing and still succeeds.
    EXPECT_TRUE(PrepareUserFolder(folder, share, &error)) << error;
}

TEST(UserFolder, AnOlderInstallsLinkIsRepointedAndTheUsersOwnFilesStay)
{
    TempDir dir;
    // The old tree stays in place, so the link to it still works. It has to be repointed because
    // it leads to another install, not because it is broken.
    const std::string oldShare = MakeInstalledTree(dir, "opt/old");
    const std::string share = MakeInstalledTree(dir, "usr");
    const std::string folder = dir / "pages";
    fs::create_directories(folder + "/save3");
    std::ofstream(folder + "/save3/page01.sav") << "page";
    fs::create_symlink(oldShare + "/data3", folder + "/data3");
    // An ordinary file stands where the link would go. It must stay a file, and the call must
    // still succeed.
    std::ofstream(folder + "/Plumwik3.mid") << "my own song";

    std::string error;
    ASSERT_TRUE(PrepareUserFolder(folder, share, &error)) << error;
    EXPECT_EQ(fs::read_symlink(folder + "/data3"), share + "/data3");
    EXPECT_FALSE(fs::is_symlink(folder + "/Plumwik3.mid"));
    EXPECT_EQ(fs::file_size(folder + "/save3/page01.sav"), 4u);
}

TEST(UserFolder, AFolderThatCannotBeMadeIsReported)
{
    TempDir dir;
    const std::string share = MakeInstalledTree(dir, "usr");
    std::ofstream(dir / "file") << "x";   // a file where a folder should be
    std::string error;
    // A folder cannot be made below an ordinary file, whatever rights the user has, so this fails
    // without relying on permissions.
    EXPECT_FALSE(PrepareUserFolder(dir / "file/plumwik", share, &error));
    EXPECT_NE(error.find("file/plumwik"), std::string::npos) << error;
}
