// The command set and the setup database as each edition uses them: the link
// takes its differences from the edition profile the program chose at start.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

#include "core/EditionProfile.h"
#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "link/ProgAveugleBlocks.h"
#include "link/ProgramHooks.h"
#include "sim_fixture.h"

using linktest::LinkAtSim;
using linktest::Model;

namespace {

// What each edition does where the two differ.
struct Expected {
    zrn::EditionKind edition;
    const char* name;
    int selfTestMaskModel30;     // a model 30 whose answer lacks test bit 0
    int freeCursorsAfterRead;    // the PC's 1 against the instrument's 0
    int zeroProbeFileResult;     // a ".cfg" whose CH1 probe coefficient is 0.0
    size_t usbFirmwareChunks;    // a firmware file of 60016 bytes over USB
    bool autosetSetsDcTrigger;   // ":TRIG:COUP DC" after a successful autoset
    bool autosetSpectrumStep;    // the spectrum's time base after an autoset
    int channelAutosetRefWanted3;
    int channelAutosetFftOffset;  // CH1 at 0.5 V/div (index 7); 55 beforehand
    // The spectrum view open, as far as the edition's wiring can say so (the
    // teaching edition has none: its hook always answers no).
    bool spectrumViewOpen;
};

const Expected kEditions[] = {
    // Full program: the mask only for model 40, the seven kept fields only, a
    // zero probe refused, 20000-byte chunks (20000, 20000, 20000, 22), three
    // reference slots and the spectrum step.
    {zrn::EditionKind::Full, "full", 0, 0, 0, 4, false, true, 1, 0, true},
    // Teaching edition: the mask for every model, freeCursors kept, a zero
    // probe accepted, 30000-byte chunks (30000, 30000, 22), two reference
    // slots, the trigger put on DC, no spectrum step.
    {zrn::EditionKind::Teaching, "teaching", 1, 1, 1, 3, true, false, 0, 55, false},
};

class EditionDifferences : public LinkAtSim {
protected:
    void Start(SimConfig config, bool usb = false) {
        StartInstrument(config, usb);
        ASSERT_EQ(Connect(usb), VI_SUCCESS);
        scope->clearLog();
    }
    void Stop() {
        linktest::CloseEverything();
        server.reset();
        scope.reset();
    }
    void TearDown() override {
        zrn::ChooseEdition(zrn::EditionKind::Full);
        Hooks() = ProgramHooks{};
        LinkAtSim::TearDown();
    }
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    bool ReceivedText(const std::string& text) const {
        for (const auto& e : Received())
            if (e == text) return true;
        return false;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(EditionDifferences, EachEditionAsItsProfileSays) {
    ASSERT_TRUE(dir.isValid());
    for (const Expected& e : kEditions) {
        SCOPED_TRACE(e.name);
        zrn::ChooseEdition(e.edition);

        // Self-test of a model 30.
        SimConfig model30 = Model(SimModel::ZRN30);
        model30.selfTestPassed = 0x333E;
        Start(model30);
        int mask = -1;
        EXPECT_GE(ValeurAutotest(session, &mask), 0);
        EXPECT_EQ(mask, e.selfTestMaskModel30);

        // Reading the instrument's database.
        InstrumentDatabase db = scope->database();
        db.freeCursors = 0;
        scope->setDatabase(db);
        data.freeCursors = 1;
        LireConfig();
        EXPECT_TRUE(messages.seen.empty());
        EXPECT_EQ(data.freeCursors, e.freeCursorsAfterRead);
        Stop();

        // A ".cfg" with a zero probe coefficient.
        data = init_par;
        data.probeCh1 = 0.0f;
        const std::string cfg = Path("zero.cfg");
        SauveConfigScope(cfg.c_str());
        data = init_par;
        EXPECT_EQ(ChargeConfigScope(cfg.c_str(), 1), e.zeroProbeFileResult);
        EXPECT_EQ(data.probeCh1, 0.0f);
        EXPECT_TRUE(messages.seen.empty());

        // A firmware upload over USB: one 0.1 s pause after each chunk.
        data = init_par;
        Start(Model(SimModel::ZRN40), true);
        const std::string fw = Path("fw.bin");
        {
            std::ofstream out(fw, std::ios::binary);
            for (int i = 0; i < 60016; ++i) out.put(char(i * 13));
        }
        EXPECT_GE(RAZFlash(session, 2), 0);
        size_t chunkPauses = 0;
        Hooks().delay = [&](double seconds) {
            if (seconds == 0.1) ++chunkPauses;
        };
        EXPECT_EQ(LoadFlash(session, fw.c_str(), 60016, 2), 0);
        Hooks().delay = nullptr;
        EXPECT_EQ(chunkPauses, e.usbFirmwareChunks);
        EXPECT_EQ(scope->loadedFirmware().size(), 60000u);
        Stop();

        // Autosets with the spectrum view open (where the edition has one) and
        // every reference slot filled.
        data = init_par;
        Start(Model(SimModel::ZRN40));
        Hooks().spectrumViewOpen = [&e] { return e.spectrumViewOpen; };
        Hooks().referenceHoldsTrace = [](int) { return true; };
        Hooks().clearReference = [](int) {};
        ASSERT_EQ(Autoset(session), 1);
        // The instrument's autoset asks for time base 16 (0.2 ms/div); the
        // spectrum's table moves that to 20 (5 ms/div).
        EXPECT_EQ(data.timeBaseIndex, e.autosetSpectrumStep ? 20 : 16);

        data.refWanted3 = 0;
        data.fftOffsetCh1 = 55;
        ASSERT_EQ(AutosetChx(session, 0), 1);
        // The channel autoset's replies came after the autoset's last commands:
        // those are in the instrument's log by now.
        EXPECT_EQ(ReceivedText(":TRIG:COUP DC"), e.autosetSetsDcTrigger);
        EXPECT_EQ(ReceivedText(":DISP:TRAC:X:PDIV 5E-3"), e.autosetSpectrumStep);
        EXPECT_EQ(data.sensitivityCh1, 7);
        EXPECT_EQ(data.refWanted1, 1);
        EXPECT_EQ(data.refWanted2, 1);
        EXPECT_EQ(data.refWanted3, e.channelAutosetRefWanted3);
        EXPECT_EQ(data.fftOffsetCh1, e.channelAutosetFftOffset);
        Hooks() = ProgramHooks{};
        Stop();
    }
}
