/*
 * Sets up the start-up raster and scene, and stores a view's settings and coefficients in the
 * scene before redrawing it.
 */
#include "core/drawing/Picture.h"

TPicture::TPicture()
{
    Raster.SetImageSize(Startup::Width, Startup::Height);
    // Needs the raster already sized, since the fill covers only existing rows.
    Target.Clear(Scene.Palette.Background);
    Scene.View.PenWidth = Startup::PenWidth;
}

void DrawView(TScene& Scene, const TViewSettings& Settings, const TPatch& Patch)
{
    Scene.View.X1 = Settings.X1;
    Scene.View.X2 = Settings.X2;
    Scene.View.Y1 = Settings.Y1;
    Scene.Alfa = Settings.Alfa;
    Scene.Beta = Settings.Beta;
    Scene.FillCoefficients(Patch);
    Scene.Redraw();
}

void TPicture::Draw(const TViewSettings& Settings, const TPatch& Patch)
{
    DrawView(Scene, Settings, Patch);
}
