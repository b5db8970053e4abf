/*
 * Pushes each candidate place onto the screen before measuring how much of the owner it hides,
 * since the push itself can slide the frame back over the owner.
 */
#include "Placement.h"

#include <algorithm>

namespace {

// A place pushed onto the screen: wholly on it where it fits, else at its
// top or left edge.
QPoint OnScreen(QPoint At, const QSize& Size, const QRect& Screen)
{
    // The near edge is applied last and wins: on a screen 1000 wide from 0, a frame 1200 wide
    // gives -200, then 0.
    At.setX(std::max(std::min(At.x(), Screen.x() + Screen.width() - Size.width()), Screen.x()));
    At.setY(std::max(std::min(At.y(), Screen.y() + Screen.height() - Size.height()), Screen.y()));
    return At;
}

long long Covered(const QRect& Frame, const QRect& Owner)
{
    const QRect Common = Frame.intersected(Owner);
    // Widened before the multiplication, so that the product is not formed in int.
    return Common.isEmpty() ? 0 : static_cast<long long>(Common.width()) * Common.height();
}

} // namespace

QPoint PlaceBeside(const QRect& Owner, const QSize& Size, const QRect& Screen)
{
    const QPoint Places[] = {
        {Owner.x() + Owner.width(), Owner.y()},  // right
        {Owner.x() - Size.width(), Owner.y()},   // left
        {Owner.x(), Owner.y() + Owner.height()}, // below
        {Owner.x(), Owner.y() - Size.height()},  // above
    };
    QPoint Best;
    // Negative until the first place is measured, as 0 is a real area.
    long long Least = -1;
    for (const QPoint Place : Places) {
        const QPoint At = OnScreen(Place, Size, Screen);
        const long long Area = Covered(QRect(At, Size), Owner);
        if (Least < 0 || Area < Least) {
            Best = At;
            Least = Area;
        }
        if (Area == 0)
            break;
    }
    return Best;
}
