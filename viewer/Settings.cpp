#include "Settings.h"

#include "core/files/FileBytes.h"
#include "core/files/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// The settings file: ~/.config/kivotel/kivotel.conf, or under $XDG_CONFIG_HOME.
QString SettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kivotel/kivotel.conf";
}

// More than the settings could ever take; a larger file is not read.
constexpr std::uintmax_t SettingsLimit = 1 << 20;

// Says once on standard error that the settings cannot be saved, and why;
// the program goes on without them.
void TellSettingsNotSaved(const QString& File, const std::string& Reason)
{
    static bool Told = false;
    if (Told)
        return;
    Told = true;
    std::fprintf(stderr, "kivotel: cannot save the settings in '%s': %s\n", QFile::encodeName(File).constData(),
                 Reason.c_str());
}

// The program's settings for one reading or change. QSettings reads and
// writes their text, on a copy in a private temporary folder: the copy is
// read from the settings file as every file is read (a regular file only,
// within a limit), and a change is written back as every file is written
// (whole, through a temporary file renamed into place, a link followed and
// kept, nothing but a regular file replaced). QSettings itself never opens
// the settings file, which may be a link to anything.
class TKept {
public:
    TKept() : File(SettingsFile())
    {
        if (!Copy.isValid())
            return;
        const QString CopyName = Copy.filePath("kivotel.conf");
        const TFileBytes Kept = ReadFileBytes(QFile::encodeName(File).toStdString(), SettingsLimit);
        if (Kept.Problem == TFileProblem::None) {
            QFile Out(CopyName);
            if (Out.open(QIODevice::WriteOnly))
                Out.write(Kept.Bytes.data(), qint64(Kept.Bytes.size()));
        }
        Store = std::make_unique<QSettings>(CopyName, QSettings::IniFormat);
    }
    ~TKept()
    {
        if (!Store || !Changed)
            return;
        Store->sync();
        QFile In(Store->fileName());
        const QByteArray Text = In.open(QIODevice::ReadOnly) ? In.readAll() : QByteArray();
        QDir().mkpath(QFileInfo(File).absolutePath());
        std::string Reason;
        if (!WriteFileSafely(QFile::encodeName(File).toStdString(), Text.toStdString(), Reason))
            TellSettingsNotSaved(File, Reason);
    }
    QVariant value(const QString& Key, const QVariant& Default = QVariant()) const
    {
        return Store ? Store->value(Key, Default) : Default;
    }
    void setValue(const QString& Key, const QVariant& Value)
    {
        if (Store)
            Store->setValue(Key, Value);
        Changed = true;
    }
    void clear()
    {
        if (Store)
            Store->clear();
        Changed = true;
    }

private:
    QString File;
    QTemporaryDir Copy;
    std::unique_ptr<QSettings> Store;
    bool Changed = false;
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
    Look.Overlays.Twists = Kept.value("look/twists", false).toBool();
    Look.Overlays.ControlNet = Kept.value("look/control_net", false).toBool();
    Look.Overlays.Labels = Kept.value("look/labels", false).toBool();
    Look.Overlays.VectorLabels = Kept.value("look/vectorlabels", false).toBool();
    Look.Overlays.Axes = Kept.value("look/axes", false).toBool();
    return Look;
}

void KeepLook(const TLook& Look)
{
    TKept Kept;
    Kept.setValue("look/hidden", QString(HiddenLinesName(Look.Hidden)));
    Kept.setValue("look/surface", QString(SurfaceFillName(Look.Surface)));
    Kept.setValue("look/smooth", Look.Smooth);
    Kept.setValue("look/twists", Look.Overlays.Twists);
    Kept.setValue("look/control_net", Look.Overlays.ControlNet);
    Kept.setValue("look/labels", Look.Overlays.Labels);
    Kept.setValue("look/vectorlabels", Look.Overlays.VectorLabels);
    Kept.setValue("look/axes", Look.Overlays.Axes);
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
