// One function per instrument command: settings, queries, autosets,
// self-test and completion waits. Callers hold DialCom.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/visa/visa.h"

// Result of a command whose argument lies outside its table: nothing is sent.
constexpr ViStatus kCommandRefused = VI_ERROR_INV_SETUP;
// Result of a query that got no usable reply.
constexpr ViStatus kNoReply = 1;

// A number as the instrument reads it: C locale, plain decimal notation, no
// exponent, enough digits for nanoseconds and microvolts (12 significant).
std::string FormatInstrumentNumber(double value);

// The edition's differences of the command set and the setup database come
// from the edition profile (core/EditionProfile.h).

// ---- Settings: one write each, result the write's status ----
ViStatus AcquisitionMinMax(ViSession s, int type);
ViStatus MoyennageAcquisition(ViSession s, int averagingIndex);
ViStatus ModeAffEnveloppe(ViSession s, int mode);
ViStatus BwLimitChx(ViSession s, int channel, int bandwidthIndex);
ViStatus CouplChx(ViSession s, int channel, int couplingIndex);
ViStatus DecadChx(ViSession s, int channel, double offset);
ViStatus SensibAffVx(ViSession s, int channel, int sensitivityIndex);
ViStatus SondeVx(ViSession s, int channel, double probe);
ViStatus ValidChx(ViSession s, int channel, int shown);
ViStatus ReferenceChx(ViSession s, int channel, int on);
ViStatus TimeBase(ViSession s, int timeBaseIndex);
ViStatus ZoomH(ViSession s, int firstSample, float ratio);
ViStatus RunAfterDelay(ViSession s, double seconds);
ViStatus RunStop(ViSession s, int stop);
ViStatus ModeTrig(ViSession s, int mode, int triggerType);
ViStatus TrigSource(ViSession s, int source);
ViStatus TrigSlopeChx(ViSession s, int slope);
ViStatus TrigCoup(ViSession s, int coupling);
ViStatus TrigLevelChx(ViSession s, double level);
ViStatus TrigNoise(ViSession s, int n);
ViStatus MesuresAutomatiques(ViSession s, int on);
ViStatus MesureReferenceChx(ViSession s, int channel);
ViStatus PositionCurseur(ViSession s, int cursor1, int cursor2);
ViStatus DemandeEchantFFT(ViSession s, int on);
ViStatus ConfigUsine(ViSession s);
ViStatus ResetSystem(ViSession s);
ViStatus WifiActive(ViSession s, int on);
ViStatus AdresseIP(ViSession s, const char* address);
ViStatus MasqueReseau(ViSession s, const char* mask);
ViStatus PasserelleReseau(ViSession s, const char* gateway);
ViStatus MasqueIP(ViSession s, const char* mask);

// ---- Queries ----
ViStatus GetAdresseIP(ViSession s, char address[16]);
ViStatus GetMasqueReseau(ViSession s, char mask[16]);
ViStatus GetPasserelleReseau(ViSession s, char gateway[16]);
ViStatus GetMacAdresse(ViSession s, char mac[18]);
ViStatus GetConfigHard(ViSession s, int* optionBits);
ViStatus LectureInfoSysteme(ViSession s, double* hours, int* count);
ViStatus GetSensibVoie(ViSession s, int channel, char label[4], double* voltsPerDivision);
ViStatus ValeurAutotest(ViSession s, int* failureMask);

// ---- Waits and autosets ----
ViStatus LancerAutotest(ViSession s);
ViStatus TrigLevelAuto(ViSession s);
int Autoset(ViSession s);
int AutosetChx(ViSession s, int channel);

// Tables used after an autoset while the spectrum view is open.
extern const uint16_t TableBaseDeTempsFFT[24];
extern const int16_t TableDecadrageFFT[16];

// The time-base index an autoset moves to while the spectrum view is open,
// from the requested index; -1 past the end of the spectrum's table (the time
// base then stays as the autoset left it).
int SpectrumTimeBaseAfterAutoset(int requestedTimeBaseIndex);

// Pure reply parsers (also used by the fuzz targets).
// A text reply without its 2-byte terminator.
std::string CutReply(const char* reply, size_t count);
// A dotted network text: four groups of 1 to 3 digits, each at most 255
// ("192.168.001.100" too).
bool AcceptDottedText(const std::string& text);
// A self-test answer (hexadecimal) to the failure mask; false when no hex digit.
bool ParseSelfTestAnswer(const std::string& text, int* value);
