// The axonometric projection, built as in descriptive geometry: the trace
// triangle of the projection plane, four angles measured through their
// cosines, and the axis images assembled from them.
#include "core/geometry/Axonometry.h"

namespace {

// The extended values nearest to pi and to 1/180.
constexpr Extended Pi = 0xC90FDAA22168C235p-62L;
constexpr Extended OneOver180 = 0xB60B60B60B60B60Bp-71L;

double Radians(double Degrees)
{
    return Stored(Pi * Degrees * OneOver180);
}

// Cosine of the angle at Vertex between the directions towards M and N.
double CosineAt(TPoint3D Vertex, TPoint3D M, TPoint3D N)
{
    TPoint3D W1, W2;
    VectorFromTo(Vertex, M, W1);
    VectorFromTo(Vertex, N, W2);
    const double T = DotProduct(W1, W2);
    const Extended First = Divide(T, VectorLength(W1));
    return Stored(Divide(First, VectorLength(W2)));
}

} // namespace

void VectorFromTo(TPoint3D A, TPoint3D B, TPoint3D& Difference)
{
    Difference.x = Stored(Extended(B.x) - A.x);
    Difference.y = Stored(Extended(B.y) - A.y);
    Difference.z = Stored(Extended(B.z) - A.z);
}

double DotProduct(TPoint3D A, TPoint3D B)
{
    return Stored(Extended(A.x) * B.x + Extended(A.y) * B.y + Extended(A.z) * B.z);
}

double VectorLength(TPoint3D A)
{
    return Stored(SquareRoot(Extended(A.x) * A.x + Extended(A.y) * A.y + Extended(A.z) * A.z));
}

void TAxonometry::SetAxonometry(double Alfa, double Beta)
{
    // Fold the horizontal angle back by at most two quarter turns.
    double Folded = Alfa;
    if (Folded > 90)
        Folded = Stored(Extended(Folded) - 90);
    if (Folded > 90)
        Folded = Stored(Extended(Folded) - 90);
    const double a = Radians(Folded);
    const double b = Radians(Beta);

    // The unit viewing direction D and the trace triangle E1 E2 E3.
    const TPoint3D D{Stored(Cosine(a) * Cosine(b)), Stored(Sine(a) * Cosine(b)), Stored(Sine(b))};
    const TPoint3D E1{Stored(Divide(1, D.x)), 0, 0};
    const TPoint3D E2{0, Stored(Divide(1, D.y)), 0};
    const TPoint3D E3{0, 0, Stored(Divide(1, D.z))};
    const TPoint3D O{0, 0, 0};

    // A folded angle of exactly 90 degrees puts the images of y and z on one
    // line, where the construction below divides almost zero by almost zero.
    // The images then come straight from the angle as passed.
    if (Folded == 90) {
        const double Alpha = Radians(Alfa);
        const Extended SinB = Sine(b);
        AxisX = {Stored(-Sine(Alpha)), Stored(-SinB * Cosine(Alpha))};
        AxisY = {Stored(Cosine(Alpha)), Stored(-SinB * Sine(Alpha))};
        AxisZ = {0, Stored(Cosine(b))};
        return;
    }

    const double c1 = CosineAt(D, E1, E3); // between the images of x and z
    const double c2 = CosineAt(D, E2, E3); // between the images of y and z
    const double c3 = CosineAt(E1, O, D);  // shortening along x
    const double c4 = CosineAt(E2, O, D);  // shortening along y

    AxisX.x = Stored(SquareRoot(1 - Extended(c1) * c1) * -Extended(c3));
    AxisX.y = Stored(Extended(c3) * c1);
    AxisY.x = Stored(SquareRoot(1 - Extended(c2) * c2) * c4);
    AxisY.y = Stored(Extended(c4) * c2);
    AxisZ.x = 0;
    AxisZ.y = Stored(Cosine(b));

    // Turn the finished images by the quarter turns folded away.
    if (Alfa > 90) {
        if (Alfa >= 270) {
            AxisX.x = -AxisX.x;
            AxisY.y = -AxisY.y;
            return;
        }
        do {
            Alfa = Stored(Extended(Alfa) - 90);
            const TPoint2D OldX = AxisX;
            AxisX = {-AxisY.x, -AxisY.y};
            AxisY = OldX;
        } while (!(Alfa < 90));
    }
}
