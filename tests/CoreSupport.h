// What the tests of the core share: golden pictures, faults as text, the
// pixels a drawing left, and numbers compared bit for bit.
#pragma once

#include "core/Geometry.h"
#include "core/Raster.h"

#include <functional>
#include <set>
#include <string>
#include <utility>

// A file of tests/data.
std::string TestData(const std::string& Name);

// A PNG file's pixels as a raster; an empty raster if it cannot be read.
TRaster ReadPng(const std::string& Path);
// Writes a raster as a PNG (to make or show a golden picture); false on failure.
bool WritePng(const TRaster& Raster, const std::string& Path);

// The message of the exception Operation raises, or "no fault".
std::string FaultOf(const std::function<void()>& Operation);

using TPixel = std::pair<int, int>; // column, row
using TPixelSet = std::set<TPixel>;

// Every pixel that is not white.
TPixelSet Drawn(const TRaster& Raster);

// The same bits: -0 differs from 0, and a NaN equals itself.
bool SameBits(double A, double B);
bool SameBits(const TPoint2D& A, const TPoint2D& B);
bool SameBits(const TPoint3D& A, const TPoint3D& B);

// A point's coordinates with all their digits, for failure messages.
std::string PointText(const TPoint2D& P);
std::string PointText(const TPoint3D& P);
