// What the tests of the core share: golden pictures, faults as text, the
// pixels a drawing left, and numbers compared bit for bit.
#pragma once

#include "core/geometry/Geometry.h"
#include "core/drawing/Raster.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A file of tests/data.
std::string TestData(const std::string& Name);

// A PNG file's pixels as a raster; an empty raster if it cannot be read.
TRaster ReadPng(const std::string& Path);
// Writes a raster as a PNG (to make or show a golden picture); false on failure.
bool WritePng(const TRaster& Raster, const std::string& Path);
// Whether Raster is the golden picture Name of tests/data to the pixel. If
// not, the failure says how many pixels differ (or that the sizes do), and
// the raster is written beside the test, as drawn_ and the name, to be
// looked at.
::testing::AssertionResult IsGoldenPicture(const TRaster& Raster, const std::string& Name);

// The message of the exception Operation raises, or "no fault".
std::string FaultOf(const std::function<void()>& Operation);

using TPixel = std::pair<int, int>; // column, row
using TPixelSet = std::set<TPixel>;

// Every pixel that is not white.
TPixelSet Drawn(const TRaster& Raster);
// How many pixels have the colour.
int PixelsOf(const TRaster& Raster, TColour Colour);

// The same bits: -0 differs from 0, and a NaN equals itself.
bool SameBits(double A, double B);
bool SameBits(const TPoint2D& A, const TPoint2D& B);
bool SameBits(const TPoint3D& A, const TPoint3D& B);

// A point's coordinates with all their digits, for failure messages.
std::string PointText(const TPoint2D& P);
std::string PointText(const TPoint3D& P);

// A file's bytes; empty if it cannot be read.
std::string FileBytes(const std::string& Path);

// A scratch folder under /tmp, removed with everything in it when it goes;
// Path is empty if it could not be made.
class TScratchFolder {
public:
    TScratchFolder();
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    std::string Path;
    std::string File(const std::string& Name) const { return Path + "/" + Name; }
};

// The names in a folder, but for the files RunProgram keeps there.
std::set<std::string> Listing(const std::string& Folder);

// A program's run: its exit status (-1 when it did not exit by itself), and
// what it wrote to standard output and standard error.
struct TProgramRun {
    int Status;
    std::string Out, Err;
};

// Runs Program with Arguments, with no shell between; its output and errors
// go through files in Folder, which are removed after. Its standard input is
// the file Input when one is named, else the test's own.
TProgramRun RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
                       const std::string& Folder, const std::string& Input = "");
