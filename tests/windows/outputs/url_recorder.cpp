// A desktop handler for web addresses that records them instead of opening a browser.
#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include "outputs_fixture.h"

namespace {

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<std::string> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url.toString(QUrl::FullyEncoded).toStdString()); }
};

UrlRecorder& Recorder() {
    static UrlRecorder r;
    return r;
}

}  // namespace

namespace outputstest {

void StartRecordingUrls() {
    Recorder().urls.clear();
    QDesktopServices::setUrlHandler("https", &Recorder(), "open");
    QDesktopServices::setUrlHandler("http", &Recorder(), "open");
}

void StopRecordingUrls() {
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
}

std::vector<std::string> RecordedUrls() {
    return Recorder().urls;
}

}  // namespace outputstest

#include "url_recorder.moc"
