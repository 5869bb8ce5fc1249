// The windows of the outputs in every language: no caption is cut. With
// ZRN_PICTURE_DIR set, each window is also saved there as a picture.
#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "outputs_fixture.h"
#include "windows/common/Aide.h"
#include "windows/common/InfoSyst.h"
#include "windows/common/Relabel.h"
#include "windows/panel/Impression.h"
#include "windows/panel/excel.h"

namespace {

using outputstest::OutputsAtSim;

// The fixture adds nothing to OutputsAtSim.
class PicturesAtSim : public OutputsAtSim {};

// A caption wider than its widget is cut on screen.
void ExpectNothingCut(int panel, const std::string& what) {
    // Control 0 of a panel is its window widget, whose children hold the captions.
    QWidget* window = uitest::ControlWidget(panel, 0);
    ASSERT_NE(window, nullptr);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        else continue;
        // Empty captions are skipped, and so are multi-line ones, since one advance cannot measure
        // several lines.
        if (text.isEmpty() || text.contains('\n')) continue;
        // '&' is dropped before measuring because it is not drawn; 2 pixels of slack are allowed.
        const int needed = w->fontMetrics().horizontalAdvance(QString(text).remove('&'));
        EXPECT_LE(needed, w->width() + 2) << what << ": \"" << text.toStdString() << "\"";
    }
}

TEST_F(PicturesAtSim, EveryOutputWindowInEveryLanguage) {
    const char* codes[] = {"en", "fr", "de", "es", "it"};
    const char* dir = std::getenv("ZRN_PICTURE_DIR");
    // codes[langue] names both the failure text and the picture file.
    for (int langue = LANG_ENGLISH; langue < LANG_COUNT; ++langue) {
        LangueAppli = langue;
        SetPrintFromCapture(0);
        struct Window {
            const char* name;
            int panel;
        };
        const Window windows[] = {
            {"print", CreatePanelPrint()},
            {"export", CreatePanelExcel()},
            {"syst", LoadPanel(0, kFichierUIR, SYST_PANEL)},
            {"about", LoadPanel(0, kFichierUIR, APROPOS_PANEL)},
        };
        for (const Window& w : windows) {
            ASSERT_GT(w.panel, 0) << w.name;
            // The system panel's texts are changed to the current language through its own
            // function.
            if (std::string(w.name) == "syst") ChangeLanguePanelSyst(w.panel);
            DisplayPanel(w.panel);
            uitest::ProcessEvents(20);
            ExpectNothingCut(w.panel, std::string(w.name) + "/" + codes[langue]);
            if (dir) {
                const QImage img = uitest::GrabPanel(w.panel);
                img.save(QDir(dir).filePath(QString("%1-%2.png").arg(w.name, codes[langue])));
            }
        }
        // All panels are discarded between languages and their handles cleared, so the next
        // language creates every window anew.
        uitest::Reset();
        for (int entry = 0; entry < WINDOW_HANDLE_COUNT; ++entry) FenPrinc[entry] = 0;
    }
}

}  // namespace
