// The teaching edition's own files: its data file "Marvilette.mrv" (the
// program's record, the two reference traces and their captions) and its
// settings file "setupM.7up". Pure codecs: bytes in, record or error out.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace teaching {

#pragma pack(push, 1)
struct GeometryM {
    int32_t top;
    int32_t left;
    int32_t height;
    int32_t width;
};

// 704 bytes, PC byte order, texts NUL-terminated inside their fields.
struct SetupRecordM {
    char modelName[10];           // 0
    char identityExtra[10];       // 10
    char serialNumber[20];        // 20
    char traceFolder[300];        // 40: last folder of text exports of traces
    uint8_t reserved[300];        // 340: no meaning, written back as held
    double firmwareVersion;       // 640
    GeometryM windowGeometry[3];  // 648: 0 main window, 1 XY window, 2 reserved
    int32_t persistence;          // 696
    int32_t modelNumber;          // 700: 40 or 30 (a model 10 is kept as 30)
};
#pragma pack(pop)
static_assert(sizeof(SetupRecordM) == 704, "the teaching record is 704 bytes");
static_assert(offsetof(SetupRecordM, traceFolder) == 40);
static_assert(offsetof(SetupRecordM, reserved) == 340);
static_assert(offsetof(SetupRecordM, firmwareVersion) == 640);
static_assert(offsetof(SetupRecordM, windowGeometry) == 648);
static_assert(offsetof(SetupRecordM, persistence) == 696);
static_assert(offsetof(SetupRecordM, modelNumber) == 700);
static_assert(std::endian::native == std::endian::little, "the data file is little-endian");

enum { GEOM_M_MAIN = 0, GEOM_M_XY = 1, GEOM_M_RESERVED = 2, GEOM_M_COUNT = 3 };
// The XY window's built-in place and size, which a new data file takes.
constexpr GeometryM kGeometryXYDefaut{520, 25, 360, 440};

constexpr int kRefSlotsM = 2;
constexpr int kRefPointsM = 2500;
constexpr int kRefCaptionM = 30;

struct DataFileM {
    SetupRecordM setup;
    int32_t ptRef[kRefSlotsM][kRefPointsM];
    char unitRef[kRefSlotsM][kRefCaptionM];
};

constexpr std::string_view kDataFileTitleM = "Calvendor SETUP\n#BEGIN\n";
constexpr std::string_view kDataFileTrailerM = "\n#END\n";
constexpr size_t kDataBodySizeM = 704 + 20000 + 60;
constexpr size_t kDataFileSizeM = kDataFileTitleM.size() + kDataBodySizeM + kDataFileTrailerM.size();  // 20793
static_assert(kDataFileSizeM == 20793);

enum DataFileStatusM {
    DATA_M_OK = 0,
    DATA_M_NO_MARKER = -1,  // no "#BEGIN" within the first 49 bytes
    DATA_M_TRUNCATED = -2,  // the blocks after the marker are not all there
    DATA_M_MISSING = -3,    // the file cannot be opened
};

// The 20793 bytes of the data file.
std::string EncodeDataFileM(const DataFileM& file);
// Decodes a whole data file; on DATA_M_OK every text is terminated inside its
// field; on an error `out` is left untouched.
int DecodeDataFileM(const uint8_t* bytes, size_t size, DataFileM* out);
// Reads the blocks after the marker over `file` as far as the bytes hold them:
// a short file leaves the unread rest of a block as `file` held it, and every
// text is terminated afterwards. DATA_M_OK when every block was whole,
// DATA_M_TRUNCATED when the file stopped short (what it held is taken),
// DATA_M_NO_MARKER (file untouched) without a marker.
int ReadDataFileBlocksM(const uint8_t* bytes, size_t size, DataFileM* file);

// Brings the three window positions inside the screen (bounds of the full
// program's setup file): a top below 20 becomes 20, then above the height the
// height; a left below 0 becomes 0, then above width - 20 that. A screen
// dimension of 0 or less leaves its upper bound out. Sizes are held to the
// screen as the full program's are.
void ClampGeometryM(SetupRecordM& record, int screenHeight, int screenWidth);

// The settings file "setupM.7up": line 1 the first-run flag, line 2 the language.
struct SettingsM {
    int firstRunDone = 0;
    int language = 0;  // 0 to 4
};
enum SettingsStatusM { SETTINGS_M_OK = 0, SETTINGS_M_GARBAGE = -3 };
// "1\n<language>\n".
std::string EncodeSettingsM(int language);
// A missing number on line 1 is garbage (the values of a first run result); a
// language outside 0-4 reads as 0.
int DecodeSettingsM(std::string_view text, SettingsM* out);

}  // namespace teaching
