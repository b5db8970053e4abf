// What a front end hears from the session (model/Session.h).
#pragma once

// What a front end hears from the session. Each call comes after the change;
// none may throw.
class TSessionObserver {
public:
    virtual ~TSessionObserver() = default;
    // Pixels of the raster changed: Session.TakeChanged() says which.
    virtual void PictureChanged() {}
    // The session wrote new numbers into the angle boxes or the world-window
    // fields (a typed text is not told back).
    virtual void AnglesChanged() {}
    virtual void WorldWindowChanged() {}
    // The patch's vectors changed; its file, modified mark or history.
    virtual void PatchChanged() {}
    virtual void PatchStateChanged() {}
    virtual void PaletteChanged() {}
    // The look (hidden lines, surface, smooth lines) or whether the picture
    // fits the window changed.
    virtual void LookChanged() {}
    // The raster has a new size (its pixels are told by PictureChanged).
    virtual void PictureResized() {}
};
