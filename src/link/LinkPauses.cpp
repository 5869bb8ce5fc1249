/*
 * Keeps one set of link pauses, built on first use, shared program-wide.
 */
#include "link/LinkPauses.h"

LinkPauses& Pauses() {
    static LinkPauses pauses;
    return pauses;
}
