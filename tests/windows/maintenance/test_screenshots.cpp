// The maintenance windows drawn offscreen in every language: each grabs to a
// picture of its own size, and ZRN_SCREENSHOT_DIR keeps the pictures to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>

#include "maintenance_fixture.h"
#include "windows/common/Relabel.h"

using namespace maintest;

namespace {

// Fixture that adds a way to keep a picture of a panel to the maintenance fixture, one picture per
// window and language.
class MaintenancePictures : public MaintenanceAtSim {
protected:
    // Grabs the panel and requires a picture at least as wide and tall as the panel's own width
    // and height attributes; a larger grab passes, a smaller one fails. A file is written only
    // when ZRN_SCREENSHOT_DIR is set, and the language picks its code, so "network-window" in
    // language 1 becomes network-window-fr.png in that directory.
    void Keep(int panel, const std::string& name, int language) {
        const QImage image = uitest::GrabPanel(panel);
        ASSERT_FALSE(image.isNull()) << name;
        int width = 0, height = 0;
        GetPanelAttribute(panel, ATTR_WIDTH, &width);
        GetPanelAttribute(panel, ATTR_HEIGHT, &height);
        EXPECT_GE(image.width(), width) << name;
        EXPECT_GE(image.height(), height) << name;
        static const char* const codes[] = {"en", "fr", "de", "es", "it"};
        if (const char* dir = std::getenv("ZRN_SCREENSHOT_DIR"))
            image.save(QString::fromStdString(std::string(dir) + "/" + name + "-" + codes[language] + ".png"));
    }
};

TEST_F(MaintenancePictures, EveryWindowInEveryLanguage) {
    CopierTexte(::Setup.modelName, "ZRN40WL");
    CopierTexte(::Setup.macAddress, "00-50-C2-5A-40-01");
    CopierTexte(data.ipAddress, "192.168.000.100");
    CopierTexte(data.networkMask, "255.255.255.000");
    CopierTexte(data.gatewayAddress, "192.168.000.001");
    // LangueAppli is set before each window is created so its labels come out in that language.
    // Each window is then closed or discarded before the next language starts.
    for (int language = LANG_ENGLISH; language < LANG_COUNT; ++language) {
        LangueAppli = language;
        const int net = CreatePanelNet();
        ASSERT_GT(net, 0);
        Keep(net, "network-window", language);
        // Closing goes through the window's own callback with a commit on its close button, just
        // as a press would.
        ConfigNet(net, NET_FERMER, EVENT_COMMIT, nullptr, 0, 0);

        const int maj = CreatePanelMAJ();
        ASSERT_GT(maj, 0);
        SetCtrlVal(maj, MAJ_FICHIER, "/home/user/firmware/ZRN40_v240.bin");
        SetCtrlVal(maj, MAJ_LAMPE_EFFACEMENT, 1);
        Keep(maj, "firmware-window", language);
        UpgradeAppareil(maj, MAJ_FERMER, EVENT_COMMIT, nullptr, 0, 0);

        // The Wi-Fi panel is loaded straight from the resource file and relabelled by hand,
        // because CreatePanelWIFI would read the module's record first.
        const int wifi = LoadPanel(0, kFichierUIR, PANEL_WIFI);
        ASSERT_GT(wifi, 0);
        ChangeLanguePanelWifi(wifi);
        SetCtrlVal(wifi, WIFI_ADRESSE, "IP address: 192.168.000.100");
        SetCtrlVal(wifi, WIFI_SSID, "Lab");
        SetCtrlVal(wifi, WIFI_SECURITE, 3);
        // Runs the security callback as if the user had chosen 3, so the dependent boxes are
        // dimmed or enabled before the grab.
        ConfigWifi(wifi, WIFI_SECURITE, EVENT_COMMIT, nullptr, 0, 0);
        Keep(wifi, "wifi-window", language);
        DiscardPanel(wifi);

        const int level = LoadPanel(0, kFichierUIR, PANEL_NIVEAU_WIFI);
        ASSERT_GT(level, 0);
        SetCtrlAttribute(level, NIVEAU_QUITTER, ATTR_LABEL_TEXT, BoutonQuitter());
        ResetTextBox(level, NIVEAU_REPONSE, "Lab,00:1A:2B:3C:4D:5E,-48dBm,WPA2\n");
        // Lights the same bars, 4 to 7, that a -48 dBm answer lights in the access-point test.
        for (int bar = 4; bar <= 7; ++bar) SetCtrlVal(level, bar, 1);
        Keep(level, "wifi-level", language);
        DiscardPanel(level);
    }
    // Restores English so later tests start from the default language.
    LangueAppli = LANG_ENGLISH;
}

}  // namespace
