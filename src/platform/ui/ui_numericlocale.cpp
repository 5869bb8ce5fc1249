// The numbers the programs write through the C library take a decimal point under every
// system locale.
#include <QCoreApplication>
#include <clocale>

namespace zrn::ui {

namespace {
// The numbers the programs write through the C library (readouts, labels, files) take a
// decimal point under every system locale, as the numeric boxes show theirs: the toolkit
// takes the whole locale from the environment when the application starts (its texts and
// character set stay so), and the numbers' part of it is set back to the one writing here.
void WriteNumbersWithAPoint() {
    std::setlocale(LC_NUMERIC, "C");
}
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(WriteNumbersWithAPoint)

}  // namespace zrn::ui
