// The smallest Qt window program, bench_startup's yardstick: shows one
// QWidget and, once the window system shows it, paints it and hands it over at
// once (the same step as the program's start-up probe), prints
// "shown at <microseconds on the system's monotonic clock>" and ends.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("minimal");
    window.resize(400, 300);
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (waited.elapsed() > 10000) {
            std::printf("not-shown\n");
            return 1;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    window.repaint();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("shown at %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    std::fflush(stdout);
    return 0;
}
