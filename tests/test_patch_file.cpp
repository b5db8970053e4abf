// Patch files: their text, bit-exact numbers, every kind of bad file and its
// message, saving that never loses the old file, the shipped patches, and
// kivotel-render --patch.
#include "CoreSupport.h"

#include "core/drawing/Palette.h"
#include "core/files/FileBytes.h"
#include "core/files/PatchFile.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>


namespace {

const TCorner Corners[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
const TRole Roles[] = {TRole::Point, TRole::TangentU, TRole::TangentV, TRole::Twist};

std::string Contents(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

bool Put(const std::string& Path, const std::string& Text)
{
    std::ofstream File(Path, std::ios::binary | std::ios::trunc);
    File << Text;
    return bool(File.flush());
}

bool Exists(const std::string& Path)
{
    struct stat Info;
    return lstat(Path.c_str(), &Info) == 0;
}

// The names in a folder, but "." and "..".
std::set<std::string> Listing(const std::string& Folder)
{
    std::set<std::string> Names;
    if (DIR* Dir = opendir(Folder.c_str())) {
        while (const dirent* Entry = readdir(Dir))
            if (std::string(Entry->d_name) != "." && std::string(Entry->d_name) != "..")
                Names.insert(Entry->d_name);
        closedir(Dir);
    }
    return Names;
}

bool SamePatch(const TPatch& A, const TPatch& B)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!SameBits(A.Table[i][j], B.Table[i][j]))
                return false;
    return true;
}

// A scratch folder, removed with everything in it at the end of each test.
class PatchFileTest : public ::testing::Test {
protected:
    std::string Dir;

    void SetUp() override
    {
        char Template[] = "/tmp/kivotel-patch-test-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr) << "no scratch folder";
        Dir = Template;
    }
    void TearDown() override
    {
        if (!Dir.empty())
            std::system(("chmod -R u+rwx '" + Dir + "'; rm -rf '" + Dir + "'").c_str());
    }
    std::string File(const std::string& Name) const { return Dir + "/" + Name; }
};

// The standard patch with its title, as the file of it reads.
TPatchDocument Standard()
{
    return {StandardPatch, "The standard patch"};
}

// The standard document's text with one piece replaced.
std::string Edited(const std::string& From, const std::string& To)
{
    std::string Text = PatchText(Standard());
    const std::size_t At = Text.find(From);
    if (At == std::string::npos)
        ADD_FAILURE() << "no '" << From << "' in the standard text";
    else
        Text.replace(At, From.size(), To);
    return Text;
}

// ---- The text ----

TEST(PatchText, HasTheFileLayout)
{
    EXPECT_EQ(PatchText(Standard()),
              "{\n"
              "  \"kivotel\": \"patch\",\n"
              "  \"version\": 1,\n"
              "  \"title\": \"The standard patch\",\n"
              "  \"corners\": {\n"
              "    \"u0v0\": {\"point\": [-150, -150, 0], \"tangent_u\": [100, 100, 200], \"tangent_v\": "
              "[-100, 100, 200], \"twist\": [0, 0, 0]},\n"
              "    \"u1v0\": {\"point\": [150, -150, 0], \"tangent_u\": [100, -100, 200], \"tangent_v\": "
              "[100, 100, -200], \"twist\": [0, 0, 0]},\n"
              "    \"u0v1\": {\"point\": [-150, 150, 0], \"tangent_u\": [50, -100, 200], \"tangent_v\": "
              "[-100, 50, -200], \"twist\": [0, 0, 0]},\n"
              "    \"u1v1\": {\"point\": [150, 150, 0], \"tangent_u\": [50, 100, 200], \"tangent_v\": "
              "[100, 50, 200], \"twist\": [0, 0, 0]}\n"
              "  }\n"
              "}\n");
    // No title, no title line.
    EXPECT_EQ(PatchText({StandardPatch, ""}).find("title"), std::string::npos);
}

// Each number as the file writes it, in the x of the first corner's point.
TEST(PatchText, WritesNumbersThatReadBack)
{
    const struct {
        double Value;
        const char* Text;
    } Cases[] = {
        {-150, "-150"},
        {0, "0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {2.5, "2.5"},
        {5e-324, "5e-324"},
        {-DBL_MAX, "-1.7976931348623157e+308"},
        {9007199254740992.0, "9007199254740992"},   // 2^53
        {-9007199254740992.0, "-9007199254740992"}, // -2^53
        {9007199254740994.0, "9007199254740994"},   // 2^53 + 2, the shortest text
        {1e22, "1e+22"},
        {1e-7, "1e-07"},
    };
    for (const auto& Case : Cases) {
        TPatchDocument Document{};
        Document.Patch({0, 0}, TRole::Point).x = Case.Value;
        const std::string Text = PatchText(Document);
        EXPECT_NE(Text.find(std::string("\"point\": [") + Case.Text + ", 0, 0]"), std::string::npos)
            << Case.Text << " in\n" << Text;
        const TPatchDocument Back = ParsePatch(Text, "n.json");
        EXPECT_TRUE(SameBits(Back.Patch({0, 0}, TRole::Point).x, Case.Value)) << Case.Text;
    }
}

// All 48 coordinates of awkward reals, each in a different place in turn, and
// titles that need escaping: the text reads back to the same bits, and
// writing what was read gives the same text.
TEST(PatchText, RoundTripIsBitForBit)
{
    const double Awkward[] = {0.1,
                              1.0 / 3,
                              -0.0,
                              0.0,
                              5e-324,
                              -5e-324,
                              DBL_MIN,
                              DBL_MAX,
                              -DBL_MAX,
                              9007199254740994.0, // 2^53 + 2
                              9007199254740993.0, // rounds to 2^53
                              -9007199254740991.0,
                              9223372036854775808.0,  // 2^63
                              18446744073709551616.0, // 2^64
                              123456789012345678901.0,
                              1e300,
                              std::nextafter(1.0, 2.0),
                              -2.2250738585072009e-308, // the largest subnormal
                              0.30000000000000004,
                              -150};
    const std::string Titles[] = {"", "The standard patch", "quote \" backslash \\ slash /",
                                  "tab\tnewline\ncontrol\x01 del\x7f", std::string("nul\0inside", 10),
                                  "Fl\xc3\xa4" "che \xe2\x80\x94 \xf0\x9f\x99\x82"};
    const std::size_t Count = std::size(Awkward);
    for (std::size_t Shift = 0; Shift < Count; ++Shift) {
        TPatchDocument Document;
        Document.Title = Titles[Shift % std::size(Titles)];
        std::size_t K = Shift;
        for (auto& Row : Document.Patch.Table)
            for (TPoint3D& P : Row) {
                P.x = Awkward[K++ % Count];
                P.y = Awkward[K++ % Count];
                P.z = Awkward[K++ % Count];
            }
        const std::string Text = PatchText(Document);
        const TPatchDocument Back = ParsePatch(Text, "r.json");
        EXPECT_TRUE(SamePatch(Back.Patch, Document.Patch)) << Text;
        EXPECT_EQ(Back.Title, Document.Title);
        EXPECT_EQ(PatchText(Back), Text);
    }
}

// ---- Bad files ----

// Each kind of bad text, with the whole message. Line and column count from
// 1, the column in characters; nothing of the file but a key's name (escaped)
// or a number's digits gets into a message.
TEST(ParsePatch, BadTextsAreRefusedWithTheirMessage)
{
    const std::string Valid = PatchText(Standard());
    const std::string Title = "\"title\": \"The standard patch\"";
    const std::string Point00 = "\"point\": [-150, -150, 0]";
    const std::string TangentV10 = "\"tangent_v\": [100, 100, -200]";
    const struct {
        const char* What;
        std::string Text;
        std::string Message;
    } Cases[] = {
        // The syntax, from nlohmann's parser.
        {"not JSON", "hello", "line 1, column 1: syntax error while parsing value - invalid literal"},
        {"empty", "", "the file is empty; not a Kivotel patch file"},
        {"blanks only", "\n\n",
         "line 3, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', "
         "or a literal"},
        {"cut short", Valid.substr(0, 100),
         "line 6, column 13: syntax error while parsing value - unexpected end of input; expected '[', '{', or "
         "a literal"},
        {"a comma missing", Edited("\"version\": 1,", "\"version\": 1"),
         "line 4, column 3: syntax error while parsing object - unexpected string literal; expected '}'"},
        {"after a non-ASCII title", Edited(Title, "\"title\": \"Fl\xc3\xa4" "che\" x"),
         "line 4, column 21: syntax error while parsing object - invalid literal"},
        {"a trailing comma", Edited(Point00, "\"point\": [-150, -150, 0,]"),
         "line 6, column 38: syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal"},
        {"a comment", Edited("\"version\": 1,", "\"version\": 1, // one"),
         "line 3, column 17: syntax error while parsing object key - invalid literal"},
        {"NaN", Edited(Point00, "\"point\": [-150, -150, NaN]"),
         "line 6, column 36: syntax error while parsing value - invalid literal"},
        {"a raw tab in a string", Edited(Title, "\"title\": \"a\tb\""),
         "line 4, column 14: syntax error while parsing value - invalid string: control character U+0009 (HT) "
         "must be escaped to \\u0009 or \\t"},
        {"not UTF-8", Edited(Title, "\"title\": \"bad \xff\""),
         "line 4, column 17: syntax error while parsing value - invalid string: ill-formed UTF-8 byte"},
        {"text after the document", Valid + "{}",
         "line 12, column 1: syntax error while parsing value - unexpected '{'; expected end of input"},
        {"a NUL byte after the document", Valid + std::string(1, '\0') + "junk",
         "line 12, column 1: a NUL byte; a patch file is text"},
        {"beyond the 64-bit reals", Edited(Point00, "\"point\": [1e400, -150, 0]"),
         "line 6, column 24: corners.u0v0.point[0]: the number 1e400 is beyond the range of 64-bit reals"},
        {"beyond, negative", Edited(Point00, "\"point\": [-150, -1.8e308, 0]"),
         "line 6, column 30: corners.u0v0.point[1]: the number -1.8e308 is beyond the range of 64-bit reals"},
        {"a key given twice", Edited(Point00, Point00 + ", " + Point00), "corners.u0v0.point: given twice"},
        // The structure.
        {"an array", "[1, 2, 3]", "expected a JSON object at the top level; not a Kivotel patch file"},
        {"another JSON file", "{\"name\": \"kivotel\", \"version\": 1}", "kivotel: missing; not a Kivotel patch file"},
        {"a wrong kind", Edited("\"patch\"", "\"patches\""),
         "kivotel: expected \"patch\"; not a Kivotel patch file"},
        {"a kind not a string", Edited("\"patch\"", "1"), "kivotel: expected \"patch\"; not a Kivotel patch file"},
        {"no version", Edited("\"version\": 1,", ""), "version: missing"},
        {"a later version", Edited("\"version\": 1,", "\"version\": 2,"), "version: expected 1, found 2"},
        {"a version not whole", Edited("\"version\": 1,", "\"version\": 1.0,"), "version: expected 1"},
        {"a version as text", Edited("\"version\": 1,", "\"version\": \"1\","), "version: expected 1"},
        {"an extra top-level key", Edited("\"version\": 1,", "\"version\": 1, \"colour\": \"red\","),
         "colour: unknown key"},
        {"a misspelt key", Edited("\"tangent_u\": [100, 100, 200]", "\"tangnet_u\": [100, 100, 200]"),
         "corners.u0v0.tangnet_u: unknown key"},
        {"a key that needs escaping", Edited(Point00, Point00 + ", \"tw\\\"i\\u0001st\xc3\xa4\": 0"),
         "corners.u0v0.\"tw\\\"i\\u0001st\\u00e4\": unknown key"},
        {"an extra corner", Edited("\"u0v0\":", "\"u2v0\": {}, \"u0v0\":"), "corners.u2v0: unknown key"},
        {"a title not text", Edited(Title, "\"title\": 5"), "title: expected a string"},
        {"no corners", "{\"kivotel\": \"patch\", \"version\": 1}", "corners: missing"},
        {"corners not an object", "{\"kivotel\": \"patch\", \"version\": 1, \"corners\": []}",
         "corners: expected an object"},
        {"a corner missing", "{\"kivotel\": \"patch\", \"version\": 1, \"corners\": {}}", "corners.u0v0: missing"},
        {"a corner not an object", Edited("\"u1v0\": {", "\"u1v0\": 0, \"x\": {"), "corners.x: unknown key"},
        {"a vector missing", Edited(", \"twist\": [0, 0, 0]}\n  }", "}\n  }"), "corners.u1v1.twist: missing"},
        {"a string for a number", Edited(TangentV10, "\"tangent_v\": [100, \"100\", -200]"),
         "corners.u1v0.tangent_v: expected three numbers"},
        {"two numbers", Edited(TangentV10, "\"tangent_v\": [100, 100]"),
         "corners.u1v0.tangent_v: expected three numbers"},
        {"four numbers", Edited(TangentV10, "\"tangent_v\": [100, 100, -200, 0]"),
         "corners.u1v0.tangent_v: expected three numbers"},
        {"a null", Edited(TangentV10, "\"tangent_v\": [100, null, -200]"),
         "corners.u1v0.tangent_v: expected three numbers"},
        {"a boolean", Edited(TangentV10, "\"tangent_v\": [true, 100, -200]"),
         "corners.u1v0.tangent_v: expected three numbers"},
        {"a nested array", Edited(TangentV10, "\"tangent_v\": [[100], 100, -200]"),
         "corners.u1v0.tangent_v: expected three numbers"},
        {"a number for a vector", Edited(TangentV10, "\"tangent_v\": 100"),
         "corners.u1v0.tangent_v: expected three numbers"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(FaultOf([&] { ParsePatch(Case.Text, "bad.json"); }), "bad.json: " + Case.Message) << Case.What;

    // A corner that is not an object, in its own place.
    EXPECT_EQ(FaultOf([] { ParsePatch(Edited("\"u1v0\": {\"point\": [150, -150, 0], \"tangent_u\": [100, -100, 200], "
                                             "\"tangent_v\": [100, 100, -200], \"twist\": [0, 0, 0]}",
                                             "\"u1v0\": [150, -150, 0]"),
                                      "bad.json"); }),
              "bad.json: corners.u1v0: expected an object");
    // Too large is refused before any parsing.
    EXPECT_EQ(FaultOf([&] { ParsePatch(Valid + std::string(PatchFileLimit, ' '), "big.json"); }),
              "big.json: larger than 1 MiB, too large for a patch file");
}

TEST(ParsePatch, AcceptsWhatJsonAllows)
{
    // Any spacing and key order, a byte-order mark, escapes in the title,
    // integers beyond 64 bits, exponents, and no title at all.
    const std::string Text =
        "\xef\xbb\xbf{\"corners\":{\"u1v1\":{\"twist\":[0,0,0],\"tangent_v\":[100,50,200],\"tangent_u\":[50,100,"
        "200],\"point\":[150,150,0]},\"u0v1\":{\"point\":[-150,150,0],\"tangent_u\":[50,-100,200],\"tangent_v\":"
        "[-100,50,-200],\"twist\":[0,0,0]},\"u1v0\":{\"point\":[1.5e2,-150.0,-0],\"tangent_u\":[100,-100,200],"
        "\"tangent_v\":[100,100,-200],\"twist\":[0,0,0]},\"u0v0\":{\"point\":[-150,-150,0],\"tangent_u\":[100,"
        "100,200],\"tangent_v\":[-100,100,200],\"twist\":[0,0,18446744073709551616]}},\r\n\t\"version\":1,"
        "\"title\":\"\\u00e4\\n\",\"kivotel\":\"patch\"}";
    const TPatchDocument Document = ParsePatch(Text, "ok.json");
    TPatch Want = StandardPatch;
    Want({0, 0}, TRole::Twist).z = 18446744073709551616.0;
    EXPECT_TRUE(SamePatch(Document.Patch, Want));
    EXPECT_EQ(Document.Title, "\xc3\xa4\n");
    EXPECT_EQ(ParsePatch(Edited("\"title\": \"The standard patch\",\n", ""), "t.json").Title, "");
}

// A file name is shown as plain text too.
TEST(ParsePatch, TheFileNameIsPlainText)
{
    EXPECT_EQ(FaultOf([] { ParsePatch("", "a\x1b[31m\nb\xff\xc3\xa4.json"); }),
              "a\\x1b[31m\\x0ab\\xff\xc3\xa4.json: the file is empty; not a Kivotel patch file");
}

TEST_F(PatchFileTest, FilesThatCannotBeReadAreRefusedWithTheirMessage)
{
    const std::string Valid = PatchText(Standard());
    ASSERT_EQ(mkdir(File("folder.json").c_str(), 0755), 0);
    // Exactly the limit is taken; one byte more is not.
    ASSERT_TRUE(Put(File("limit.json"), Valid + std::string(PatchFileLimit - Valid.size(), '\n')));
    ASSERT_TRUE(Put(File("over.json"), Valid + std::string(PatchFileLimit + 1 - Valid.size(), '\n')));
    // A huge file, sparse: it is refused without being read.
    const int Huge = open(File("huge.json").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(Huge, 0);
    ASSERT_EQ(ftruncate(Huge, off_t(1) << 36), 0);
    close(Huge);
    // A socket: no file to open.
    const int Socket = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const std::string SocketName = File("socket.json");
    ASSERT_LT(SocketName.size(), sizeof Address.sun_path);
    SocketName.copy(Address.sun_path, SocketName.size());
    ASSERT_EQ(bind(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);

    struct TCase {
        std::string Name, Message;
    };
    std::vector<TCase> Cases = {
        {File("missing.json"), "cannot read: No such file or directory"},
        {File("missing/dir/x.json"), "cannot read: No such file or directory"},
        {File("folder.json"), "cannot read: Is a directory"},
        {File("socket.json"), "cannot read: No such device or address"},
        {File("over.json"), "larger than 1 MiB, too large for a patch file"},
        {File("huge.json"), "larger than 1 MiB, too large for a patch file"},
        // Only regular files are read: a device or a pipe might never end
        // or never start (a pipe with no writer would hang the open).
        {"/dev/zero", "cannot read: not a regular file"},
        {"/dev/null", "cannot read: not a regular file"},
        {File("fifo.json"), "cannot read: not a regular file"},
    };
    ASSERT_EQ(mkfifo(File("fifo.json").c_str(), 0644), 0);
    // Permissions hold back everyone but root.
    if (geteuid() != 0) {
        ASSERT_TRUE(Put(File("locked.json"), Valid));
        ASSERT_EQ(chmod(File("locked.json").c_str(), 0), 0);
        Cases.push_back({File("locked.json"), "cannot read: Permission denied"});
    }
    for (const TCase& Case : Cases) {
        TPatchDocument Document{StandardPatch, "untouched"};
        EXPECT_EQ(FaultOf([&] { Document = ReadPatchFile(Case.Name); }), Case.Name + ": " + Case.Message);
        EXPECT_TRUE(SamePatch(Document.Patch, StandardPatch)) << Case.Name;
        EXPECT_EQ(Document.Title, "untouched");
    }
    close(Socket);
    EXPECT_TRUE(SamePatch(ReadPatchFile(File("limit.json")).Patch, StandardPatch));
}

// What is not a regular file is read from a descriptor already open (the
// renderer's standard input): an endless one only to the limit.
TEST(ReadDescriptorBytes, ReadsToTheEndOrOneByteBeyondTheLimit)
{
    const struct {
        const char* Name;
        TFileProblem Problem;
    } Cases[] = {{"/dev/zero", TFileProblem::TooLarge}, {"/dev/null", TFileProblem::None}};
    for (const auto& Case : Cases) {
        const int File = open(Case.Name, O_RDONLY);
        ASSERT_GE(File, 0);
        const TFileBytes Read = ReadDescriptorBytes(File, PatchFileLimit);
        close(File);
        EXPECT_EQ(Read.Problem, Case.Problem) << Case.Name;
        EXPECT_EQ(Read.Bytes, "") << Case.Name;
    }
}

// A bad file leaves the document it was to be read into as it was.
TEST_F(PatchFileTest, ABadFileLoadsNothing)
{
    TPatch Other = StandardPatch;
    Other({1, 1}, TRole::Twist) = {1, 2, 3};
    // Right up to the last key, which is misspelt.
    ASSERT_TRUE(Put(File("bad.json"), Edited("\"twist\": [0, 0, 0]}\n  }", "\"twits\": [0, 0, 0]}\n  }")));
    TPatchDocument Document{Other, "mine"};
    EXPECT_EQ(FaultOf([&] { Document = ReadPatchFile(File("bad.json")); }),
              File("bad.json") + ": corners.u1v1.twits: unknown key");
    EXPECT_TRUE(SamePatch(Document.Patch, Other));
    EXPECT_EQ(Document.Title, "mine");
}

// ---- Saving ----

TEST_F(PatchFileTest, SavingWritesTheTextAndReplacesTheOldFile)
{
    TPatchDocument First{StandardPatch, "first"};
    TPatchDocument Second{};
    Second.Patch({0, 1}, TRole::TangentU) = {0.1, -0.0, 5e-324};
    Second.Title = "second";

    WritePatchFile(File("p.json"), First);
    EXPECT_EQ(Contents(File("p.json")), PatchText(First));
    WritePatchFile(File("p.json"), Second);
    EXPECT_EQ(Contents(File("p.json")), PatchText(Second));
    const TPatchDocument Back = ReadPatchFile(File("p.json"));
    EXPECT_TRUE(SamePatch(Back.Patch, Second.Patch));
    EXPECT_EQ(Back.Title, "second");
    EXPECT_EQ(Listing(Dir), (std::set<std::string>{"p.json"}));

    // A new file gets the permissions the umask allows, a replaced one keeps
    // its own.
    const mode_t Mask = umask(022);
    WritePatchFile(File("new.json"), First);
    struct stat Info;
    ASSERT_EQ(stat(File("new.json").c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 07777, 0644u);
    ASSERT_EQ(chmod(File("new.json").c_str(), 0640), 0);
    WritePatchFile(File("new.json"), Second);
    ASSERT_EQ(stat(File("new.json").c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 07777, 0640u);
    umask(Mask);

    // Through a link, the link stays and the file it names is replaced.
    ASSERT_EQ(symlink("p.json", File("link.json").c_str()), 0);
    WritePatchFile(File("link.json"), First);
    struct stat Link;
    ASSERT_EQ(lstat(File("link.json").c_str(), &Link), 0);
    EXPECT_TRUE(S_ISLNK(Link.st_mode));
    EXPECT_EQ(Contents(File("p.json")), PatchText(First));

    // A file in the current folder, named without one.
    char Here[4096];
    ASSERT_NE(getcwd(Here, sizeof Here), nullptr);
    ASSERT_EQ(chdir(Dir.c_str()), 0);
    WritePatchFile("here.json", Second);
    ASSERT_EQ(chdir(Here), 0);
    EXPECT_EQ(Contents(File("here.json")), PatchText(Second));
}

// A save that fails leaves the old file whole and no temporary file behind,
// and says which file and why.
TEST_F(PatchFileTest, AFailedSaveKeepsTheOldFile)
{
    const TPatchDocument Old{StandardPatch, "old"};
    TPatchDocument New = Old;
    New.Title = "new";

    ASSERT_EQ(mkdir(File("sub").c_str(), 0755), 0);
    WritePatchFile(File("sub/p.json"), Old);
    ASSERT_EQ(mkdir(File("sub/folder.json").c_str(), 0755), 0);
    WritePatchFile(File("sub/folder.json/inside.json"), Old);
    const std::set<std::string> Before = Listing(File("sub"));

    struct TCase {
        std::string Name, Message;
        std::function<void()> Break, Mend;
    };
    // The write itself fails part way, by the file size limit (SIGXFSZ
    // ignored, so that write reports EFBIG).
    rlimit Limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Limit), 0);
    const rlimit Small{100, Limit.rlim_max};
    std::vector<TCase> Cases = {
        {File("sub/p.json"), "cannot write: File too large",
         [&] {
             std::signal(SIGXFSZ, SIG_IGN);
             setrlimit(RLIMIT_FSIZE, &Small);
         },
         [&] {
             setrlimit(RLIMIT_FSIZE, &Limit);
             std::signal(SIGXFSZ, SIG_DFL);
         }},
        {File("sub/folder.json"), "cannot write: Is a directory", [] {}, [] {}},
        {File("sub/missing/p.json"), "cannot write: No such file or directory", [] {}, [] {}},
        {File("sub/p.json/x.json"), "cannot write: Not a directory", [] {}, [] {}},
    };
    // Permissions hold back everyone but root.
    if (geteuid() != 0)
        Cases.push_back({File("sub/p.json"), "cannot write: Permission denied",
                         [this] { chmod(File("sub").c_str(), 0555); },
                         [this] { chmod(File("sub").c_str(), 0755); }});
    for (const TCase& Case : Cases) {
        Case.Break();
        const std::string Fault = FaultOf([&] { WritePatchFile(Case.Name, New); });
        Case.Mend();
        EXPECT_EQ(Fault, Case.Name + ": " + Case.Message);
        EXPECT_EQ(Contents(File("sub/p.json")), PatchText(Old)) << Case.Name;
        EXPECT_EQ(Contents(File("sub/folder.json/inside.json")), PatchText(Old)) << Case.Name;
        EXPECT_EQ(Listing(File("sub")), Before) << Case.Name;
        EXPECT_EQ(Listing(File("sub/folder.json")), std::set<std::string>{"inside.json"}) << Case.Name;
    }

    // A patch too large to be read back is not written.
    TPatchDocument Large = Old;
    Large.Title = std::string(PatchFileLimit, 'x');
    EXPECT_EQ(FaultOf([&] { WritePatchFile(File("sub/p.json"), Large); }),
              File("sub/p.json") + ": cannot write: larger than 1 MiB, too large for a patch file");
    EXPECT_EQ(Contents(File("sub/p.json")), PatchText(Old));
    EXPECT_EQ(Listing(File("sub")), Before);
}

// ---- The shipped patches ----

TEST(ShippedPatches, TheStandardFileIsTheStandardPatch)
{
    const std::string Name = std::string(KIVOTEL_PATCHES) + "/standard.json";
    const TPatchDocument Document = ReadPatchFile(Name);
    EXPECT_TRUE(SamePatch(Document.Patch, StandardPatch));
    EXPECT_EQ(Document.Title, "The standard patch");
    EXPECT_EQ(PatchText(Standard()), Contents(Name));
}

TEST(ShippedPatches, EachIsWhatItsNameSays)
{
    const auto Read = [](const char* Name) {
        return ReadPatchFile(std::string(KIVOTEL_PATCHES) + "/" + Name);
    };
    const auto IsZero = [](const TPoint3D& P) { return P.x == 0 && P.y == 0 && P.z == 0; };
    // Each is written as a saved file is, with a title.
    for (const char* Name : {"standard.json", "flat.json", "twisted.json", "folded.json"}) {
        const TPatchDocument Document = Read(Name);
        EXPECT_GT(Document.Title.size(), 10u) << Name;
        EXPECT_EQ(PatchText(Document), Contents(std::string(KIVOTEL_PATCHES) + "/" + Name)) << Name;
    }
    // Flat: corners in the plane z = 0, nothing else.
    const TPatch Flat = Read("flat.json").Patch;
    for (TCorner C : Corners) {
        EXPECT_EQ(Flat(C, TRole::Point).z, 0);
        for (TRole R : {TRole::TangentU, TRole::TangentV, TRole::Twist})
            EXPECT_TRUE(IsZero(Flat(C, R)));
    }
    // Twisted: every twist non-zero.
    const TPatch Twisted = Read("twisted.json").Patch;
    for (TCorner C : Corners)
        EXPECT_FALSE(IsZero(Twisted(C, TRole::Twist)));
    // Folded: the tangents along u point back against the edge they start,
    // so each curve of constant v turns back on itself.
    const TPatch Folded = Read("folded.json").Patch;
    for (int v = 0; v < 2; ++v) {
        const TPoint3D A = Folded({0, v}, TRole::Point), B = Folded({1, v}, TRole::Point);
        for (int u = 0; u < 2; ++u) {
            const TPoint3D T = Folded({u, v}, TRole::TangentU);
            EXPECT_LT(T.x * (B.x - A.x) + T.y * (B.y - A.y) + T.z * (B.z - A.z), 0) << u << v;
        }
    }
}

// ---- kivotel-render --patch ----

class RenderPatchTest : public PatchFileTest {
protected:
    TProgramRun Render(const std::vector<std::string>& Arguments) const
    {
        return RunProgram(KIVOTEL_RENDER, Arguments, Dir);
    }
};

TEST_F(RenderPatchTest, TheStandardFileDrawsTheStartUpPicture)
{
    const TProgramRun Run = Render({"--patch", std::string(KIVOTEL_PATCHES) + "/standard.json", "-o", File("s.png")});
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Err, "");
    const TRaster Golden = ReadPng(TestData("startup.png"));
    ASSERT_GT(Golden.Width(), 0);
    EXPECT_TRUE(ReadPng(File("s.png")) == Golden);
}

// "-" reads the patch from standard input, whatever it is: to its end, or
// only to the limit; a pipe or a device named as the file is not read.
TEST_F(RenderPatchTest, StandardInputIsReadToTheLimitAndAPipeByNameIsRefused)
{
    const std::string Standard = std::string(KIVOTEL_PATCHES) + "/standard.json";
    const TProgramRun Piped = RunProgram(KIVOTEL_RENDER, {"--patch", "-", "-o", File("s.png")}, Dir, Standard);
    EXPECT_EQ(Piped.Status, 0) << Piped.Err;
    EXPECT_TRUE(ReadPng(File("s.png")) == ReadPng(TestData("startup.png")));

    ASSERT_EQ(mkfifo(File("fifo.json").c_str(), 0644), 0);
    const struct {
        std::string Input, Patch, Message;
    } Cases[] = {
        {"/dev/zero", "-", "standard input: larger than 1 MiB, too large for a patch file"}, // endless
        {"/dev/null", "-", "standard input: the file is empty; not a Kivotel patch file"},
        {"/dev/null", File("fifo.json"), File("fifo.json") + ": cannot read: not a regular file"},
        {"/dev/null", "/dev/zero", "/dev/zero: cannot read: not a regular file"},
    };
    for (const auto& Case : Cases) {
        const TProgramRun Run = RunProgram(KIVOTEL_RENDER, {"--patch", Case.Patch, "-o", File("f.png")}, Dir, Case.Input);
        EXPECT_EQ(Run.Status, 1) << Case.Message;
        EXPECT_EQ(Run.Err, "kivotel-render: " + Case.Message + "\n");
        EXPECT_FALSE(Exists(File("f.png"))) << Case.Message;
    }
}

// A bad patch file: status 1, the reader's message on standard error, and no
// picture, whichever the format.
TEST_F(RenderPatchTest, ABadFileWritesNoPicture)
{
    ASSERT_TRUE(Put(File("syntax.json"), "{\"kivotel\": \"patch\",\n  \"version\": 1 2}"));
    ASSERT_TRUE(Put(File("typo.json"), Edited("\"tangent_u\": [100, 100, 200]", "\"tangnet_u\": [100, 100, 200]")));
    ASSERT_TRUE(Put(File("empty.json"), ""));
    const struct {
        std::string Patch, Output;
    } Cases[] = {
        {File("missing.json"), File("a.png")},
        {File("syntax.json"), File("b.ppm")},
        {File("typo.json"), File("c.bmp")},
        {File("empty.json"), File("d.png")},
        {Dir, File("e.png")},
    };
    for (const auto& Case : Cases) {
        const std::string Message = FaultOf([&] { ReadPatchFile(Case.Patch); });
        ASSERT_EQ(Message.rfind(Case.Patch + ": ", 0), 0u) << Message;
        const TProgramRun Run = Render({"--patch", Case.Patch, "-o", Case.Output});
        EXPECT_EQ(Run.Status, 1) << Case.Patch;
        EXPECT_EQ(Run.Err, "kivotel-render: " + Message + "\n");
        EXPECT_EQ(Run.Out, "");
        EXPECT_FALSE(Exists(Case.Output)) << Case.Output;
    }
    // The message of the syntax error, in full.
    EXPECT_EQ(FaultOf([&] { ReadPatchFile(File("syntax.json")); }),
              File("syntax.json") + ": line 2, column 16: syntax error while parsing object - unexpected number "
                                    "literal; expected '}'");
    // An option without its file is a usage error.
    const TProgramRun Bare = Render({"--patch"});
    EXPECT_EQ(Bare.Status, 2);
    EXPECT_NE(Bare.Err.find("option '--patch' needs a value"), std::string::npos) << Bare.Err;
}

// A plane grid seen straight from above, its pixels worked out by hand.
//
// The net: points (+-150, +-150, 0), tangents (300, 0, 0) along u and
// (0, 300, 0) along v, no twist. The Hermite blend of such a net is the affine
// map P(u, v) = (-150 + 300 u, -150 + 300 v, 0), so the 21 x 21 net is a
// square grid of lines 15 apart.
//
// The view: alfa 270 and beta 90 look straight down with x to the right and
// y up, so a point projects to (x, y). The world window x1 = -250, x2 = 250
// puts 500 units on the 500 columns, one unit a pixel; y1 = -252 makes the
// top edge -252 + 505 = 253. So (x, y) is drawn at column 250 + x, row
// 253 - y: the net's lines at columns 100, 115, ..., 400 and rows 103, 118,
// ..., 403, every pixel of each from one end to the other.
//
// The tangents, drawn first with a pen 2 wide centred on the grid line at a
// pixel's top-left corner, lie on the extensions of the border lines out to
// the raster's edges: along u (green) on rows 102-103 and 402-403, from
// column 0 to the square and from it to column 499; along v (red) on columns
// 99-100 and 399-400 likewise, up to row 0 and down to row 504.
TEST_F(RenderPatchTest, APlaneGridIsDrawnWhereItsPixelsMustBe)
{
    TPatchDocument Grid{};
    Grid.Title = "A plane grid";
    for (TCorner C : Corners) {
        Grid.Patch(C, TRole::Point) = {C.u ? 150.0 : -150.0, C.v ? 150.0 : -150.0, 0};
        Grid.Patch(C, TRole::TangentU) = {300, 0, 0};
        Grid.Patch(C, TRole::TangentV) = {0, 300, 0};
    }
    WritePatchFile(File("grid.json"), Grid);
    const TProgramRun Run = Render({"--patch", File("grid.json"), "--alfa", "270", "--beta", "90", "--x1", "-250",
                             "--x2", "250", "--y1", "-252", "-o", File("grid.png")});
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    const TRaster Picture = ReadPng(File("grid.png"));
    ASSERT_EQ(Picture.Width(), 500);
    ASSERT_EQ(Picture.Height(), 505);

    TPixelSet Net;
    for (int k = 0; k <= 20; ++k)
        for (int t = 0; t <= 300; ++t) {
            Net.insert({100 + 15 * k, 103 + t});
            Net.insert({100 + t, 103 + 15 * k});
        }
    // The four corners of the square, by hand.
    for (const TPixel& Corner : {TPixel{100, 103}, TPixel{400, 103}, TPixel{100, 403}, TPixel{400, 403}})
        EXPECT_EQ(Net.count(Corner), 1u);

    TPixelSet Blue, Green, Red, Other;
    for (const TPixel& P : Drawn(Picture)) {
        const TColour C = Picture.Pixel(P.first, P.second);
        (C == DefaultPalette.Net ? Blue : C == DefaultPalette.TangentU ? Green
                                      : C == DefaultPalette.TangentV   ? Red
                                                                       : Other)
            .insert(P);
    }
    EXPECT_TRUE(Blue == Net) << Blue.size() << " net pixels, " << Net.size() << " expected";
    EXPECT_TRUE(Other.empty()) << Other.size() << " pixels of other colours";

    // Green only in its two bands outside the square (the corners' round
    // caps reach a pixel in), red likewise; each band drawn through to the
    // raster's edge.
    for (const TPixel& P : Green) {
        const bool InBand = P.second == 102 || P.second == 103 || P.second == 402 || P.second == 403;
        EXPECT_TRUE(InBand && (P.first <= 101 || P.first >= 399)) << "green at " << P.first << ", " << P.second;
    }
    for (const TPixel& P : Red) {
        const bool InBand = P.first == 99 || P.first == 100 || P.first == 399 || P.first == 400;
        EXPECT_TRUE(InBand && (P.second <= 104 || P.second >= 402)) << "red at " << P.first << ", " << P.second;
    }
    for (int Row : {102, 103, 402, 403}) {
        for (int Column = 0; Column <= 97; ++Column)
            EXPECT_EQ(Green.count({Column, Row}), 1u) << Column << ", " << Row;
        for (int Column = 403; Column <= 499; ++Column)
            EXPECT_EQ(Green.count({Column, Row}), 1u) << Column << ", " << Row;
    }
    for (int Column : {99, 100, 399, 400}) {
        for (int Row = 0; Row <= 100; ++Row)
            EXPECT_EQ(Red.count({Column, Row}), 1u) << Column << ", " << Row;
        for (int Row = 406; Row <= 504; ++Row)
            EXPECT_EQ(Red.count({Column, Row}), 1u) << Column << ", " << Row;
    }
}

} // namespace
