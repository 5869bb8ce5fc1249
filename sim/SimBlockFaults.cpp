// Faults of the block transfers: an error left in the error queue after a
// command, and a block reply whose header does not start with "#".
#include "sim/SimInstrument.h"

void SimInstrument::applyBlockFaults(const std::string& command, SimReply* reply) {
    if (matches(faults_.errorAfter, command)) errors_.push_back("-200,\"Execution error\"");
    if (reply->block && !reply->bytes.empty() && matches(faults_.badBlockHeaderTo, command)) reply->bytes[0] = '!';
}
