// Touching the picture, as the hand control's mouse rules are for a mouse:
// - one finger turns the view, or drags the handle it lands on, as the left
//   button does; a finger takes a handle within Reach pixels, farther than
//   the mouse's pointer, since a fingertip covers what it touches;
// - a second finger ends the first finger's drag as it was at its touch and
//   begins a pinch: the world window scales about the two fingers' centre by
//   the change of their distance, and moves with that centre, so that the
//   world point under the centre at the second touch stays under it;
// - Cancel (the page's Cancel button, or Escape) puts back what the gesture
//   changed, as Escape does for a mouse drag; the fingers still down are
//   then ignored until all are lifted, as are the fingers of a pinch once
//   one of its two has been lifted, and a third finger.
// Finger moves are coalesced as the mouse's are: Move notes the latest
// positions, Follow draws for them.
#pragma once

#include "HandControl.h"

#include <vector>

class TTouchGesture {
public:
    TTouchGesture(TSession& Session, THandControl& Hand) : Session(Session), Hand(Hand) {}

    // Pixels from a handle that a finger still takes it.
    static constexpr int Reach = 20;

    enum class TPhase { None, OneFinger, Pinch, Ignored };

    // A finger (by the front end's number for it) down at a raster position:
    // whether the picture takes it (nothing is taken before Start has drawn).
    bool Down(int Finger, double X, double Y);
    // A finger moved: whether a Follow is due.
    bool Move(int Finger, double X, double Y);
    // Draws for the fingers' latest positions, if not drawn yet.
    void Follow();
    // A finger lifted: the gesture's latest positions are drawn, a handle
    // drag becomes one step of the patch's history.
    void Up(int Finger, double X, double Y);
    // Everything the gesture changed put back as at its start.
    void Cancel();

    TPhase Phase() const { return Now; }
    // Whether a drag or a pinch is under way, which Cancel would put back.
    bool Active() const { return Now == TPhase::OneFinger || Now == TPhase::Pinch; }

private:
    struct TFinger {
        int Id;
        double X, Y;
    };
    TFinger* Find(int Finger);
    void Lift(int Finger);
    void Settle();

    TSession& Session;
    THandControl& Hand;
    TPhase Now = TPhase::None;
    std::vector<TFinger> Fingers; // every finger down on the picture
    // The pinch: its two fingers, where they touched, and the world window
    // then.
    int PinchIds[2] = {};
    double StartX[2] = {}, StartY[2] = {};
    double X1AtStart = 0, X2AtStart = 0, Y1AtStart = 0;
    bool PinchPending = false;
};
