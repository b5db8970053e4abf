#include "RasterFile.h"

#include <QFile>
#include <QFileInfo>

TRasterFormat RasterFileFormat(const std::string& FileName)
{
    const QString Suffix = QFileInfo(QString::fromStdString(FileName)).suffix().toLower();
    if (Suffix == "png")
        return TRasterFormat::Png;
    if (Suffix == "ppm")
        return TRasterFormat::Ppm;
    if (Suffix == "bmp")
        return TRasterFormat::Bmp;
    return TRasterFormat::Unknown;
}

namespace {

QByteArray PpmBytes(const QImage& Raster)
{
    const QImage Rgb = Raster.convertToFormat(QImage::Format_RGB888);
    QByteArray Bytes = QByteArray("P6\n") + QByteArray::number(Rgb.width()) + ' '
                       + QByteArray::number(Rgb.height()) + "\n255\n";
    for (int Row = 0; Row < Rgb.height(); ++Row)
        Bytes.append(reinterpret_cast<const char*>(Rgb.constScanLine(Row)), 3 * Rgb.width());
    return Bytes;
}

} // namespace

bool WriteRasterFile(const QImage& Raster, const std::string& FileName, std::string& Problem)
{
    const TRasterFormat Format = RasterFileFormat(FileName);
    QFile File(QString::fromStdString(FileName));
    if (Format == TRasterFormat::Unknown) {
        Problem = "unknown image format";
        return false;
    }
    if (!File.open(QIODevice::WriteOnly)) {
        Problem = File.errorString().toStdString();
        return false;
    }
    const bool Written = Format == TRasterFormat::Ppm
                             ? File.write(PpmBytes(Raster)) >= 0
                             : Raster.save(&File, Format == TRasterFormat::Png ? "PNG" : "BMP");
    if (!Written || !File.flush()) {
        Problem = File.errorString().toStdString();
        File.remove();
        return false;
    }
    return true;
}
