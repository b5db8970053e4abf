// What the viewer keeps between runs is written as every other file is: a
// link is followed and kept, nothing but a regular file is replaced, and
// settings that cannot be saved are said once on standard error.
#include "CoreSupport.h"
#include "viewer/Settings.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SettingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() + "/kivotel";
}

// The settings file made a link to Named for one test, put back after.
class TLinkedSettings {
public:
    explicit TLinkedSettings(const std::string& Named)
    {
        mkdir(SettingsFolder().c_str(), 0755);
        unlink(File.c_str());
        Made = symlink(Named.c_str(), File.c_str()) == 0;
    }
    ~TLinkedSettings() { unlink(File.c_str()); }
    const std::string File = SettingsFolder() + "/kivotel.conf";
    bool Made = false;
};

bool IsLink(const std::string& Path)
{
    struct stat Info;
    return lstat(Path.c_str(), &Info) == 0 && S_ISLNK(Info.st_mode);
}

} // namespace

// A link to a pipe (as to a device) is neither read nor replaced: the
// settings are the defaults, a change is not saved, and the reason is said
// once however many changes follow.
TEST(Settings, ALinkToAPipeIsNeitherReadNorReplaced)
{
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    const std::string Pipe = Dir.File("pipe");
    ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
    TLinkedSettings Linked(Pipe);
    ASSERT_TRUE(Linked.Made);

    EXPECT_EQ(Settings::Palette(), QString());
    testing::internal::CaptureStderr();
    Settings::KeepPalette("safe");
    Settings::KeepFitToWindow(true);
    const std::string Said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Said, "kivotel: cannot save the settings in '" + Linked.File + "': not a regular file\n");
    struct stat Info;
    ASSERT_EQ(lstat(Pipe.c_str(), &Info), 0);
    EXPECT_TRUE(S_ISFIFO(Info.st_mode)) << "the pipe was replaced";
    EXPECT_TRUE(IsLink(Linked.File));
    EXPECT_EQ(Settings::Palette(), QString());
}

// A link to a regular file elsewhere: the file it names holds the
// settings, and the link stays.
TEST(Settings, ALinkToAFileIsFollowedAndKept)
{
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    const std::string Kept = Dir.File("kept.conf");
    TLinkedSettings Linked(Kept);
    ASSERT_TRUE(Linked.Made);
    Settings::KeepPalette("safe");
    Settings::KeepPlace("View_Window", QPoint(12, 34));
    EXPECT_TRUE(IsLink(Linked.File));
    EXPECT_NE(FileBytes(Kept).find("palette=safe"), std::string::npos) << FileBytes(Kept);
    EXPECT_EQ(Settings::Palette(), "safe");
    EXPECT_EQ(Settings::Place("View_Window").value_or(QPoint()), QPoint(12, 34));
    Settings::Reset();
    EXPECT_EQ(Settings::Palette(), QString());
    EXPECT_TRUE(IsLink(Linked.File));
}
