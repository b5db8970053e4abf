// kivotel-render as a user runs it: its files, exit statuses and messages.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TRun {
    int Status;
    QString Out, Err;
};

TRun Render(const QStringList& Arguments)
{
    QProcess Process;
    Process.start(KIVOTEL_RENDER, Arguments);
    Process.waitForFinished(60000);
    return {Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1,
            QString::fromUtf8(Process.readAllStandardOutput()),
            QString::fromUtf8(Process.readAllStandardError())};
}

class RenderTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString File(const QString& Name) { return Dir.filePath(Name); }
    QImage Golden() { return QImage(QString(KIVOTEL_TEST_DATA) + "/startup.png"); }
    static QImage Rgb(const QImage& Image) { return Image.convertToFormat(QImage::Format_RGB32); }
};

TEST_F(RenderTest, DefaultsDrawTheStartUpPictureInEveryFormat)
{
    for (const QString Name : {"a.png", "b.PPM", "c.bmp"}) {
        const TRun Run = Render({"-o", File(Name)});
        EXPECT_EQ(Run.Status, 0) << Run.Err.toStdString();
        EXPECT_TRUE(Run.Err.isEmpty()) << Run.Err.toStdString();
        EXPECT_EQ(Rgb(QImage(File(Name))), Rgb(Golden())) << Name.toStdString();
    }
    QFile Ppm(File("b.PPM"));
    ASSERT_TRUE(Ppm.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Ppm.readAll().startsWith("P6\n500 505\n255\n"));
}

TEST_F(RenderTest, OptionsReachTheDrawing)
{
    const TRun Run = Render({"--alfa", "200", "--beta", "-45.5", "--x1", " -400", "--x2", "4e2",
                             "--y1", "-350", "-o", File("v.png")});
    EXPECT_EQ(Run.Status, 0) << Run.Err.toStdString();
    const QImage Picture = QImage(File("v.png"));
    EXPECT_EQ(Picture.size(), QSize(500, 505));
    EXPECT_NE(Rgb(Picture), Rgb(Golden()));
}

TEST_F(RenderTest, FaultsAndBadNumbersWriteNoFile)
{
    const struct { QStringList Arguments; const char* Message; } Cases[] = {
        {{"--alfa", "0"}, "Floating point division by zero.\n"},
        {{"--x1", "300"}, "Floating point division by zero.\n"},
        {{"--x1", "1.5x"}, "'1.5x' is not a valid number.\n"},
        {{"--y1", "1e400"}, "Floating point overflow.\n"},
        {{"--beta", ""}, "'' is not a valid number.\n"},
        {{"--x1", "-1e-300", "--x2", "1e-300", "--y1", "-1e-300"}, "Invalid floating point operation.\n"},
    };
    for (const auto& Case : Cases) {
        const TRun Run = Render(Case.Arguments + QStringList{"-o", File("f.png")});
        EXPECT_EQ(Run.Status, 1) << Case.Message;
        EXPECT_EQ(Run.Err.toStdString(), Case.Message);
        EXPECT_FALSE(QFile::exists(File("f.png"))) << Case.Message;
    }
}

TEST_F(RenderTest, UnwritableOutputIsAClearErrorAndUsageErrorsAreTwo)
{
    const TRun Unwritable = Render({"-o", File("missing/dir/k.png")});
    EXPECT_EQ(Unwritable.Status, 1);
    EXPECT_TRUE(Unwritable.Err.startsWith("kivotel-render: cannot write")) << Unwritable.Err.toStdString();

    for (const QStringList& Arguments : {QStringList{"--gamma", "3"}, QStringList{"--alfa"},
                                         QStringList{"-o", File("k.jpg")}, QStringList{"20"}}) {
        const TRun Run = Render(Arguments);
        EXPECT_EQ(Run.Status, 2) << Arguments.join(' ').toStdString();
        EXPECT_TRUE(Run.Err.contains("usage: kivotel-render")) << Run.Err.toStdString();
    }
    const TRun Help = Render({"--help"});
    EXPECT_EQ(Help.Status, 0);
    EXPECT_TRUE(Help.Out.startsWith("usage: kivotel-render [--alfa A] [--beta B] [--x1 X] [--x2 X] [--y1 Y] [-o FILE]"));
}

} // namespace
