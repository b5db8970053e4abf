// The session as the Qt windows see it: the model's session and its hand
// control, with what the session tells turned into signals. Every window is
// given this object and talks to it, never to another window.
#pragma once

#include "model/HandControl.h"
#include "model/Session.h"

#include <QObject>
#include <QRect>

class TModel : public QObject, private TSessionObserver {
    Q_OBJECT
public:
    TModel();
    ~TModel() override;

    TSession& Session() { return Current; }
    const TSession& Session() const { return Current; }
    THandControl& Hands() { return Hand; }

    // Runs a command on the session at an event's boundary: a fault or file
    // error it raises is reported in the error box; nothing unwinds into Qt.
    // True when the command finished.
    bool Call(const std::function<void()>& Command);

signals:
    // The raster's pixels within Area changed.
    void PictureUpdated(const QRect& Area);
    void AnglesUpdated();
    void WorldWindowUpdated();
    void PatchUpdated();
    void PatchStateUpdated();
    void PaletteUpdated();
    // The look or fitting the window changed; the raster's size changed.
    void LookUpdated();
    void PictureSizeUpdated();

private:
    void PictureChanged() override;
    void AnglesChanged() override { emit AnglesUpdated(); }
    void WorldWindowChanged() override { emit WorldWindowUpdated(); }
    void PatchChanged() override { emit PatchUpdated(); }
    void PatchStateChanged() override { emit PatchStateUpdated(); }
    void PaletteChanged() override { emit PaletteUpdated(); }
    void LookChanged() override { emit LookUpdated(); }
    void PictureResized() override { emit PictureSizeUpdated(); }

    TSession Current;
    THandControl Hand{Current};
};
