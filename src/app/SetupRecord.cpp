/*
 * Defines the program's one SetupRecord, all zero at start.
 */
#include "app/SetupRecord.h"

SetupRecord Setup{};
