// What the tests of the core share: golden pictures, faults as text, and the
// pixels a drawing left.
#pragma once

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
