// What the program does when the instrument comes back after it went away
// (switched off and on, or back on the network) while connected.
#pragma once

// Window thread, called through the refresh's hook: the command session is
// made to serve again and the panel re-read from the instrument; when that
// cannot be done the user is told and offered the instrument list.
void ReprendreLiaison();
