// The block transfers of the link that the maintenance windows use (Wi-Fi
// module records, flash steps). The caller holds DialCom.
#pragma once
#include "link/ProgAveugleBlocks.h"
