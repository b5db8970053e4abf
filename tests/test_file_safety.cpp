// Files that cannot hurt: a write that fails (a full disk, a file size
// limit, the program killed half way) leaves the old file whole; and inputs
// crafted to make the readers slow or greedy are refused at once, each
// within a bounded time and memory measured in a child process.
#include "CoreSupport.h"
#include "CraftedFiles.h"
#include "core/files/Figure.h"
#include "core/files/FileWrite.h"
#include "core/files/PatchFile.h"
#include "render/FigureFile.h"

#include <gtest/gtest.h>


#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <tuple>
#include <algorithm>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace Crafted;

TFigure StartupFigure()
{
    return {Startup::View, {StandardPatch, ""}, "default"};
}

void Put(const std::string& Path, const std::string& Bytes)
{
    std::ofstream(Path, std::ios::binary) << Bytes;
}

const char* const Formats[] = {"png", "ppm", "bmp", "svg", "pdf"};

// ---- Writing ----

// The file size limit stops each format's write part way (SIGXFSZ ignored,
// so that write reports EFBIG): the old file stays whole, no temporary file
// is left, and the message gives the system's reason.
TEST(SafeWrite, AWriteStoppedPartWayKeepsTheOldFile)
{
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    rlimit Limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Limit), 0);
    const rlimit Small{100, Limit.rlim_max};
    for (const std::string Format : Formats) {
        const std::string Name = Dir.File("old." + Format);
        Put(Name, "the old file");
        std::string Problem;
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &Small);
        const bool Written = WriteFigure(Name, StartupFigure(), Problem);
        setrlimit(RLIMIT_FSIZE, &Limit);
        std::signal(SIGXFSZ, SIG_DFL);
        EXPECT_FALSE(Written) << Format;
        EXPECT_EQ(Problem, "Cannot write '" + Name + "': File too large.");
        EXPECT_EQ(FileBytes(Name), "the old file") << Format;
    }
    EXPECT_EQ(Listing(Dir.Path), (std::set<std::string>{"old.png", "old.ppm", "old.bmp", "old.svg", "old.pdf"}));
    // And the writer itself, on bytes.
    std::string Reason;
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &Small);
    const bool Written = WriteFileSafely(Dir.File("old.png"), std::string(4096, 'x'), Reason);
    setrlimit(RLIMIT_FSIZE, &Limit);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(Written);
    EXPECT_EQ(Reason, "File too large");
    EXPECT_EQ(FileBytes(Dir.File("old.png")), "the old file");
}

// The new file takes the place of the old one whole: its permissions, and
// its owner where the writer may give it (root writing another's file).
TEST(SafeWrite, TheNewFileKeepsTheOldOnesPermissionsAndOwner)
{
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    const std::string Name = Dir.File("p.png");
    Put(Name, "old");
    ASSERT_EQ(chmod(Name.c_str(), 0604), 0);
    const bool Root = geteuid() == 0;
    if (Root) {
        ASSERT_EQ(chown(Name.c_str(), 4321, 4322), 0);
    }
    std::string Reason;
    ASSERT_TRUE(WriteFileSafely(Name, "new", Reason)) << Reason;
    struct stat Info;
    ASSERT_EQ(stat(Name.c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 07777, 0604u);
    if (Root) {
        EXPECT_EQ(Info.st_uid, 4321u);
        EXPECT_EQ(Info.st_gid, 4322u);
    }
    EXPECT_EQ(FileBytes(Name), "new");
}

// Links are followed however many there are in a row, and stay links: a
// link that names nothing yet makes its file; a loop is refused with the
// system's reason and changes nothing.
TEST(SafeWrite, LinksAreFollowedAndKept)
{
    struct TCase {
        const char* What;
        std::vector<std::pair<std::string, std::string>> Links; // name, what it names
        std::string Written;                                     // the file that gets the bytes
        std::string Reason;                                      // empty: written
    };
    const TCase Cases[] = {
        {"a link to nothing yet", {{"d.png", "made.png"}}, "made.png", ""},
        {"a link to nothing in a folder", {{"d.png", "sub/made.png"}}, "sub/made.png", ""},
        {"a chain of links", {{"a.png", "b.png"}, {"b.png", "sub/c.png"}}, "sub/c.png", ""},
        {"a loop of two", {{"a.png", "b.png"}, {"b.png", "a.png"}}, "", "Too many levels of symbolic links"},
        {"a link to itself", {{"a.png", "a.png"}}, "", "Too many levels of symbolic links"},
    };
    for (const TCase& Case : Cases) {
        TScratchFolder Dir;
        ASSERT_FALSE(Dir.Path.empty());
        ASSERT_EQ(mkdir(Dir.File("sub").c_str(), 0755), 0);
        for (const auto& [Name, Named] : Case.Links)
            ASSERT_EQ(symlink(Named.c_str(), Dir.File(Name).c_str()), 0);
        const std::set<std::string> Before = Listing(Dir.Path);
        std::string Reason;
        const bool Written = WriteFileSafely(Dir.File(Case.Links.front().first), "new", Reason);
        EXPECT_EQ(Written, Case.Reason.empty()) << Case.What;
        EXPECT_EQ(Reason, Case.Reason) << Case.What;
        for (const auto& Link : Case.Links) {
            struct stat Info;
            EXPECT_TRUE(lstat(Dir.File(Link.first).c_str(), &Info) == 0 && S_ISLNK(Info.st_mode))
                << Case.What << ": " << Link.first << " is no longer a link";
        }
        if (Written) {
            EXPECT_EQ(FileBytes(Dir.File(Case.Written)), "new") << Case.What;
        } else {
            EXPECT_EQ(Listing(Dir.Path), Before) << Case.What;
        }
        EXPECT_EQ(Listing(Dir.File("sub")).size(), Written && Case.Written.rfind("sub/", 0) == 0 ? 1u : 0u)
            << Case.What;
    }
    // The renderer, through a link to nothing yet.
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    ASSERT_EQ(symlink("nowhere.png", Dir.File("d.png").c_str()), 0);
    const TProgramRun Run = RunProgram(KIVOTEL_RENDER, {"-o", Dir.File("d.png")}, Dir.Path);
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(FileBytes(Dir.File("nowhere.png")).substr(1, 3), "PNG");
    EXPECT_EQ(Listing(Dir.Path), (std::set<std::string>{"d.png", "nowhere.png"}));
}

// A file marked read-only is refused as cp refuses it, even to root, and
// keeps its bytes.
TEST(SafeWrite, AReadOnlyFileIsRefused)
{
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    const std::string Name = Dir.File("kept.png");
    Put(Name, "kept");
    ASSERT_EQ(chmod(Name.c_str(), 0444), 0);
    std::string Reason;
    EXPECT_FALSE(WriteFileSafely(Name, "new", Reason));
    EXPECT_EQ(Reason, "Permission denied");
    const TProgramRun Run = RunProgram(KIVOTEL_RENDER, {"-o", Name}, Dir.Path);
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Err, "kivotel-render: cannot write '" + Name + "': Permission denied\n");
    EXPECT_EQ(FileBytes(Name), "kept");
    EXPECT_EQ(Listing(Dir.Path), (std::set<std::string>{"kept.png"}));
}

// In a folder anyone may write to, with the sticky bit (as /tmp), a link
// owned by someone else than the writer and the folder's owner is not
// followed: another user cannot lead a write to the writer's file. Giving a
// link another owner needs root; elsewhere the test is skipped.
TEST(SafeWrite, AnothersLinkInAStickyFolderIsNotFollowed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a link another owner needs root";
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    const std::string Shared = Dir.File("shared"), Mine = Dir.File("mine.png");
    ASSERT_EQ(mkdir(Shared.c_str(), 0755), 0);
    ASSERT_EQ(chmod(Shared.c_str(), 01777), 0);
    Put(Mine, "mine");
    struct TCase {
        uid_t LinkOwner;
        mode_t FolderMode;
        bool Followed;
    };
    const TCase Cases[] = {
        {4321, 01777, false}, // another's link in a sticky folder
        {0, 01777, true},     // the writer's own
        {4321, 00777, true},  // not sticky
        {4321, 01775, true},  // sticky, but not writable by anyone
    };
    for (const TCase& Case : Cases) {
        ASSERT_EQ(chmod(Shared.c_str(), Case.FolderMode), 0);
        const std::string Link = Shared + "/link.png";
        unlink(Link.c_str());
        ASSERT_EQ(symlink(Mine.c_str(), Link.c_str()), 0);
        ASSERT_EQ(lchown(Link.c_str(), Case.LinkOwner, Case.LinkOwner), 0);
        Put(Mine, "mine");
        std::string Reason;
        EXPECT_EQ(WriteFileSafely(Link, "new", Reason), Case.Followed) << Case.LinkOwner << " " << Case.FolderMode;
        EXPECT_EQ(FileBytes(Mine), Case.Followed ? "new" : "mine");
        if (!Case.Followed) {
            EXPECT_EQ(Reason, "Permission denied");
        }
        EXPECT_EQ(Listing(Shared), (std::set<std::string>{"link.png"}));
    }
}

// A file size limit set by the shell (ulimit -f) does not end the renderer
// with SIGXFSZ: it says which file and why, exits 1 and leaves nothing.
TEST(SafeWrite, AFileSizeLimitIsAMessage)
{
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    const std::string Name = Dir.File("f.png");
    const TProgramRun Run = RunProgram("/bin/sh", {"-c", "ulimit -f 20; exec \"$0\" --size 2000x2000 -o \"$1\"",
                                                   KIVOTEL_RENDER, Name},
                                       Dir.Path);
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Err, "kivotel-render: cannot write '" + Name + "': File too large\n");
    EXPECT_EQ(Listing(Dir.Path), std::set<std::string>{});
}

// The new file is synced to the disk before it is renamed into place, and
// the folder after: the calls, recorded by a hook loaded into the renderer.
TEST(SafeWrite, TheFileIsSyncedBeforeTheRename)
{
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    const std::string Log = Dir.File("calls.log");
    const TProgramRun Run = RunProgram("/usr/bin/env", {"KIVOTEL_CALL_LOG=" + Log,
                                                        std::string("LD_PRELOAD=") + KIVOTEL_CALL_LOG,
                                                        "ASAN_OPTIONS=verify_asan_link_order=0", KIVOTEL_RENDER,
                                                        "-o", Dir.File("f.png")},
                                       Dir.Path);
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    std::ifstream Calls(Log);
    std::vector<std::tuple<std::string, unsigned long long, int>> Lines;
    std::string Call;
    unsigned long long Inode = 0;
    int Folder = 0;
    while (Calls >> Call >> Inode >> Folder)
        Lines.emplace_back(Call, Inode, Folder);
    const auto Renamed = std::find_if(Lines.begin(), Lines.end(), [](const auto& Line) {
        return std::get<0>(Line) == "rename";
    });
    ASSERT_NE(Renamed, Lines.end()) << "no rename recorded";
    const unsigned long long File = std::get<1>(*Renamed);
    EXPECT_NE(std::find(Lines.begin(), Renamed, std::make_tuple(std::string("fsync"), File, 0)), Renamed)
        << "the file was not synced before its rename";
    EXPECT_NE(std::find_if(Renamed, Lines.end(), [](const auto& Line) {
                  return std::get<0>(Line) == "fsync" && std::get<2>(Line) == 1;
              }),
              Lines.end())
        << "the folder was not synced after the rename";
}

// A small tmpfs, full but for a few kilobytes: the renderer's every format
// and a patch save fail with "No space left on device" and leave the old
// file whole. Mounting needs root; elsewhere the test is skipped.
TEST(SafeWrite, AFullDiskKeepsTheOldFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs for a full disk needs root";
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    const std::string Disk = Dir.File("disk");
    ASSERT_EQ(mkdir(Disk.c_str(), 0755), 0);
    if (mount("kivotel-full", Disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // Unmounted however the test ends, before the scratch folder goes.
    struct TUnmount {
        std::string Path;
        ~TUnmount() { umount2(Path.c_str(), MNT_DETACH); }
    } Unmount{Disk};
    std::vector<std::string> Olds;
    for (const std::string Format : Formats) {
        Olds.push_back(Disk + "/old." + Format);
        Put(Olds.back(), "old");
    }
    Put(Disk + "/old.json", "old");
    // The rest filled to the last byte.
    const int Filler = open((Disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(Filler, 0);
    const std::string Block(4096, 'f');
    while (write(Filler, Block.data(), Block.size()) > 0) {
    }
    while (write(Filler, "f", 1) > 0) {
    }
    close(Filler);
    const std::set<std::string> Before = Listing(Disk);
    for (const std::string& Old : Olds) {
        const TProgramRun Run = RunProgram(KIVOTEL_RENDER, {"-o", Old}, Dir.Path);
        EXPECT_EQ(Run.Status, 1) << Old;
        EXPECT_EQ(Run.Err, "kivotel-render: cannot write '" + Old + "': No space left on device\n");
        EXPECT_EQ(FileBytes(Old), "old");
    }
    TPatchDocument Document{StandardPatch, std::string(8192, 't')};
    EXPECT_EQ(FaultOf([&] { WritePatchFile(Disk + "/old.json", Document); }),
              Disk + "/old.json: cannot write: No space left on device");
    EXPECT_EQ(FileBytes(Disk + "/old.json"), "old");
    EXPECT_EQ(Listing(Disk), Before);
}

// The renderer killed (SIGKILL, nothing can clean up) while it writes, the
// write slowed by a hook loaded into it: the old file is still the old file.
TEST(SafeWrite, AWriteKilledHalfWayKeepsTheOldFile)
{
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    const std::string Old = Dir.File("old.ppm");
    Put(Old, "the old picture");

    std::vector<std::string> Environment;
    for (char** Variable = environ; *Variable; ++Variable)
        if (std::strncmp(*Variable, "LD_PRELOAD=", 11) != 0 && std::strncmp(*Variable, "ASAN_OPTIONS=", 13) != 0)
            Environment.push_back(*Variable);
    Environment.push_back(std::string("LD_PRELOAD=") + KIVOTEL_SLOW_WRITE);
    Environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    std::vector<char*> Env;
    for (std::string& Variable : Environment)
        Env.push_back(Variable.data());
    Env.push_back(nullptr);
    std::string Program = KIVOTEL_RENDER, Option = "-o";
    char* Argv[] = {Program.data(), Option.data(), const_cast<char*>(Old.c_str()), nullptr};
    pid_t Child = 0;
    ASSERT_EQ(posix_spawn(&Child, KIVOTEL_RENDER, nullptr, nullptr, Argv, Env.data()), 0);

    // Waits until the file being written holds a part of the picture (the
    // whole one is 757,515 bytes, written 4 KiB each 20 ms): then kills. The
    // file has no name while it is written; it is found among the
    // renderer's open files.
    bool Partly = false;
    const std::string Open = "/proc/" + std::to_string(Child) + "/fd";
    for (int Look = 0; Look < 2000 && !Partly; ++Look) {
        for (const std::string& Descriptor : Listing(Open)) {
            struct stat Info;
            const std::string Path = Open + "/" + Descriptor;
            char Named[4096] = {};
            if (readlink(Path.c_str(), Named, sizeof Named - 1) > 0
                && std::string(Named).rfind(Dir.Path + "/", 0) == 0 && stat(Path.c_str(), &Info) == 0
                && S_ISREG(Info.st_mode) && Info.st_size >= 16384)
                Partly = true;
        }
        if (!Partly)
            usleep(5000);
    }
    kill(Child, SIGKILL);
    int Status = 0;
    waitpid(Child, &Status, 0);
    ASSERT_TRUE(Partly) << "the renderer never got to write";
    EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL) << "it finished first";
    EXPECT_EQ(FileBytes(Old), "the old picture");
    EXPECT_EQ(Listing(Dir.Path), std::set<std::string>{"old.ppm"}) << "the killed write left a file behind";
}

// ---- Reading: crafted inputs ----

// What a piece of work did in a child process: whether it ended by itself,
// what it said (its result, or the message of what it raised), and the most
// memory it held beyond what a child that does nothing holds. The child
// first gives back the free memory of the heap it took over from the test
// (which the work would otherwise fill unseen) and starts its peak there.
struct TBounded {
    bool Finished = false;
    std::string Said;
    long ExtraKiB = 0;
};

// The child's CPU time is limited to 10 s, a guard against a hang only: time
// is measured in the benchmarks, never here.
long RunChild(const std::function<std::string()>& Work, TBounded& Result)
{
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return -1;
    const pid_t Child = fork();
    if (Child == 0) {
        close(Pipe[0]);
        const rlimit Cpu{10, 10};
        setrlimit(RLIMIT_CPU, &Cpu);
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak resident memory is now
        std::string Said;
        try {
            Said = Work();
        } catch (const std::exception& Error) {
            Said = Error.what();
        }
        for (std::size_t Done = 0; Done < Said.size();) {
            const ssize_t Wrote = write(Pipe[1], Said.data() + Done, Said.size() - Done);
            if (Wrote <= 0)
                break;
            Done += std::size_t(Wrote);
        }
        _exit(0);
    }
    close(Pipe[1]);
    Result.Said.clear();
    char Buffer[4096];
    for (ssize_t Got; (Got = read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
        Result.Said.append(Buffer, std::size_t(Got));
    close(Pipe[0]);
    int Status = 0;
    rusage Usage{};
    if (wait4(Child, &Status, 0, &Usage) != Child)
        return -1;
    Result.Finished = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    return Usage.ru_maxrss;
}

TBounded Bounded(const std::function<std::string()>& Work)
{
    TBounded Result, Idle;
    const long Baseline = RunChild([] { return std::string(); }, Idle);
    const long Peak = RunChild(Work, Result);
    Result.ExtraKiB = Peak - Baseline;
    return Result;
}

const std::string PngSignature = "\x89PNG\r\n\x1A\n";

std::string PngHeader()
{
    return PngSignature + Chunk("IHDR", BigEndian(1) + BigEndian(1) + std::string("\x08\x00\x00\x00\x00", 5));
}

struct TCrafted {
    std::string Name;                  // the file in fuzz/seeds/fuzz_figure_file it is kept as, in small
    std::function<std::string()> Make; // here at its full size
    std::string Said;                  // the message after "crafted: "
};

// The length of the long texts crafted: 60 MB, near the figure file's limit.
constexpr std::size_t LongText = 60000000;

std::string ManyTexts()
{
    const std::string Zeros = Deflated(std::string(16 << 20, '\0')); // about 16 KiB
    std::string Png = PngHeader();
    while (Png.size() < (16 << 20))
        Png += Chunk("zTXt", std::string("Comment\0\0", 9) + Zeros);
    return Png + Chunk("IEND", "");
}

const TCrafted CraftedFigures[] = {
    // A chunk whose length says 2^31 - 1, in 49 bytes.
    {"crafted-huge-chunk.png", [] { return PngHeader() + BigEndian(0x7FFFFFFF) + "zTXt" + std::string("kivotel\0", 8); },
     "not a readable PNG file: the file ends early"},
    // A thousand text chunks of other keywords, each of 16 MiB of zeros.
    {"crafted-many-texts.png", ManyTexts, "this PNG file carries no Kivotel figure description"},
    // Kivotel's own chunk, inflating far beyond the description's limit.
    {"crafted-inflating.png",
     [] {
         return PngHeader() + Chunk("zTXt", std::string("kivotel\0\0", 9) + Deflated(std::string(16 << 20, '\0')))
                + Chunk("IEND", "");
     },
     "figure description: larger than 4 MiB, too large for a figure description"},
    {"crafted-damaged.png",
     [] {
         return PngHeader() + Chunk("iTXt", std::string("kivotel\0\0\0\0\0", 12) + FigureText(StartupFigure()), true)
                + Chunk("IEND", "");
     },
     "this PNG file's Kivotel figure description is damaged (its chunk fails its CRC)"},
    // Tags that never end, to the file's limit.
    {"crafted-metadata.svg", [] { return "<svg>" + Repeated("<metadata", FigureFileLimit - 6) + ">"; },
     "this SVG file carries no Kivotel figure description"},
    {"crafted-metadata-id.svg",
     [] { return "<svg>" + Repeated("<metadata id=\"kivotel-figure\">&", FigureFileLimit - 6) + "<"; },
     "the figure's <metadata> element has no end"},
    // One tag with attributes to the limit (libxml2 2.9's reader is
    // quadratic in them).
    {"crafted-attributes.svg",
     [] { return "<svg><metadata" + Repeated(" a=\"\"", FigureFileLimit - 40) + ">x</metadata></svg>"; },
     "this SVG file carries no Kivotel figure description"},
    // Keys and objects the old scanner searched for from every place.
    {"crafted-info.pdf", [] { return "%PDF-1.4\n" + Repeated("/Info%", FigureFileLimit - 9); },
     "this PDF file carries no Kivotel figure description"},
    {"crafted-objects.pdf", [] { return "%PDF-1.4\n" + Repeated(" 1", FigureFileLimit - 30) + "\n/Info 1 0 R\n"; },
     "this PDF file carries no Kivotel figure description"},
    {"crafted-strings.pdf", [] { return "%PDF-1.4\n" + Repeated("(", FigureFileLimit - 30) + "\n/Info 1 0 R\n"; },
     "this PDF file carries no Kivotel figure description"},
    // Kivotel's own chunk, a few kilobytes inflating to a description of
    // the largest size that, as a value, would take tens of bytes a byte.
    {"crafted-empty-objects.png", [] { return PngDescribing(EmptyObjects(FigureTextLimit)); },
     "figure description: more than 1000 values; a figure description never holds that many"},
    {"crafted-nested-arrays.png", [] { return PngDescribing(NestedArrays(2000000)); },
     "figure description: arrays and objects nested more than 16 deep; a figure description is never nested "
     "that deep"},
    // A description of 60 MB, far beyond its limit, in the SVG's metadata
    // and the PDF's Subject, in either string form.
    {"crafted-long-metadata.svg",
     [] { return "<svg><metadata id=\"kivotel-figure\">" + Repeated("{}", LongText) + "</metadata></svg>"; },
     "figure description: larger than 4 MiB, too large for a figure description"},
    {"crafted-long-subject.pdf",
     [] { return "%PDF-1.4\n1 0 obj << /Subject (" + Repeated("{}", LongText) + ") >> endobj\ntrailer << /Info 1 0 R >>\n"; },
     "figure description: larger than 4 MiB, too large for a figure description"},
    {"crafted-long-hex-subject.pdf",
     [] { return "%PDF-1.4\n1 0 obj << /Subject <FEFF" + Repeated("007B", LongText) + "> >> endobj\ntrailer << /Info 1 0 R >>\n"; },
     "figure description: larger than 4 MiB, too large for a figure description"},
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif

// A reader holds a small multiple of what it may take from a file: four
// times the description's limit beyond the figure file's bytes, four times
// the patch file's limit beyond its text; in the sanitizer build, with the
// few megabytes more that its allocator holds of its own (freed blocks kept
// back, the shadow of what is used).
constexpr long Multiple = 4;
constexpr long SanitizerKiB = AddressSanitizer ? 8 * 1024 : 0;

// Each crafted input is refused with its message, by a reader whose memory
// stays within four times the description's limit (16 MiB) beyond the
// bytes it was given.
TEST(CraftedInputs, FiguresAreRefusedWithinBoundedMemory)
{
    for (const TCrafted& Case : CraftedFigures) {
        const std::string Bytes = Case.Make();
        const TBounded Run = Bounded([&Bytes] {
            ParseFigureFile(Bytes, "crafted");
            return std::string("read");
        });
        EXPECT_TRUE(Run.Finished) << Case.Name << " did not finish";
        EXPECT_EQ(Run.Said, "crafted: " + Case.Said) << Case.Name;
        EXPECT_LT(Run.ExtraKiB, Multiple * long(FigureTextLimit / 1024) + SanitizerKiB) << Case.Name;
    }
}

// The same inputs, cut to a fuzzing seed's size, are kept as seeds: each is
// still refused, with the same message but for the sizes' own.
TEST(CraftedInputs, TheSeedsAreKeptAndRefused)
{
    for (const TCrafted& Case : CraftedFigures) {
        const std::string Seed = std::string(KIVOTEL_SEEDS) + "/fuzz_figure_file/" + Case.Name;
        const std::string Bytes = FileBytes(Seed);
        ASSERT_FALSE(Bytes.empty()) << Seed << " is missing";
        EXPECT_LE(Bytes.size(), 65536u) << Seed;
        const std::string Start = Case.Name.find(".png") != std::string::npos   ? PngSignature
                                  : Case.Name.find(".svg") != std::string::npos ? "<svg>"
                                                                                : "%PDF-";
        EXPECT_EQ(Bytes.compare(0, Start.size(), Start), 0) << Seed << " is another kind of file";
        EXPECT_NE(FaultOf([&] { ParseFigureFile(Bytes, "seed"); }).rfind("seed: ", 0), std::string::npos) << Seed;
    }
}

TEST(CraftedInputs, PatchFilesAreRefusedWithinBoundedMemory)
{
    const struct {
        const char* Name;
        std::string Text, Said;
    } Cases[] = {
        {"nested arrays", std::string(PatchFileLimit, '['),
         "crafted: arrays and objects nested more than 16 deep; a patch file is never nested that deep"},
        {"nested objects", Repeated("{\"a\":", PatchFileLimit),
         "crafted: arrays and objects nested more than 16 deep; a patch file is never nested that deep"},
        {"empty objects", EmptyObjects(PatchFileLimit),
         "crafted: more than 1000 values; a patch file never holds that many"},
        {"many keys", "{" + Repeated("\"k\":0,", PatchFileLimit - 10) + "\"k\":0}", "crafted: k: given twice"},
    };
    for (const auto& Case : Cases) {
        const TBounded Run = Bounded([&Case] {
            ParsePatch(Case.Text, "crafted");
            return std::string("read");
        });
        EXPECT_TRUE(Run.Finished) << Case.Name;
        EXPECT_EQ(Run.Said, Case.Said) << Case.Name;
        EXPECT_LT(Run.ExtraKiB, Multiple * long(PatchFileLimit / 1024) + SanitizerKiB) << Case.Name;
    }
}

// A figure file of 60 MB is read holding its bytes and the description,
// little more: an SVG and a PDF figure with 60 MB of comment, which read,
// and an SVG whose metadata holds 60 MB, which is refused.
TEST(CraftedInputs, LargeFiguresAreReadInTheirBytesAndTheDescription)
{
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    TFigure Figure = StartupFigure();
    const std::string Svg = VectorFigure(Figure, TFigureFormat::Svg);
    const std::string Pdf = VectorFigure(Figure, TFigureFormat::Pdf);
    const std::size_t SvgBody = Svg.find("<g ");
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Said;
    } Cases[] = {
        {"comment.svg", Svg.substr(0, SvgBody) + "<!--" + Repeated("-x", LongText) + "-->" + Svg.substr(SvgBody), "read"},
        {"comment.pdf", Pdf.substr(0, 9) + "%" + Repeated("x", LongText) + "\n" + Pdf.substr(9), "read"},
        {"metadata.svg", "<svg><metadata id=\"kivotel-figure\">" + Repeated("{}", LongText) + "</metadata></svg>",
         "figure description: larger than 4 MiB, too large for a figure description"},
    };
    for (const auto& Case : Cases) {
        const std::string Name = Dir.File(Case.Name);
        Put(Name, Case.Bytes);
        const TBounded Run = Bounded([&Name, &Figure] {
            return ReadFigureFile(Name) == Figure ? std::string("read") : std::string("another figure");
        });
        EXPECT_TRUE(Run.Finished) << Case.Name;
        EXPECT_EQ(Run.Said, Case.Said == "read" ? Case.Said : Name + ": " + Case.Said) << Case.Name;
        EXPECT_LT(Run.ExtraKiB, long(Case.Bytes.size() / 1024) + Multiple * long(FigureTextLimit / 1024) + SanitizerKiB)
            << Case.Name;
        std::remove(Name.c_str());
    }
}

// ---- Reading: out of memory ----

// A figure file read with too little memory left for its bytes: the reader
// says so, naming the file, and the program goes on (the viewer's Open
// shows it in its error box).
TEST(OutOfMemory, ReadingAFigureSaysSo)
{
    if (AddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer's shadow memory takes more address space than any limit here leaves";
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    const std::string Name = Dir.File("big.svg");
    const std::string Svg = VectorFigure(StartupFigure(), TFigureFormat::Svg);
    Put(Name, Svg.substr(0, Svg.find("<g ")) + "<!--" + Repeated("-x", LongText) + "-->" + Svg.substr(Svg.find("<g ")));
    const TBounded Run = Bounded([&Name] {
        // Room for 30 MB more than the child holds, not for the file's 60;
        // and the heap's free memory taken first, so that the reading
        // cannot find room there.
        std::vector<void*> Taken;
        Taken.reserve(1 << 20);
        long Pages = 0;
        std::ifstream("/proc/self/statm") >> Pages;
        const rlim_t Room = rlim_t(Pages) * rlim_t(sysconf(_SC_PAGESIZE)) + 30000000;
        const rlimit Limit{Room, Room};
        setrlimit(RLIMIT_AS, &Limit);
        while (void* Block = std::malloc(1 << 20))
            Taken.push_back(Block);
        for (int Given = 0; Given < 30 && !Taken.empty(); ++Given) {
            std::free(Taken.back());
            Taken.pop_back();
        }
        ReadFigureFile(Name);
        return std::string("read");
    });
    EXPECT_TRUE(Run.Finished);
    EXPECT_EQ(Run.Said, "not enough memory to read '" + Name + "'");
}

// kivotel-render with too little memory to read its figure or to draw its
// picture: the message says what it had no memory for, the status is 1,
// and no file is written.
TEST(OutOfMemory, TheRendererSaysWhatItHadNoMemoryFor)
{
    if (AddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer's shadow memory takes more address space than any limit here leaves";
    if (access("/usr/bin/prlimit", X_OK) != 0)
        GTEST_SKIP() << "no /usr/bin/prlimit to limit the renderer's memory";
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    const std::string Big = Dir.File("big.svg");
    const std::string Svg = VectorFigure(StartupFigure(), TFigureFormat::Svg);
    Put(Big, Svg.substr(0, Svg.find("<g ")) + "<!--" + Repeated("-x", LongText) + "-->" + Svg.substr(Svg.find("<g ")));
    const std::string Out = Dir.File("out.png");
    const struct {
        std::vector<std::string> Arguments;
        std::string Input; // the file standard input reads
        std::string Said;
    } Cases[] = {
        {{"--from", Big, "-o", Out}, "", "not enough memory to read '" + Big + "'"},
        {{"--from", "-", "-o", Out}, Big, "not enough memory to read standard input"},
        {{"--size", "4096x4096", "-o", Out}, "", "not enough memory to draw the figure into '" + Out + "'"},
        {{"--size", "4096x4096", "-o", "-"}, "", "not enough memory to draw the figure into standard output"},
    };
    for (const auto& Case : Cases) {
        std::vector<std::string> Arguments{"--as=40000000", KIVOTEL_RENDER};
        Arguments.insert(Arguments.end(), Case.Arguments.begin(), Case.Arguments.end());
        const TProgramRun Run = RunProgram("/usr/bin/prlimit", Arguments, Dir.Path, Case.Input);
        EXPECT_EQ(Run.Status, 1) << Case.Said;
        EXPECT_EQ(Run.Err, "kivotel-render: " + Case.Said + "\n");
        EXPECT_EQ(Run.Out, "") << Case.Said;
        EXPECT_NE(access(Out.c_str(), F_OK), 0) << Case.Said;
    }
    // With the memory it needs, the same figure reads.
    const TProgramRun Run = RunProgram(KIVOTEL_RENDER, {"--from", Big, "-o", Out}, Dir.Path);
    EXPECT_EQ(Run.Status, 0) << Run.Err;
}

// ---- Titles: what is read is what every format writes ----

TEST(Titles, NonCharactersAreRefusedWhereTheyAreRead)
{
    const std::string Patch = PatchText({StandardPatch, "TITLE"});
    const std::size_t At = Patch.find("TITLE");
    const auto WithTitle = [&](const std::string& Title) {
        return Patch.substr(0, At) + Title + Patch.substr(At + 5);
    };
    EXPECT_EQ(FaultOf([&] { ParsePatch(WithTitle("a \\uffff"), "t.json"); }),
              "t.json: title: the Unicode non-character U+FFFF is not allowed");
    EXPECT_EQ(FaultOf([&] { ParsePatch(WithTitle("\\ufdd0"), "t.json"); }),
              "t.json: title: the Unicode non-character U+FDD0 is not allowed");
    EXPECT_EQ(FaultOf([&] { ParsePatch(WithTitle("\\udbff\\udfff"), "t.json"); }),
              "t.json: title: the Unicode non-character U+10FFFF is not allowed");
    // In an SVG's description, by a character reference.
    TFigure Figure = StartupFigure();
    Figure.Patch.Title = "TITLE";
    const std::string Svg = VectorFigure(Figure, TFigureFormat::Svg);
    const std::size_t Title = Svg.find("TITLE");
    ASSERT_NE(Title, std::string::npos);
    EXPECT_EQ(FaultOf([&] { ParseFigureFile(Svg.substr(0, Title) + "&#x10FFFF;" + Svg.substr(Title + 5), "t.svg"); }),
              "t.svg: figure description: patch.title: the Unicode non-character U+10FFFF is not allowed");

    // What is accepted, every format writes and reads back: the characters
    // next to the non-characters, and the replacement character.
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    Figure.Patch = ParsePatch(WithTitle("\\ufffd \\ufdcf \\ufdf0 \\ufffd \\udbff\\udffd"), "t.json");
    for (const char* Format : {"png", "svg", "pdf"}) {
        const std::string Name = Dir.File(std::string("t.") + Format);
        std::string Problem;
        EXPECT_TRUE(WriteFigure(Name, Figure, Problem)) << Format << ": " << Problem;
        EXPECT_TRUE(ReadFigureFile(Name) == Figure) << Format;
    }
}

// A FIFO named as a figure is refused at once, not waited on.
TEST(NotRegular, AFifoIsRefusedUnread)
{
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    ASSERT_EQ(mkfifo(Dir.File("f.png").c_str(), 0644), 0);
    EXPECT_EQ(FaultOf([&] { ReadFigureFile(Dir.File("f.png")); }), Dir.File("f.png") + ": cannot read: not a regular file");
    EXPECT_EQ(FaultOf([&] { ReadPatchFile(Dir.File("f.png")); }), Dir.File("f.png") + ": cannot read: not a regular file");
    const TProgramRun Run = RunProgram(KIVOTEL_RENDER, {"--from", Dir.File("f.png"), "-o", Dir.File("o.png")}, Dir.Path);
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Err, "kivotel-render: " + Dir.File("f.png") + ": cannot read: not a regular file\n");
}

// "--from -" reads the figure from standard input.
TEST(NotRegular, StandardInputCarriesAFigure)
{
    TScratchFolder Dir;
    ASSERT_FALSE(Dir.Path.empty());
    std::string Problem;
    ASSERT_TRUE(WriteFigure(Dir.File("in.svg"), StartupFigure(), Problem)) << Problem;
    const TProgramRun Run = RunProgram(KIVOTEL_RENDER, {"--from", "-", "-o", Dir.File("o.png")}, Dir.Path, Dir.File("in.svg"));
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_TRUE(ReadPng(Dir.File("o.png")) == ReadPng(TestData("startup.png")));
    const TProgramRun Empty = RunProgram(KIVOTEL_RENDER, {"--from", "-", "-o", Dir.File("e.png")}, Dir.Path, "/dev/null");
    EXPECT_EQ(Empty.Status, 1);
    EXPECT_EQ(Empty.Err, "kivotel-render: standard input: not a PNG, SVG or PDF file; no figure description\n");
}

} // namespace
