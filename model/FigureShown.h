// The figure a front end shows: the session's picture, or a figure opened
// from a link or a file drawn exactly as it is described. The session opens
// a figure as the desktop does, its angles brought to the whole degrees its
// boxes hold; a link is the figure itself, which the renderer draws at any
// angle. When the session drew other angles than the figure's, the figure
// is drawn as it is onto a picture of its own, shown until the session
// draws again.
#pragma once

#include "Session.h"
#include "core/drawing/Picture.h"
#include "core/files/Figure.h"

#include <string>
#include <vector>

class TFigureShown : private TSessionObserver {
public:
    explicit TFigureShown(TSession& Session) : Session(Session) { Session.Watch(*this); }
    ~TFigureShown() override { Session.Unwatch(*this); }
    TFigureShown(const TFigureShown&) = delete;
    TFigureShown& operator=(const TFigureShown&) = delete;

    // Opens Figure in the session (named by the file Name it came from, none
    // for a link) and draws it as it is when the session drew other angles.
    // A figure whose patch cannot be drawn is refused by the session's
    // check before: call Session.CheckFigure first. May raise the session's
    // errors, or a fault of drawing the figure as it is.
    void Open(const TFigure& Figure, const std::string& Name = std::string());
    bool OwnPicture() const { return Own; }
    TFigure Figure() const { return Own ? Described : Session.Figure(); }
    const TLook& Look() const { return Own ? Described.Look : Session.Look(); }
    const TRaster& Raster() const { return Own ? Picture.Raster : Session.Raster(); }
    const std::vector<TPlacedText>& Texts() const { return Own ? Picture.Target.Texts() : Session.Texts(); }

private:
    // The session drew: its picture is shown again.
    void PictureChanged() override { Own = false; }

    TSession& Session;
    TPicture Picture;
    TFigure Described;
    bool Own = false;
};
