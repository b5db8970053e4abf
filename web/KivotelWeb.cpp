// The web page's binding to the core: what the page's controls and links ask
// for, as calls that draw onto the picture's raster, and the raster as RGBA
// bytes for the page's canvas. Every fault and every error comes back as a
// message (plain text, shown by the page as text); no exception leaves here.
#include "core/ErrorText.h"
#include "core/Figure.h"
#include "core/FigureLink.h"
#include "core/FixedText.h"
#include "core/PatchJson.h"
#include "core/PatchFile.h"
#include "core/Picture.h"
#include "core/TextToFloat.h"

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace {

class TWebPage {
public:
    TWebPage() : Rgba(std::size_t(Startup::Width) * Startup::Height * 4) { Show(); }

    int Width() const { return Picture.Raster.Width(); }
    int Height() const { return Picture.Raster.Height(); }
    // Where the RGBA bytes of the picture start in the module's memory.
    std::uintptr_t Pixels() const { return reinterpret_cast<std::uintptr_t>(Rgba.data()); }

    // Start with the figure in use: the angles and world window as typed.
    std::string Start(const std::string& Alfa, const std::string& Beta, const std::string& X1,
                      const std::string& X2, const std::string& Y1)
    {
        return Guarded([&] {
            TFigure Next = Figure;
            Next.View.X1 = TextToFloat(X1);
            Next.View.X2 = TextToFloat(X2);
            Next.View.Y1 = TextToFloat(Y1);
            Next.View.Alfa = TextToFloat(Alfa);
            Next.View.Beta = TextToFloat(Beta);
            Figure = Next;
            DrawFigure(Picture.Scene, Figure);
        });
    }

    // A link's fragment (after '#'): its figure drawn as Start draws.
    std::string OpenFragment(const std::string& Fragment)
    {
        return Guarded([&] {
            const TFigure Next = FigureLink::FigureOfFragment(Fragment);
            Figure = Next;
            DrawFigure(Picture.Scene, Figure);
        });
    }

    // The link of the figure in use on the page at Base; empty with Error set
    // when it has none.
    std::string Link(const std::string& Base)
    {
        std::string Result;
        LastError = Guarded([&] { Result = FigureLink::LinkOf(Base, Figure); });
        return Result;
    }
    std::string Error() const { return LastError; }

    // The numbers of the figure in use, as the patch file writes them.
    std::string ViewText(const std::string& Key) const
    {
        const TViewSettings& View = Figure.View;
        const double Value = Key == "alfa" ? View.Alfa : Key == "beta" ? View.Beta : Key == "x1" ? View.X1
                             : Key == "x2" ? View.X2 : View.Y1;
        return PatchJson::NumberText(Value);
    }
    std::string TopText() const { return FixedText(Picture.Scene.View.Y2); }

    // For the speed benchmark: the mean milliseconds of a full redraw (the
    // raster cleared and the whole picture drawn again) over Count redraws,
    // timed as a whole (the browser's clock is coarse); -1 on a fault.
    double RedrawMilliseconds(int Count)
    {
        double Time = 0;
        try {
            const double Begin = emscripten_get_now();
            for (int I = 0; I < Count; ++I)
                Picture.Scene.Redraw();
            Time = (emscripten_get_now() - Begin) / (Count > 0 ? Count : 1);
        } catch (const std::exception&) {
            Time = -1;
        }
        Show();
        return Time;
    }

private:
    template <typename F>
    std::string Guarded(F Command)
    {
        std::string Message;
        try {
            Command();
        } catch (const std::exception& Error) {
            Message = ErrorText(Error.what());
        }
        Show();
        return Message;
    }

    // The raster's rows of blue, green, red as RGBA.
    void Show()
    {
        const TRaster& Raster = Picture.Raster;
        std::uint8_t* To = Rgba.data();
        for (int Row = 0; Row < Raster.Height(); ++Row) {
            const std::uint8_t* From = Raster.ScanLine(Row);
            for (int Column = 0; Column < Raster.Width(); ++Column, From += 3, To += 4) {
                To[0] = From[2];
                To[1] = From[1];
                To[2] = From[0];
                To[3] = 255;
            }
        }
    }

    TPicture Picture;
    TFigure Figure{Startup::View, {StandardPatch, {}}, "default"};
    std::vector<std::uint8_t> Rgba;
    std::string LastError;
};

} // namespace

EMSCRIPTEN_BINDINGS(kivotel)
{
    using namespace emscripten;
    class_<TWebPage>("Page")
        .constructor<>()
        .function("width", &TWebPage::Width)
        .function("height", &TWebPage::Height)
        .function("pixels", &TWebPage::Pixels)
        .function("start", &TWebPage::Start)
        .function("openFragment", &TWebPage::OpenFragment)
        .function("link", &TWebPage::Link)
        .function("error", &TWebPage::Error)
        .function("viewText", &TWebPage::ViewText)
        .function("topText", &TWebPage::TopText)
        .function("redrawMilliseconds", &TWebPage::RedrawMilliseconds);
}
