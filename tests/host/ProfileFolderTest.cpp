// The profile folder: claimed only when it can keep the player's progress, by one process at a
// time, and kept to this user.
#include "host/ProfileFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace lexorb {
namespace {

unsigned modeOf(std::filesystem::path const& path)
{
    // Cleared first, so a path that does not exist reads as mode 0, which none of the tests
    // expect.
    struct stat status {};
    // lstat reports on a link itself, not on what it points to; the mask below then drops the file
    // type and keeps the permission bits.
    lstat(path.c_str(), &status);
    return status.st_mode & 0777;
}

class ProfileFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the six X in place, so it needs a string it may
        // change.
        std::string pattern = std::filesystem::temp_directory_path() / "lexorb-profile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        // Gives the owner full access to the top folder again, without which remove_all could not
        // empty it.
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

TEST_F(ProfileFolderTest, CreatesAMissingFolderForThisUserOnly)
{
    // With a umask of 0 nothing is taken away from the modes `claim` asks for, so the modes
    // checked below are its own doing. The umask belongs to the whole process and is put back
    // before the first assertion can leave the test.
    mode_t before = umask(0);
    auto folder = ProfileFolder::claim(root / "data" / "com.tarnel.lexorb");
    umask(before);
    ASSERT_TRUE(folder) << folder.error().message;
    EXPECT_FALSE(folder.value().inUse());
    // The folder in between was missing too and must be just as private as the profile itself.
    EXPECT_EQ(modeOf(root / "data"), 0700u);
    EXPECT_EQ(modeOf(root / "data" / "com.tarnel.lexorb"), 0700u);
    EXPECT_EQ(modeOf(root / "data" / "com.tarnel.lexorb" / ProfileFolder::lockName), 0600u);
}

TEST_F(ProfileFolderTest, RefusesWhatCannotKeepTheProfileWithTheFolderAndTheReason)
{
    // A plain file serves two cases: as the profile path itself, and as a parent under which no
    // folder can be made.
    std::ofstream(root / "file") << "x";
    struct Case { std::filesystem::path path; std::string reason; };
    for (auto const& [path, reason] : std::vector<Case> {
             { root / "file", "it is not a folder" },
             { root / "file" / "below", "it cannot be created" },
             { "relative/profile", "it is not an absolute path" },
         }) {
        auto folder = ProfileFolder::claim(path);
        ASSERT_FALSE(folder) << path;
        // Only the start of the message is compared, so more detail may follow the reason.
        EXPECT_EQ(folder.error().message.rfind("the profile folder " + path.string() + " cannot be used: " + reason, 0), 0u)
            << folder.error().message;
    }
}

TEST_F(ProfileFolderTest, OneProcessAtATime)
{
    auto first = ProfileFolder::claim(root / "profile");
    ASSERT_TRUE(first);
    // A lock of another open file description conflicts as another process's would.
    auto second = ProfileFolder::claim(root / "profile");
    // A profile in use is not an error: the claim succeeds, says so through inUse(), and still
    // names the socket path inside the folder.
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_TRUE(second.value().inUse());
    EXPECT_EQ(second.value().socketPath(), (root / "profile" / ProfileFolder::socketName).string());
    { auto released = std::move(first); }
    // Moving `first` into a block ended its life and gave up the lock. `second` is still alive
    // here, so this also shows that a claim which did not get the lock does not keep others out.
    auto third = ProfileFolder::claim(root / "profile");
    ASSERT_TRUE(third);
    EXPECT_FALSE(third.value().inUse());
}

TEST_F(ProfileFolderTest, TightensAnOlderProfileWithoutFollowingLinks)
{
    auto profile = root / "profile";
    std::filesystem::create_directories(profile / "localstorage");
    std::ofstream(profile / "localstorage" / "store.sqlite3") << "records";
    std::ofstream(root / "outside") << "not ours to change";
    // Modes are set outright, because those given at creation depend on the umask of whoever runs
    // the test.
    chmod((profile / "localstorage").c_str(), 0755);
    chmod((profile / "localstorage" / "store.sqlite3").c_str(), 0644);
    chmod((root / "outside").c_str(), 0644);
    // chmod follows links, so a walk that applied it to this entry would change the file outside
    // the profile; that file's 0644 is checked at the end.
    std::filesystem::create_symlink(root / "outside", profile / "link");

    auto folder = ProfileFolder::claim(profile);
    ASSERT_TRUE(folder);
    folder.value().tightenPermissions();
    EXPECT_EQ(modeOf(profile / "localstorage"), 0700u);
    EXPECT_EQ(modeOf(profile / "localstorage" / "store.sqlite3"), 0600u);
    EXPECT_EQ(modeOf(root / "outside"), 0644u);
}

}
}
