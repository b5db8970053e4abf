#include "Settings.h"

#include <QFileInfo>
#include <QSettings>

namespace {

// The program's own file, whatever the application's names are set to.
struct TKept : QSettings {
    TKept() : QSettings(QSettings::NativeFormat, QSettings::UserScope, "kivotel", "kivotel") {}
};

} // namespace

namespace Settings {

void Reset()
{
    TKept Kept;
    Kept.clear();
}

QString Palette()
{
    TKept Kept;
    return Kept.value("palette").toString();
}

void KeepPalette(const QString& Name)
{
    TKept Kept;
    Kept.setValue("palette", Name);
}

TLook Look()
{
    TKept Kept;
    TLook Look;
    HiddenLinesNamed(Kept.value("look/hidden").toString().toStdString(), Look.Hidden);
    SurfaceFillNamed(Kept.value("look/surface").toString().toStdString(), Look.Surface);
    Look.Smooth = Kept.value("look/smooth", false).toBool();
    return Look;
}

void KeepLook(const TLook& Look)
{
    TKept Kept;
    Kept.setValue("look/hidden", QString(HiddenLinesName(Look.Hidden)));
    Kept.setValue("look/surface", QString(SurfaceFillName(Look.Surface)));
    Kept.setValue("look/smooth", Look.Smooth);
}

bool FitToWindow()
{
    TKept Kept;
    return Kept.value("look/fit", false).toBool();
}

void KeepFitToWindow(bool Fit)
{
    TKept Kept;
    Kept.setValue("look/fit", Fit);
}

QString LastFolder()
{
    TKept Kept;
    return Kept.value("lastFolder").toString();
}

void KeepFolderOf(const QString& FileName)
{
    TKept Kept;
    Kept.setValue("lastFolder", QFileInfo(FileName).absolutePath());
}

std::optional<QPoint> Place(const QString& Window)
{
    TKept Kept;
    const QVariant Value = Kept.value("windows/" + Window);
    if (!Value.isValid() || !Value.canConvert<QPoint>())
        return std::nullopt;
    return Value.toPoint();
}

void KeepPlace(const QString& Window, QPoint FramePosition)
{
    TKept Kept;
    Kept.setValue("windows/" + Window, FramePosition);
}

} // namespace Settings
