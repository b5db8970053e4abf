/*
 * Builds a probe's JSON text by appending to one string in a fixed key order. The helpers each
 * return a finished fragment, and every number passes through NumberText. Nothing is escaped,
 * because the keys, corner names and role names are all literals from this file.
 */
#include "core/files/ProbeJson.h"

#include "core/files/PatchJson.h"

namespace {

using PatchJson::NumberText;

std::string VectorText(const TPoint3D& P)
{
    return "[" + NumberText(P.x) + ", " + NumberText(P.y) + ", " + NumberText(P.z) + "]";
}

std::string CornerName(TCorner Corner)
{
    // Any nonzero parameter counts as 1, so {1, 0} gives u1v0.
    return std::string("u") + (Corner.u == 0 ? "0" : "1") + "v" + (Corner.v == 0 ? "0" : "1");
}

const char* RoleName(TRole Role)
{
    switch (Role) {
    case TRole::Point: return "point";
    case TRole::TangentU: return "tangent_u";
    case TRole::TangentV: return "tangent_v";
    case TRole::Twist: return "twist";
    }
    // Reached only by a value outside the four roles.
    return "";
}

std::string HermiteText(const THermiteValues& H)
{
    return "{\"point_0\": " + NumberText(H.Point0) + ", \"point_1\": " + NumberText(H.Point1)
           + ", \"tangent_0\": " + NumberText(H.Tangent0) + ", \"tangent_1\": "
           + NumberText(H.Tangent1) + "}";
}

// Text is called only when Value holds something; otherwise the result is a bare null without
// quotes.
template <typename T, typename TText>
std::string OrNull(const std::optional<T>& Value, TText Text)
{
    return Value ? Text(*Value) : "null";
}

} // namespace

std::string ProbeJson(const TProbe& Probe)
{
    std::string Text = "{\n";
    // Every entry ends with a comma, which stays valid JSON only because the blend array always
    // follows as the last key.
    const auto Line = [&Text](const char* Key, const std::string& Value) {
        Text += std::string("  \"") + Key + "\": " + Value + ",\n";
    };
    Line("u", NumberText(Probe.u));
    Line("v", NumberText(Probe.v));
    Line("point", VectorText(Probe.Point));
    Line("pu", VectorText(Probe.Pu));
    Line("pv", VectorText(Probe.Pv));
    Line("puu", VectorText(Probe.Puu));
    Line("puv", VectorText(Probe.Puv));
    Line("pvv", VectorText(Probe.Pvv));
    Line("normal", OrNull(Probe.Normal, VectorText));
    Line("gaussian_curvature", OrNull(Probe.GaussianCurvature, NumberText));
    Line("mean_curvature", OrNull(Probe.MeanCurvature, NumberText));
    Line("hermite_u", HermiteText(Probe.HermiteU));
    Line("hermite_v", HermiteText(Probe.HermiteV));
    Text += "  \"blend\": [";
    bool First = true;
    for (const TBlendTerm& Term : Probe.Blend) {
        // The comma goes before each term except the first, so none trails the last.
        Text += std::string(First ? "" : ",") + "\n    {\"corner\": \"" + CornerName(Term.Corner)
                + "\", \"role\": \"" + RoleName(Term.Role) + "\", \"weight\": "
                + NumberText(Term.Weight) + ", \"vector\": " + VectorText(Term.Vector)
                + ", \"contribution\": " + VectorText(Term.Contribution) + "}";
        First = false;
    }
    Text += "\n  ]\n}\n";
    return Text;
}
