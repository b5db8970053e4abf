// A view window with the start-up raster, and ways to look at its pixels.
#pragma once

#include "view/Graph3d_2005.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <utility>

using TPixel = std::pair<int, int>; // column, row
using TPixelSet = std::set<TPixel>;

class ViewFixture : public ::testing::Test {
protected:
    TDraw3D View;

    ViewFixture()
    {
        View.SetImageSize(500, 505);
        View.Image->Canvas.Pen.Width = 2;
        View.FillImage(255, 255, 255);
    }

    std::array<int, 3> Bytes(int X, int Y) // blue, green, red
    {
        const std::uint8_t* Row = View.Image->Bitmap.ScanLine(Y);
        return {Row[3 * X], Row[3 * X + 1], Row[3 * X + 2]};
    }

    TPixelSet Drawn() // every pixel that is not white
    {
        TPixelSet Pixels;
        for (int Y = 0; Y < View.Image->Bitmap.Height(); ++Y)
            for (int X = 0; X < View.Image->Bitmap.Width(); ++X)
                if (Bytes(X, Y) != std::array<int, 3>{255, 255, 255})
                    Pixels.insert({X, Y});
        return Pixels;
    }

    // A mapping where plane (x, y) is pixel (x, 505 - y), and space (x, y, z)
    // projects to plane (x, y).
    void FlatView()
    {
        View.SetWindow(0, 500, 0, 505);
        View.AxisX = {1, 0};
        View.AxisY = {0, 1};
        View.AxisZ = {0, 0};
    }
};

inline std::string FaultOf(const std::function<void()>& Operation)
{
    try {
        Operation();
    } catch (const std::exception& Error) {
        return Error.what();
    }
    return "no fault";
}
