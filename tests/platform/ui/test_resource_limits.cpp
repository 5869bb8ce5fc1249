// Resource files are read as the programs' other files are: a device, a named pipe
// or a folder in the place of a fragment is refused at once, and the geometry a
// fragment gives is held to a range whatever its numbers.
#include "ui_fixture.h"

#include "platform/ui/resource_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Reads a resource in a child process, so that a reader that would wait forever
// (or read without end) is seen failing within a bound instead of stopping the
// tests. The child's result: its status, or -1000 when it had to be killed.
int ReadInChild(const std::string& name) {
    const pid_t child = ::fork();
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && \
    !(defined(__has_feature) && (__has_feature(address_sanitizer) || __has_feature(thread_sanitizer)))
        // A reader without end grows until this, not until the machine is full (the
        // sanitizers reserve far more address space than this for themselves).
        const rlimit memory{size_t(2) << 30, size_t(2) << 30};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        int status = 0;
        std::string error;
        const auto file = zrn::ui::ReadResourceFile(name.c_str(), &status, &error);
        ::_exit(file ? 0 : -status);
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
    return -static_cast<int>(static_cast<signed char>(WEXITSTATUS(status)));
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
};

class HeldGeometry : public UiTest {};

TEST_F(HeldGeometry, ControlsAndPanelsStayWithinTheirRange) {
    const GeometryCase cases[] = {
        {R"("left": -2147483648, "width": -5)", 0, -16384, 20, 0},
        {R"("top": 2147483647, "left": 2147483647, "height": 2147483647, "width": 2147483647)", 16384, 16384, 16384,
         16384},
        {R"("top": -1, "left": -1, "height": -1, "width": -1)", -1, -1, 0, 0},
        {R"("top": 1e300, "left": -1e300, "height": 1e300, "width": 40.5)", 16384, -16384, 16384, 40},
        {R"("top": 10, "left": 20, "height": 30, "width": 40)", 10, 20, 30, 40},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const GeometryCase& c : cases) {
        const QString path = dir.filePath(QString("Geometry%1.uir").arg(++n));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QString(R"({"panels": [{"id": 1, "top": -2147483648, "left": 2147483647, "width": -7,
                "height": 2147483647, "controls": [{"id": 2, "kind": "command", "label": "Go", %1},
                {"id": 3, "kind": "graph", "plotLeft": -2147483648, "plotRight": 2147483647,
                 "xdivisions": 0, "ydivisions": -3, %1}]}]})")
                        .arg(c.json)
                        .toUtf8());
        }
        const int panel = LoadPanel(0, path.toLocal8Bit().constData(), 1);
        ASSERT_GT(panel, 0) << c.json;
        int top = 0, left = 0, height = 0, width = 0;
        GetPanelAttribute(panel, ATTR_TOP, &top);
        GetPanelAttribute(panel, ATTR_LEFT, &left);
        GetPanelAttribute(panel, ATTR_HEIGHT, &height);
        GetPanelAttribute(panel, ATTR_WIDTH, &width);
        EXPECT_GE(top, -16384);
        EXPECT_LE(left, 16384);
        EXPECT_LE(height, 16384);
        EXPECT_GE(width, 0);
        for (int control : {2, 3}) {
            GetCtrlAttribute(panel, control, ATTR_TOP, &top);
            GetCtrlAttribute(panel, control, ATTR_LEFT, &left);
            GetCtrlAttribute(panel, control, ATTR_HEIGHT, &height);
            GetCtrlAttribute(panel, control, ATTR_WIDTH, &width);
            EXPECT_EQ(top, c.top) << c.json << " control " << control;
            EXPECT_EQ(left, c.left) << c.json << " control " << control;
            if (control == 2) {
                EXPECT_EQ(height, c.height) << c.json;
                EXPECT_EQ(width, c.width) << c.json;
            }
        }
        // Shown and painted: every rectangle the window system makes of it holds.
        DisplayPanel(panel);
        QImage picture = uitest::GrabPanel(panel);
        EXPECT_FALSE(picture.isNull()) << c.json;
        DiscardPanel(panel);
    }
}

}  // namespace
