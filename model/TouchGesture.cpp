#include "TouchGesture.h"

#include "core/arithmetic/FloatMath.h"

#include <algorithm>
#include <cmath>
#include <exception>

TTouchGesture::TFinger* TTouchGesture::Find(int Finger)
{
    const auto At = std::find_if(Fingers.begin(), Fingers.end(), [Finger](const TFinger& F) { return F.Id == Finger; });
    return At == Fingers.end() ? nullptr : &*At;
}

void TTouchGesture::Lift(int Finger)
{
    Fingers.erase(std::remove_if(Fingers.begin(), Fingers.end(), [Finger](const TFinger& F) { return F.Id == Finger; }),
                  Fingers.end());
}

// After a gesture ended: nothing more until every finger is lifted.
void TTouchGesture::Settle()
{
    PinchPending = false;
    Now = Fingers.empty() ? TPhase::None : TPhase::Ignored;
}

bool TTouchGesture::Down(int Finger, double X, double Y)
{
    if (Find(Finger))
        return true;
    switch (Now) {
    case TPhase::None:
        if (!Hand.Press(int(std::floor(X)), int(std::floor(Y)), TMouseButton::Left, {}, Reach))
            return false;
        Fingers.push_back({Finger, X, Y});
        Now = TPhase::OneFinger;
        return true;
    case TPhase::OneFinger: {
        // The second finger: the first one's drag is put back, and the
        // pinch begins from the window as it was then.
        Hand.Cancel();
        Fingers.push_back({Finger, X, Y});
        X1AtStart = Session.Edge(TField::Left);
        X2AtStart = Session.Edge(TField::Right);
        Y1AtStart = Session.Edge(TField::Bottom);
        for (int K = 0; K < 2; ++K) {
            PinchIds[K] = Fingers[std::size_t(K)].Id;
            StartX[K] = Fingers[std::size_t(K)].X;
            StartY[K] = Fingers[std::size_t(K)].Y;
        }
        PinchPending = false;
        Now = TPhase::Pinch;
        return true;
    }
    case TPhase::Pinch:
    case TPhase::Ignored:
        Fingers.push_back({Finger, X, Y});
        return true;
    }
    return false;
}

bool TTouchGesture::Move(int Finger, double X, double Y)
{
    TFinger* const Moved = Find(Finger);
    if (!Moved)
        return false;
    Moved->X = X;
    Moved->Y = Y;
    switch (Now) {
    case TPhase::OneFinger:
        return Hand.Move(int(std::floor(X)), int(std::floor(Y)), {});
    case TPhase::Pinch:
        if (Finger == PinchIds[0] || Finger == PinchIds[1])
            PinchPending = true;
        return PinchPending;
    default:
        return false;
    }
}

void TTouchGesture::Follow()
{
    if (Now == TPhase::OneFinger) {
        Hand.Follow();
        return;
    }
    if (Now != TPhase::Pinch || !PinchPending)
        return;
    PinchPending = false;
    const TFinger* const A = Find(PinchIds[0]);
    const TFinger* const B = Find(PinchIds[1]);
    if (!A || !B)
        return;
    // The world point under the fingers' centre at the start stays under
    // their centre now; the window's width scales by the inverse of the
    // change of their distance. Worked out from the start's window, so that
    // fingers back where they began give it back to the bit.
    const Extended Width = Session.Raster().Width(), Height = Session.Raster().Height();
    const Extended PerPixel = (Extended(X2AtStart) - X1AtStart) / Width;
    const Extended CentreX0 = (Extended(StartX[0]) + StartX[1]) / 2, CentreY0 = (Extended(StartY[0]) + StartY[1]) / 2;
    const Extended CentreX = (Extended(A->X) + B->X) / 2, CentreY = (Extended(A->Y) + B->Y) / 2;
    const Extended Distance0 = std::hypot(Extended(StartX[1]) - StartX[0], Extended(StartY[1]) - StartY[0]);
    const Extended Distance = std::hypot(Extended(B->X) - A->X, Extended(B->Y) - A->Y);
    const Extended Scale = Distance0 > 0 && Distance > 0 ? Distance0 / Distance : Extended(1);
    const Extended Shift = PerPixel * (CentreX0 - CentreX * Scale);
    const Extended New[3] = {X1AtStart + Shift, X2AtStart + Shift + (Extended(X2AtStart) - X1AtStart) * (Scale - 1),
                             Y1AtStart + PerPixel * (CentreY * Scale - CentreY0) + Height * PerPixel * (1 - Scale)};
    for (const Extended Value : New)
        if (!std::isfinite(double(Value)))
            return; // beyond what a window can hold: the window stays as it was drawn last
    Session.SetWorldWindow(double(New[0]), double(New[1]), double(New[2]));
}

void TTouchGesture::Up(int Finger, double X, double Y)
{
    if (!Find(Finger))
        return;
    Move(Finger, X, Y);
    const TPhase Was = Now;
    const bool OfPinch = Finger == PinchIds[0] || Finger == PinchIds[1];
    if (Was == TPhase::OneFinger && Finger == Fingers.front().Id) {
        Lift(Finger);
        Settle();
        Hand.Release(int(std::floor(X)), int(std::floor(Y))); // may raise the last drawing's fault
        return;
    }
    if (Was == TPhase::Pinch && OfPinch) {
        std::exception_ptr Fault;
        try {
            Follow();
        } catch (...) {
            Fault = std::current_exception();
        }
        Lift(Finger);
        Settle();
        if (Fault)
            std::rethrow_exception(Fault);
        return;
    }
    Lift(Finger);
    if (Fingers.empty())
        Now = TPhase::None;
}

void TTouchGesture::Cancel()
{
    const TPhase Was = Now;
    Settle();
    if (Was == TPhase::OneFinger)
        Hand.Cancel();
    else if (Was == TPhase::Pinch)
        Session.SetWorldWindow(X1AtStart, X2AtStart, Y1AtStart);
}
