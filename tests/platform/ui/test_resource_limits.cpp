// Resource files and pictures are read as the programs' other files are: a device, a
// named pipe or a folder in the place of a fragment or of a picture is refused at once
// with the file named, and a place or a size in a fragment beyond what a screen shows
// refuses the file, named; smaller faults (a negative size) are held to the range.
#include "ui_fixture.h"

#include "platform/ui/desktop.h"
#include "platform/ui/resource_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs `read` in a child process, so that a reader that would wait forever (or read
// without end) is seen failing within a bound instead of stopping the tests. The
// child's result: what `read` gives (-128 to 127), or -1000 when it had to be killed.
int InChild(const std::function<int()>& read) {
    const pid_t child = ::fork();
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && \
    !(defined(__has_feature) && (__has_feature(address_sanitizer) || __has_feature(thread_sanitizer)))
        // A reader without end grows until this, not until the machine is full (the
        // sanitizers reserve far more address space than this for themselves).
        const rlimit memory{size_t(2) << 30, size_t(2) << 30};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        ::_exit(read());
    }
    if (child < 0) return -2000;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1000;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!WIFEXITED(status)) return -3000;
    return static_cast<int>(static_cast<signed char>(WEXITSTATUS(status)));
}

// A resource read in a child: its status, or -1000 when the child had to be killed.
int ReadInChild(const std::string& name) {
    const int result = InChild([&] {
        int status = 0;
        std::string error;
        const auto file = zrn::ui::ReadResourceFile(name.c_str(), &status, &error);
        return file ? 0 : -status;
    });
    return result == -1000 ? result : -result;
}

// Watches a named pipe for a reader: whoever opens it for reading is seen (a writer can
// open it without waiting only then) and let go at once with an empty pipe, so that a
// reader that would wait for ever is seen failing instead of stopping the tests.
class PipeWatch {
public:
    explicit PipeWatch(std::string path) : path_(std::move(path)), thread_([this] { watch(); }) {}
    ~PipeWatch() {
        stop_ = true;
        thread_.join();
    }
    bool ReaderSeen() const { return seen_; }

private:
    void watch() {
        while (!stop_) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                seen_ = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::string path_;
    std::atomic<bool> stop_{false}, seen_{false};
    std::thread thread_;
};

std::string WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) return "cannot write " + path.toStdString();
    return {};
}

TEST(ResourceFiles, ANonRegularFileIsRefusedAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    // The resource itself a link to an endless device; a named pipe without a
    // writer; a fragment of a resource folder a link to the endless device.
    ASSERT_EQ(::symlink("/dev/zero", (base + "/Zero.uir").c_str()), 0);
    ASSERT_EQ(::mkfifo((base + "/Pipe.uir").c_str(), 0644), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("Folder.uir"));
    {
        QFile good(dir.filePath("Folder.uir/panel-01.json"));
        ASSERT_TRUE(good.open(QIODevice::WriteOnly));
        good.write(R"({"panels": [{"id": 1, "controls": []}]})");
    }
    ASSERT_EQ(::symlink("/dev/zero", (base + "/Folder.uir/panel-02.json").c_str()), 0);
    for (const char* name : {"Zero.uir", "Pipe.uir", "Folder.uir"}) {
        const int result = ReadInChild(base + "/" + name);
        EXPECT_NE(result, -1000) << name << " was read without end";
        EXPECT_EQ(result, UIEFileNotFound) << name;
    }
}

TEST(ResourceFiles, AFragmentLargerThanAnyResourceIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Huge.uir");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = R"({"panels": [{"id": 1, "title": ")";
        text.append(QByteArray(qsizetype(zrn::ui::kResourceFragmentMax), 'x'));
        text.append(R"("}]})");
        f.write(text);
    }
    int status = 0;
    std::string error;
    EXPECT_EQ(zrn::ui::ReadResourceFile(path.toLocal8Bit().constData(), &status, &error), nullptr);
    EXPECT_EQ(status, UIEResourceFile);
}

struct GeometryCase {
    const char* json;  // the control's geometry as the file gives it
    int top, left, height, width;
    const char* refused;  // what the error names when the file is refused; nullptr when it loads
};

class HeldGeometry : public UiTest {};

TEST_F(HeldGeometry, ControlsStayWithinWhatAScreenShowsOrTheFileIsRefusedNamed) {
    const GeometryCase cases[] = {
        {R"("left": -2147483648, "width": -5)", 0, 0, 0, 0, "control 2: left -2147483648"},
        {R"("top": 2147483647, "left": 2147483647, "height": 2147483647, "width": 2147483647)", 0, 0, 0, 0,
         "control 2: top 2147483647"},
        {R"("top": 10, "left": 20, "height": 1e308, "width": 40)", 0, 0, 0, 0, "control 2: height 1e+308"},
        {R"("top": 1e300, "left": -1e300, "height": 1e300, "width": 40.5)", 0, 0, 0, 0, "control 2: top 1"},
        {R"("top": 8193, "left": 0, "height": 30, "width": 40)", 0, 0, 0, 0, "control 2: top 8193"},
        {R"("top": -1, "left": -1, "height": -1, "width": -1)", -1, -1, 0, 0, nullptr},
        {R"("top": 8192, "left": -8192, "height": 8192, "width": 40.5)", 8192, -8192, 8192, 40, nullptr},
        {R"("top": 10, "left": 20, "height": 30, "width": 40)", 10, 20, 30, 40, nullptr},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const GeometryCase& c : cases) {
        const QString path = dir.filePath(QString("Geometry%1.uir").arg(++n));
        ASSERT_EQ(WriteText(path, QString(R"({"panels": [{"id": 1, "top": 5, "left": 5, "width": 400,
                "height": 300, "controls": [{"id": 2, "kind": "command", "label": "Go", %1},
                {"id": 3, "kind": "graph", "plotLeft": -5, "plotRight": 10,
                 "xdivisions": 0, "ydivisions": -3}]}]})")
                                      .arg(c.json)
                                      .toUtf8()),
                  "");
        const int panel = LoadPanel(0, path.toLocal8Bit().constData(), 1);
        if (c.refused) {
            EXPECT_EQ(panel, UIEResourceFile) << c.json;
            const std::string why = zrn::ui::GetLoadError();
            EXPECT_NE(why.find(path.toStdString()), std::string::npos) << why;
            EXPECT_NE(why.find(c.refused), std::string::npos) << why;
            continue;
        }
        ASSERT_GT(panel, 0) << c.json << zrn::ui::GetLoadError();
        int top = 0, left = 0, height = 0, width = 0;
        GetCtrlAttribute(panel, 2, ATTR_TOP, &top);
        GetCtrlAttribute(panel, 2, ATTR_LEFT, &left);
        GetCtrlAttribute(panel, 2, ATTR_HEIGHT, &height);
        GetCtrlAttribute(panel, 2, ATTR_WIDTH, &width);
        EXPECT_EQ(top, c.top) << c.json;
        EXPECT_EQ(left, c.left) << c.json;
        EXPECT_EQ(height, c.height) << c.json;
        EXPECT_EQ(width, c.width) << c.json;
        // Shown and painted: every rectangle the window system makes of it holds.
        DisplayPanel(panel);
        QImage picture = uitest::GrabPanel(panel);
        EXPECT_FALSE(picture.isNull()) << c.json;
        DiscardPanel(panel);
    }
}

TEST(ResourceFiles, APanelBeyondWhatAScreenShowsIsRefusedNamed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* geometry;
        const char* named;
    } cases[] = {
        {R"("width": 2147483647, "height": 300)", "panel 1: width 2147483647"},
        {R"("width": 400, "height": 1e308)", "panel 1: height 1e+308"},
        {R"("top": -9000, "width": 400, "height": 300)", "panel 1: top -9000"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString("Panel%1.uir").arg(++n));
        ASSERT_EQ(WriteText(path, QString(R"({"panels": [{"id": 1, %1, "controls": []}]})").arg(c.geometry).toUtf8()),
                  "");
        int status = 0;
        std::string error;
        EXPECT_EQ(zrn::ui::ReadResourceFile(path.toLocal8Bit().constData(), &status, &error), nullptr) << c.geometry;
        EXPECT_EQ(status, UIEResourceFile);
        EXPECT_NE(error.find(path.toStdString()), std::string::npos) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

// The programs' own resource folders, a panel damaged as a person or a disk may damage it
// (sizes of 2^31-1 and 1e308): the main panel of each program and the trace window's panel.
TEST(ResourceFiles, AbsurdSizesInAProgramsPanelFileRefuseItNamed) {
    const struct {
        const char* resource;
        const char* fragment;
    } cases[] = {
        {"Calvendor_VX.uir", "panel-03-ctrl.json"},
        {"Calvendor_VX.uir", "panel-18-trace.json"},
        {"Marvilette.uir", "panel-02-main.json"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString source = QString(ZRN_SOURCE_DIR) + "/resources/" + c.resource;
        const QString copy = dir.filePath(c.resource);
        ASSERT_TRUE(QDir().mkpath(copy));
        for (const QString& name : QDir(source).entryList(QDir::Files)) {
            QFile in(source + "/" + name);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            QByteArray text = in.readAll();
            if (name == c.fragment) {
                // The panel's own width and height, and those of every control.
                text = QString::fromUtf8(text)
                           .replace(QRegularExpression(R"("width": \d+)"), R"("width": 2147483647)")
                           .replace(QRegularExpression(R"("height": \d+)"), R"("height": 1e308)")
                           .toUtf8();
            }
            ASSERT_EQ(WriteText(copy + "/" + name, text), "");
        }
        int status = 0;
        std::string error;
        EXPECT_EQ(zrn::ui::ReadResourceFile(copy.toLocal8Bit().constData(), &status, &error), nullptr) << c.fragment;
        EXPECT_EQ(status, UIEResourceFile) << c.fragment;
        EXPECT_NE(error.find((copy + "/" + c.fragment).toStdString()), std::string::npos) << error;
        EXPECT_NE(error.find("2147483647"), std::string::npos) << error;
    }
}

// Pictures beside the program: a named pipe, an endless device, a folder or a text in a
// picture's place gives no picture and an error naming the file, at once.
TEST(InstalledPictures, AnythingButARegularPictureIsRefusedWithItsName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    QImage good(4, 3, QImage::Format_RGB32);
    good.fill(Qt::red);
    ASSERT_TRUE(good.save(dir.filePath("good.bmp"), "BMP"));
    ASSERT_EQ(::mkfifo((base + "/pipe.bmp").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", (base + "/zero.bmp").c_str()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bmp"));
    ASSERT_EQ(WriteText(dir.filePath("text.bmp"), "no picture\n"), "");
    std::string why;
    const QImage read = zrn::ui::ReadImageFile(dir.filePath("good.bmp"), &why);
    EXPECT_EQ(read.size(), QSize(4, 3)) << why;
    PipeWatch watch(base + "/pipe.bmp");
    for (const char* name : {"pipe.bmp", "zero.bmp", "folder.bmp", "text.bmp"}) {
        const std::string path = base + "/" + name;
        const int result = InChild([&] {
            std::string error;
            const QImage image = zrn::ui::ReadImageFile(QString::fromStdString(path), &error);
            if (!image.isNull()) return 1;
            return error.find(path) == std::string::npos ? 2 : 0;
        });
        EXPECT_NE(result, -1000) << name << " was waited on";
        EXPECT_EQ(result, 0) << name << (result == 1 ? " gave a picture" : " was refused without its name");
    }
    EXPECT_FALSE(watch.ReaderSeen()) << "the named pipe was opened for reading";
}

// A picture control and the pictures read at the start, with a named pipe in the place of
// one bitmap: the window and the start go on without it, and nothing waits on the pipe.
class InstalledPictureWindows : public UiTest {};

TEST_F(InstalledPictureWindows, APipeInAPicturesPlaceLeavesItOutWithoutWaitingOnIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    ASSERT_TRUE(QDir(dir.path()).mkdir("bitmap"));
    QImage good(4, 3, QImage::Format_RGB32);
    good.fill(Qt::blue);
    ASSERT_TRUE(good.save(dir.filePath("bitmap/good.bmp"), "BMP"));
    const std::string pipe = base + "/bitmap/help.bmp";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    PipeWatch watch(pipe);
    const QString uir = dir.filePath("Pictures.uir");
    ASSERT_EQ(WriteText(uir, QString(R"({"panels": [{"id": 1, "width": 200, "height": 100, "controls": [
                {"id": 2, "kind": "picture", "top": 0, "left": 0, "width": 40, "height": 30, "image": "%1"},
                {"id": 3, "kind": "picture", "top": 0, "left": 50, "width": 40, "height": 30, "image": "%2"}]}]})")
                                 .arg(QString::fromStdString(pipe), dir.filePath("bitmap/good.bmp"))
                                 .toUtf8()),
              "");
    const int panel = LoadPanel(0, uir.toLocal8Bit().constData(), 1);
    ASSERT_GT(panel, 0) << zrn::ui::GetLoadError();
    DisplayPanel(panel);
    EXPECT_FALSE(uitest::GrabPanel(panel).isNull());
    DiscardPanel(panel);
    EXPECT_EQ(zrn::ui::PreloadInstalledImages(dir.filePath("bitmap").toLocal8Bit().constData()), 1);
    EXPECT_FALSE(watch.ReaderSeen()) << "the named pipe was opened for reading";
}

}  // namespace
