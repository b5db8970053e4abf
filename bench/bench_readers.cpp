// The readers of outside files on their worst inputs at their size limits:
// each input crafted against one reader (text chunks of compressed zeros,
// tags and strings that never end, a stream of short tokens, JSON nested to
// the limit, a PNG inflating to a description of millions of values, texts
// of 60 MB where a description goes), read from a file, timed against
// reading a plain file of the same size with the same call. After the runs
// each input's time is printed with its ratio to the plain read (a reader
// linear in its input stays within a small multiple of it) and the most
// memory the reading held, measured in a child process of its own: the
// file's bytes and the description, a small multiple of the limits.
#include "core/files/FileBytes.h"
#include "core/files/PatchFile.h"
#include "render/FigureFile.h"
#include "../tests/CraftedFiles.h"

#include <benchmark/benchmark.h>


#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Crafted;

// Text chunks of other keywords, each 16 MiB of zeros compressed, to the
// limit; then Kivotel's own chunk, inflating beyond the description's limit.
std::string PngOfZeros()
{
    const std::string Zeros = Deflated(std::string(16 << 20, '\0'));
    const std::string Last = Chunk("zTXt", std::string("kivotel\0\0", 9) + Zeros) + Chunk("IEND", "");
    std::string Png = "\x89PNG\r\n\x1A\n" + Chunk("IHDR", BigEndian(1) + BigEndian(1) + std::string("\x08\0\0\0\0", 5));
    const std::string Other = Chunk("zTXt", std::string("Comment\0\0", 9) + Zeros);
    while (Png.size() + Other.size() + Last.size() <= FigureFileLimit)
        Png += Other;
    return Png + Last;
}

struct TInput {
    const char* Name;
    std::function<std::string()> Make;
    bool Patch; // a patch file, else a figure file
};

const TInput Inputs[] = {
    {"PNG, text chunks of zeros", PngOfZeros, false},
    {"SVG, <metadata unended", [] { return "<svg>" + Repeated("<metadata", FigureFileLimit - 6) + ">"; }, false},
    {"SVG, <metadata id>& unended",
     [] { return "<svg>" + Repeated("<metadata id=\"kivotel-figure\">&", FigureFileLimit - 6) + "<"; }, false},
    {"SVG, other metadata elements",
     [] { return "<svg>" + Repeated("<metadata id=\"other\">x</metadata>", FigureFileLimit - 6); }, false},
    {"SVG, one tag's attributes",
     [] { return "<svg><metadata" + Repeated(" a=\"\"", FigureFileLimit - 40) + ">x</metadata></svg>"; }, false},
    {"PDF, /Info% comments", [] { return "%PDF-1.4\n" + Repeated("/Info%", FigureFileLimit - 9); }, false},
    {"PDF, tokens /Info 1 0 R", [] { return "%PDF-1.4\n" + Repeated("/Info 1 0 R\n", FigureFileLimit - 9); }, false},
    {"PDF, objects 1 0 obj", [] { return "%PDF-1.4\n" + Repeated("1 0 obj\n", FigureFileLimit - 30) + "/Info 1 0 R\n"; }, false},
    {"PDF, strings never closed", [] { return "%PDF-1.4\n" + Repeated("(", FigureFileLimit - 9); }, false},
    {"JSON, nested arrays", [] { return std::string(PatchFileLimit, '['); }, true},
    {"JSON, nested objects", [] { return Repeated("{\"a\":", PatchFileLimit); }, true},
    {"JSON, one key many times", [] { return "{" + Repeated("\"k\":0,", PatchFileLimit - 10) + "\"k\":0}"; }, true},
    {"JSON, long numbers", [] { return "[" + Repeated("1.000000000000000000001e-300,", PatchFileLimit - 10) + "0]"; }, true},
    {"JSON, empty objects", [] { return EmptyObjects(PatchFileLimit); }, true},
    {"PNG, description of empty objects", [] { return PngDescribing(EmptyObjects(FigureTextLimit)); }, false},
    {"PNG, description of nested arrays", [] { return PngDescribing(NestedArrays(FigureTextLimit / 2)); }, false},
    {"SVG, metadata of 64 MiB",
     [] { return "<svg><metadata id=\"kivotel-figure\">" + Repeated("{}", FigureFileLimit - 60) + "</metadata></svg>"; },
     false},
    {"PDF, Subject of 64 MiB",
     [] { return "%PDF-1.4\n1 0 obj << /Subject (" + Repeated("{}", FigureFileLimit - 80) + ") >> endobj\ntrailer << /Info 1 0 R >>\n"; },
     false},
    {"PDF, Subject of 64 MiB in UTF-16",
     [] { return "%PDF-1.4\n1 0 obj << /Subject <FEFF" + Repeated("007B", FigureFileLimit - 80) + "> >> endobj\ntrailer << /Info 1 0 R >>\n"; },
     false},
};

// The most resident memory a reading of File held, in KiB, beyond what a
// child that reads nothing holds; each child gives back the heap's free
// memory first and starts its peak there.
long PeakKiB(const std::string& File, bool Patch, bool Read)
{
    const pid_t Child = fork();
    if (Child == 0) {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        if (Read) {
            try {
                if (Patch)
                    ReadPatchFile(File);
                else
                    ReadFigureFile(File);
            } catch (const std::exception&) {
            }
        }
        _exit(0);
    }
    int Status = 0;
    rusage Usage{};
    if (Child < 0 || wait4(Child, &Status, 0, &Usage) != Child)
        return -1;
    return Usage.ru_maxrss;
}

std::string Folder;
std::map<std::string, std::string> FileOf; // input name to its file

void Write(const std::string& Path, const std::string& Bytes)
{
    std::ofstream(Path, std::ios::binary) << Bytes;
}

// Records each run's real time by name, for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Seconds; // in the runs' unit, milliseconds
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        for (const Run& Each : Runs)
            Seconds[Each.benchmark_name()] = Each.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Runs);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    char Template[] = "/tmp/kivotel-readers-XXXXXX";
    if (!mkdtemp(Template))
        return 1;
    Folder = Template;
    Write(Folder + "/plain-figure", std::string(FigureFileLimit, 'x'));
    Write(Folder + "/plain-patch", std::string(PatchFileLimit, 'x'));

    std::vector<std::pair<std::string, std::string>> Pairs; // reader's run, plain read's run
    std::map<std::string, long> Peaks;                      // reader's run, its memory in KiB
    for (const TInput& Input : Inputs) {
        const std::string File = Folder + "/" + std::to_string(FileOf.size());
        const std::string Bytes = Input.Make();
        if (Bytes.size() > (Input.Patch ? PatchFileLimit : FigureFileLimit)) {
            std::fprintf(stderr, "kivotel-bench-readers: %s is beyond its size limit\n", Input.Name);
            return 1;
        }
        Write(File, Bytes);
        FileOf[Input.Name] = File;
        const std::string Name = std::string("read ") + Input.Name;
        benchmark::RegisterBenchmark(Name.c_str(), [File, Patch = Input.Patch](benchmark::State& State) {
            for (auto _ : State) {
                try {
                    if (Patch)
                        ReadPatchFile(File);
                    else
                        ReadFigureFile(File);
                    State.SkipWithError("the crafted input was taken");
                } catch (const std::runtime_error&) {
                }
            }
        })->Unit(benchmark::kMillisecond)->UseRealTime();
        Pairs.push_back({Name, Input.Patch ? "plain read, 1 MiB" : "plain read, 64 MiB"});
        Peaks[Name] = PeakKiB(File, Input.Patch, true) - PeakKiB(File, Input.Patch, false);
    }
    for (const auto& [Name, Size] : {std::pair{"plain read, 64 MiB", "/plain-figure"}, std::pair{"plain read, 1 MiB", "/plain-patch"}}) {
        const std::string File = Folder + Size;
        benchmark::RegisterBenchmark(Name, [File](benchmark::State& State) {
            for (auto _ : State)
                benchmark::DoNotOptimize(ReadFileBytes(File, FigureFileLimit).Bytes.size());
        })->Unit(benchmark::kMillisecond)->UseRealTime();
    }

    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    std::printf("\n%-50s %10s %10s %12s\n", "Each reader on its worst input", "time", "/ plain", "peak memory");
    for (const auto& [Name, Plain] : Pairs) {
        const auto A = Reporter.Seconds.find(Name), B = Reporter.Seconds.find(Plain + "/real_time");
        const auto A2 = A != Reporter.Seconds.end() ? A : Reporter.Seconds.find(Name + "/real_time");
        if (A2 != Reporter.Seconds.end() && B != Reporter.Seconds.end() && B->second > 0)
            std::printf("  %-48s %7.1f ms %8.1f x %8.1f MiB\n", Name.c_str(), A2->second, A2->second / B->second,
                        double(Peaks[Name]) / 1024);
    }
    benchmark::Shutdown();
    for (const auto& [Name, File] : FileOf)
        std::remove(File.c_str());
    std::remove((Folder + "/plain-figure").c_str());
    std::remove((Folder + "/plain-patch").c_str());
    rmdir(Folder.c_str());
    return 0;
}
