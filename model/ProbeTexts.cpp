/*
 * Turns an already computed probe into display strings: coordinates, curvatures and weights go
 * through ShortestText, and a missing normal or curvature becomes one shared fallback text.
 */
#include "ProbeTexts.h"

#include "PatchInUse.h"
#include "core/arithmetic/FixedText.h"

// Being const, this array would have internal linkage but for the extern declaration in
// ProbeTexts.h, so that include must stay.
const char* const BlendColumns[5] = {"Corner", "Vector", "Weight", "Value", "Contribution"};

namespace {

const char* const NoneText = "none (Pu and Pv are parallel)";

} // namespace

std::string ProbeVectorText(const TPoint3D& P)
{
    return "(" + ShortestText(P.x) + ", " + ShortestText(P.y) + ", " + ShortestText(P.z) + ")";
}

TProbeTexts ProbeTextsOf(const TProbe& Probe)
{
    const auto Number = [](const std::optional<double>& Value) {
        return Value ? ShortestText(*Value) : std::string(NoneText);
    };
    TProbeTexts Texts;
    Texts.Values = {{{"P(u, v)", ProbeVectorText(Probe.Point)},
                     {"Pu", ProbeVectorText(Probe.Pu)},
                     {"Pv", ProbeVectorText(Probe.Pv)},
                     {"normal", Probe.Normal ? ProbeVectorText(*Probe.Normal) : std::string(NoneText)},
                     {"Gaussian curvature K", Number(Probe.GaussianCurvature)},
                     {"mean curvature H", Number(Probe.MeanCurvature)}}};
    for (int Row = 0; Row < 16; ++Row) {
        const TBlendTerm& Term = Probe.Blend[Row];
        // The cells match BlendColumns by position alone, so Term.Vector, the fourth, lands under
        // "Value"; reordering one side without the other puts texts under the wrong headings.
        Texts.Blend[Row] = {"(" + std::to_string(Term.Corner.u) + ", " + std::to_string(Term.Corner.v) + ")",
                            RoleName(Term.Role), ShortestText(Term.Weight), ProbeVectorText(Term.Vector),
                            ProbeVectorText(Term.Contribution)};
    }
    return Texts;
}
